/*
 * Builds the whole dialog in the constructor and keeps no pointers to its parts: the texts are
 * taken once from the release constants, and the OK button is tied straight to QDialog's accept.
 * The widgets belong to the dialog, which frees them.
 */
#include "views/ui/AboutBox.h"

#include "views/ProgramRelease.h"
#include "views/VersionText.h"
#include "views/ui/DesktopIdentity.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

AboutBox::AboutBox(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("aboutBox"));
    setWindowTitle(tr("关于 Quarrow Server"));
    auto* icon = new QLabel(this);
    icon->setPixmap(ProgramIcon().pixmap(32, 32));
    auto* version = new QLabel(QString::fromStdString(ProgramVersionText()), this);
    version->setObjectName(QStringLiteral("versionText"));
    version->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* licence = new QLabel(
        tr("许可证: GNU 通用公共许可证第 3 版或更新的版本 (%1)").arg(QString::fromLatin1(kReleaseLicence)),
        this);
    licence->setObjectName(QStringLiteral("licenceText"));
    licence->setTextInteractionFlags(Qt::TextSelectableByMouse);
    const QString homepageUrl = QString::fromLatin1(kReleaseHomepage);
    // The address goes into rich text twice, so it is escaped both times. The two-argument arg()
    // fills both places in one pass, so a %2 inside the address would stay as it is.
    auto* homepage = new QLabel(
        tr("主页: <a href=\"%1\">%2</a>").arg(homepageUrl.toHtmlEscaped(), homepageUrl.toHtmlEscaped()),
        this);
    homepage->setObjectName(QStringLiteral("homepageLink"));
    homepage->setTextFormat(Qt::RichText);
    homepage->setTextInteractionFlags(Qt::TextBrowserInteraction);
    homepage->setOpenExternalLinks(true);
    // Made without a parent; addLayout() below hands it to the outer layout, as happens with top.
    auto* texts = new QVBoxLayout;
    texts->addWidget(version);
    texts->addWidget(licence);
    texts->addWidget(homepage);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(tr("确定"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addSpacing(8);
    top->addLayout(texts, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
    // Holds the dialog at the layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
