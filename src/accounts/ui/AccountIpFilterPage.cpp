#include "accounts/ui/AccountIpFilterPage.h"

#include "accounts/AccountWireLimits.h"
#include "accounts/AddressListText.h"
#include "accounts/Group.h"
#include "accounts/User.h"
#include "platform/qt/DataExchange.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

template <class Record> QString CAccountIpFilterPage<Record>::InvalidEntryMessage()
{
    return QCoreApplication::translate("CAccountIpFilterPage", "无效的 IP 地址/IP 段/掩码");
}

template <class Record>
CAccountIpFilterPage<Record>::CAccountIpFilterPage(CAccountPageHost<Record>& dialog, QWidget* parent)
    : CAccountPage<Record>(parent), m_dialog(dialog), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_denied = addField(
        QCoreApplication::translate("CAccountIpFilterPage", "不允许下列 IP 地址连接到服务器(黑名单):"),
        QStringLiteral("deniedAddresses"));
    m_allowed =
        addField(QCoreApplication::translate("CAccountIpFilterPage", "允许下列 IP 地址连接到服务器(白名单):"),
                 QStringLiteral("allowedAddresses"));
    AddNote(QCoreApplication::translate(
        "CAccountIpFilterPage",
        "除了单个 IP 地址之外，还可以使用通配符、IP 段、“IP/子网”格式，或者用斜杠括起来的正则"
        "表达式来过滤主机名。默认情况下所有人都可以连接；你可以禁止单个 IP 地址或 IP 段，"
        "在禁止所有地址之后，还可以用白名单允许单个 IP 地址或 IP 段连接。"));
}

template <class Record>
QPlainTextEdit* CAccountIpFilterPage<Record>::addField(const QString& label, const QString& objectName)
{
    auto* edit = new QPlainTextEdit(this);
    edit->setObjectName(objectName);
    // Tab moves on to the next control instead of typing a tab character, so the page can be
    // walked with the keyboard.
    edit->setTabChangesFocus(true);
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* caption = new QLabel(label, this);
    caption->setBuddy(edit);
    m_layout->addWidget(caption);
    // Both fields get stretch 1 and so share the spare height equally; captions and notes have no
    // stretch.
    m_layout->addWidget(edit, 1);
    return edit;
}

template <class Record> void CAccountIpFilterPage<Record>::AddNote(const QString& text)
{
    auto* note = new QLabel(text, this);
    note->setWordWrap(true);
    m_layout->addWidget(note);
}

template <class Record> void CAccountIpFilterPage<Record>::DoDataExchange(CDataExchange& dx)
{
    dx.Text(m_denied, m_deniedText, kMaxFieldLength);
    dx.Text(m_allowed, m_allowedText, kMaxFieldLength);
}

template <class Record> QString CAccountIpFilterPage<Record>::CheckPage()
{
    this->UpdateData(CDataExchange::Direction::Save);
    for (auto [edit, text] : {std::pair{m_denied, &m_deniedText}, std::pair{m_allowed, &m_allowedText}}) {
        const AddressListCheck result = CheckAddressListText(*text);
        if (result != AddressListCheck::Ok) {
            edit->setFocus();
            return result == AddressListCheck::InvalidEntry ? InvalidEntryMessage()
                   : result == AddressListCheck::TooLong    ? QString::fromStdString(TooLongTextMessage())
                                                            : QString::fromStdString(TooManyEntriesMessage());
        }
    }
    return {};
}

template <class Record> void CAccountIpFilterPage<Record>::SaveAccount(Record& account)
{
    this->UpdateData(CDataExchange::Direction::Save);
    SaveCheckedAccount(account);
}

template <class Record> void CAccountIpFilterPage<Record>::SaveCheckedAccount(Record& account)
{
    account.deniedAddresses = ParseAddressListText(m_deniedText);
    account.allowedAddresses = ParseAddressListText(m_allowedText);
}

template <class Record> void CAccountIpFilterPage<Record>::LoadAccount(const Record* account)
{
    m_deniedText = account != nullptr ? FormatAddressListText(account->deniedAddresses) : std::string();
    m_allowedText = account != nullptr ? FormatAddressListText(account->allowedAddresses) : std::string();
    this->UpdateData(CDataExchange::Direction::Load);
}

template <class Record> void CAccountIpFilterPage<Record>::UpdateEnabling()
{
    const bool hasAccount = m_dialog.CurrentAccount() != nullptr;
    m_denied->setEnabled(hasAccount);
    m_allowed->setEnabled(hasAccount);
}

// The member templates are defined in this .cpp, so a further record type needs its own
// instantiation here or it fails to link.
template class CAccountIpFilterPage<t_user>;
template class CAccountIpFilterPage<t_group>;
