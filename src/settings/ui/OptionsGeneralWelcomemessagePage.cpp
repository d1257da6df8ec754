#include "settings/ui/OptionsGeneralWelcomemessagePage.h"

#include "platform/qt/DataExchange.h"
#include "settings/WelcomeMessage.h"
#include "settings/ui/OptionsDlg.h"
#include "settings/ui/PageLayout.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

COptionsGeneralWelcomemessagePage::COptionsGeneralWelcomemessagePage(COptionsDlg& owner)
    : COptionsPage(owner), m_messageEdit(new QPlainTextEdit(this)),
      m_hideCheck(new QCheckBox(tr("在日志中隐藏欢迎消息(&H)"), this))
{
    m_messageEdit->setObjectName(QStringLiteral("welcomeMessage"));
    m_messageEdit->setTabChangesFocus(true);
    m_messageEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_hideCheck->setObjectName(QStringLiteral("hideWelcomeMessage"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        pagelayout::Note(tr("在该页中你可以修改将会被发送到每一个已连接的客户端中的欢迎消息。")));
    layout->addWidget(pagelayout::Note(tr("如果你不输入任何自定义消息，那么将会使用默认的消息。")));
    auto* caption = new QLabel(tr("自定义欢迎消息(&C):"));
    caption->setBuddy(m_messageEdit);
    layout->addWidget(caption);
    layout->addWidget(m_messageEdit, 1);
    layout->addWidget(m_hideCheck);
    layout->addWidget(pagelayout::Note(tr("欢迎消息使用说明:")));
    layout->addWidget(pagelayout::Note(tr("每行最多输入 75 个字符，多余的字符将会被删除。\n"
                                          "在消息前和消息后的空行将会被删除。")));
    layout->addWidget(pagelayout::Note(tr("格式说明:")));
    layout->addWidget(pagelayout::Note(tr("%v - 显示 Quarrow Server 的版本")));
    layout->addWidget(pagelayout::Note(tr("%% - 显示字符“%”")));
}

void COptionsGeneralWelcomemessagePage::DoDataExchange(CDataExchange& dx)
{
    dx.Text(m_messageEdit, m_message, kMaxLength);
    dx.Check(m_hideCheck, m_hide);
}

void COptionsGeneralWelcomemessagePage::LoadPage()
{
    m_message = Owner().GetSettingText(Setting::WelcomeMessage);
    m_hide = Owner().GetSettingNumber(Setting::HideWelcomeMessage) != 0 ? 1 : 0;
}

void COptionsGeneralWelcomemessagePage::StorePage()
{
    Owner().SetSettingText(Setting::WelcomeMessage, NormaliseWelcomeMessage(m_message));
    Owner().SetSettingNumber(Setting::HideWelcomeMessage, m_hide != 0 ? 1 : 0);
}
