/*
 * Splits a numbered "caption|prompt" text over the window title and the label, then collects one
 * line of input. Callers may preset text and permit emptiness before running the dialog, and read
 * Text() afterwards. OK follows the typed text, and accept() repeats the emptiness test before
 * closing.
 */
#include "accounts/ui/EnterSomething.h"

#include "platform/qt/DialogButtons.h"
#include "platform/qt/MessageBoxes.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QString CEnterSomething::TextFor(int textId)
{
    switch (textId) {
    case kAddGroup:
        return tr("添加用户组|请输入你想要添加的用户组的名称。");
    case kCopyGroup:
        return tr("复制用户组|请输入复制后该用户组的名称。");
    case kCopyUser:
        return tr("复制用户帐户|请输入复制后该用户帐户的名称。");
    case kRenameAccount:
        return tr("重命名帐户|请输入你想要重命名的用户帐户的新名称");
    case kEditAliases:
        return tr("输入目录别名|你必须为每一个别名都输入完整的物理路径。\n"
                  "例如:“C:\\pub\\somedir”将会在文件夹“c:\\pub\\”中创建指向目标文件夹的别名“somedir”。\n"
                  "另外，你可以使用符号“|”来分隔多个别名。");
    default:
        return QString();
    }
}

QString CEnterSomething::EmptyTextMessage()
{
    return tr("你必须输入一个字符串!");
}

CEnterSomething::CEnterSomething(int textId, int resourceId, QWidget* parent)
    : QDialog(parent), m_prompt(new QLabel(this)), m_edit(new QLineEdit(this))
{
    setObjectName(QStringLiteral("enterSomething"));
    const QString text = TextFor(textId);
    // The first bar is the separator; later ones stay in the prompt, which the alias help relies
    // on because it quotes "|" itself. Without a bar the whole text becomes the title and the
    // prompt stays empty, as happens for an unknown number.
    const int bar = text.indexOf(QLatin1Char('|'));
    setWindowTitle(bar < 0 ? text : text.left(bar));
    m_prompt->setText(bar < 0 ? QString() : text.mid(bar + 1));
    m_prompt->setObjectName(QStringLiteral("prompt"));
    m_prompt->setWordWrap(true);
    m_prompt->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_edit->setObjectName(QStringLiteral("text"));

    const t_okcancel buttons = MakeOkCancelButtons(this);
    m_ok = buttons.ok;
    connect(m_edit, &QLineEdit::textChanged, this, &CEnterSomething::onTextChanged);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_prompt);
    layout->addWidget(m_edit);
    layout->addWidget(buttons.box);
    if (resourceId == kTallPrompt) {
        m_prompt->setMinimumWidth(420);
        m_prompt->setMinimumHeight(m_prompt->fontMetrics().lineSpacing() * 4);
    } else {
        m_prompt->setMinimumWidth(300);
    }
    m_edit->setFocus();
    // Opening: OK only with some text, whatever allowEmpty says.
    m_ok->setEnabled(false);
}

void CEnterSomething::SetText(const QString& text)
{
    // The blocked signal keeps onTextChanged out, so OK is set here by the text alone: a preset
    // empty text leaves it disabled even when emptiness is allowed.
    const QSignalBlocker block(m_edit);
    m_edit->setText(text);
    m_ok->setEnabled(!text.isEmpty());
}

QString CEnterSomething::Text() const
{
    return m_edit->text();
}

void CEnterSomething::SetAllowEmpty(bool allowEmpty)
{
    m_allowEmpty = allowEmpty;
}

void CEnterSomething::onTextChanged(const QString& text)
{
    m_ok->setEnabled(!text.isEmpty() || m_allowEmpty);
}

// Overrides the dialog's own accept so that a refused empty text keeps the window open with the
// cursor back in the edit.
void CEnterSomething::accept()
{
    if (m_edit->text().isEmpty() && !m_allowEmpty) {
        messageboxes::Warning(this, EmptyTextMessage());
        m_edit->setFocus();
        return;
    }
    QDialog::accept();
}
