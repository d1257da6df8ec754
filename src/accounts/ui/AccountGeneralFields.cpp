#include "accounts/ui/AccountGeneralFields.h"

#include "accounts/Group.h"
#include "platform/qt/DataExchange.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// Nine digits keep the largest entry, 999999999, below the 32-bit int maximum of 2147483647; ten
// digits could pass it.
constexpr int kLimitDigits = 9;
// QPlainTextEdit has no maximum length property, so this limit is handed to Exchange instead of
// being set on the control.
constexpr int kDescriptionLength = 20000;

QLineEdit* limitEdit(QWidget* page, const char* name)
{
    auto* edit = new QLineEdit(page);
    edit->setObjectName(QString::fromLatin1(name));
    // The pattern rules out signs and spaces but lets the field be empty. The edit is the
    // validator's parent and deletes it.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    edit->setMaxLength(kLimitDigits);
    return edit;
}

QCheckBox* checkBox(QWidget* page, const QString& text, const char* name)
{
    auto* box = new QCheckBox(text, page);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

} // namespace

CAccountGeneralFields::CAccountGeneralFields(QWidget* page, const QString& enableLabel,
                                             const QString& descriptionNote)
    : enableBox(checkBox(page, enableLabel, "enableBox")),
      ignoreUserLimitBox(
          checkBox(page, QCoreApplication::translate("CAccountGeneralFields", "忽略服务器的用户限制(&B)"),
                   "ignoreUserLimitBox")),
      maxConnectionsEdit(limitEdit(page, "maxConnectionsEdit")),
      perAddressEdit(limitEdit(page, "perAddressEdit")),
      requireTlsBox(
          checkBox(page, QCoreApplication::translate("CAccountGeneralFields", "强制用户登录时使用 SSL(&F)"),
                   "requireTlsBox")),
      descriptionBox(new QGroupBox(QCoreApplication::translate("CAccountGeneralFields", "描述"), page)),
      descriptionEdit(new QPlainTextEdit(page))
{
    descriptionEdit->setObjectName(QStringLiteral("descriptionEdit"));
    descriptionEdit->setTabChangesFocus(true);
    auto* note = new QLabel(descriptionNote, descriptionBox);
    note->setWordWrap(true);
    auto* box = new QVBoxLayout(descriptionBox);
    box->addWidget(note);
    box->addWidget(descriptionEdit);
}

int CAccountGeneralFields::AddLimitRows(QGridLayout* grid, int row)
{
    QWidget* page = grid->parentWidget();
    grid->addWidget(ignoreUserLimitBox, row++, 0, 1, 2);
    auto* maxLabel =
        new QLabel(QCoreApplication::translate("CAccountGeneralFields", "最大连接数(&X):"), page);
    maxLabel->setBuddy(maxConnectionsEdit);
    grid->addWidget(maxLabel, row, 0);
    grid->addWidget(maxConnectionsEdit, row++, 1);
    auto* perLabel =
        new QLabel(QCoreApplication::translate("CAccountGeneralFields", "每 IP 连接数限制(&L):"), page);
    perLabel->setBuddy(perAddressEdit);
    grid->addWidget(perLabel, row, 0);
    grid->addWidget(perAddressEdit, row++, 1);
    grid->addWidget(requireTlsBox, row++, 0, 1, 2);
    return row;
}

void CAccountGeneralFields::ExchangeBox(CDataExchange& dx, QCheckBox* box, int& value, TriStateKind kind)
{
    dx.Check(box, value, [box, kind](int stored) { return ShownTriState(stored, box->isTristate(), kind); });
}

void CAccountGeneralFields::Exchange(CDataExchange& dx)
{
    ExchangeAsGroupBoxes(dx);
    dx.Text(maxConnectionsEdit, maxConnections, kLimitDigits);
    dx.Text(perAddressEdit, perAddress, kLimitDigits);
    ExchangeBox(dx, requireTlsBox, requireTls, TriStateKind::YesOnlyIfOne);
    dx.Text(descriptionEdit, description, kDescriptionLength);
}

void CAccountGeneralFields::ExchangeAsGroupBoxes(CDataExchange& dx)
{
    ExchangeBox(dx, enableBox, accessEnabled, TriStateKind::YesOnlyIfOne);
    ExchangeBox(dx, ignoreUserLimitBox, ignoreUserLimit, TriStateKind::IgnoreUserLimit);
}

void CAccountGeneralFields::Load(const t_group* account, bool asGroup)
{
    SetAsGroupStyle(enableBox, asGroup);
    SetAsGroupStyle(ignoreUserLimitBox, asGroup);
    if (account == nullptr) {
        accessEnabled = ignoreUserLimit = requireTls = 0;
        maxConnections.clear();
        perAddress.clear();
        description.clear();
        return;
    }
    accessEnabled = account->accessEnabled;
    ignoreUserLimit = account->ignoreServerUserLimit;
    requireTls = account->requireTls;
    maxConnections = std::to_string(account->maxConnections);
    perAddress = std::to_string(account->maxConnectionsPerAddress);
    description = account->description;
}

QString CAccountGeneralFields::Check()
{
    // Works on the text fields, not the edits, so typing done since the last Exchange is not seen.
    // Results other than the two limit cases leave the focus alone.
    const LimitCheck result = CheckConnectionLimits(ReadLimitText(maxConnections), ReadLimitText(perAddress));
    if (result == LimitCheck::MaxConnections) {
        maxConnectionsEdit->setFocus();
    } else if (result == LimitCheck::PerAddress) {
        perAddressEdit->setFocus();
    }
    return QString::fromStdString(LimitCheckMessage(result));
}

void CAccountGeneralFields::Save(t_group& account) const
{
    account.accessEnabled = accessEnabled;
    account.ignoreServerUserLimit = ignoreUserLimit;
    // Check has kept both within 0..999999999.
    account.maxConnections = static_cast<int>(ReadLimitText(maxConnections));
    account.maxConnectionsPerAddress = static_cast<int>(ReadLimitText(perAddress));
    account.description = description;
    account.requireTls = requireTls;
}

void CAccountGeneralFields::SetEnabled(bool enabled)
{
    // The casts give the braced list one element type, which the loop needs to deduce it.
    // descriptionBox is not in the list, so its title and note keep their look while the editor is
    // disabled.
    for (QWidget* control : {static_cast<QWidget*>(enableBox), static_cast<QWidget*>(ignoreUserLimitBox),
                             static_cast<QWidget*>(maxConnectionsEdit), static_cast<QWidget*>(perAddressEdit),
                             static_cast<QWidget*>(requireTlsBox), static_cast<QWidget*>(descriptionEdit)}) {
        control->setEnabled(enabled);
    }
}

void CAccountGeneralFields::SetAsGroupStyle(QCheckBox* box, bool asGroup)
{
    // This changes which states a click can reach; the state to show comes from the value fields
    // through Exchange.
    box->setTristate(asGroup);
}
