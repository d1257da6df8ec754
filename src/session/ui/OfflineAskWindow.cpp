/*
 * Asks whether to take the server offline and in which of three ways, using the texts of
 * COfflineAskDlg. The window only collects the answer: the dialog result says yes or no, and
 * choice() gives the selected way, which COfflineAskDlg::StateBit turns into the bit to send.
 */
#include "session/ui/OfflineAskWindow.h"

#include "platform/qt/InterfaceLanguage.h"
#include "session/OfflineAskDlg.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

OfflineAskWindow::OfflineAskWindow(QWidget* parent) : QDialog(parent), m_choices(new QButtonGroup(this))
{
    setWindowTitle(ShownText(COfflineAskDlg::kCaption));
    setObjectName(QStringLiteral("offlineAskDialog"));

    auto* icon = new QLabel(this);
    const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this).pixmap(side, side));
    auto* text = new QLabel(ShownText(COfflineAskDlg::kText), this);
    // Wrapping lets the long question shrink to a narrow column, so the minimum width keeps it
    // readable in a window the user cannot resize.
    text->setWordWrap(true);
    text->setMinimumWidth(320);

    auto* choices = new QVBoxLayout;
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(ShownText(COfflineAskDlg::kChoiceLabels[i]), this);
        radio->setObjectName(QStringLiteral("choice%1").arg(i));
        // The explicit id ties each button to its label's index and to StateBit's argument.
        // Without it the group would assign negative ids.
        m_choices->addButton(radio, i);
        choices->addWidget(radio);
    }
    m_choices->button(0)->setChecked(true);

    auto* buttons = new QDialogButtonBox(this);
    // The roles decide the signals: yes leads to accepted, no to rejected.
    QPushButton* yes = buttons->addButton(ShownText(COfflineAskDlg::kYes), QDialogButtonBox::AcceptRole);
    QPushButton* no = buttons->addButton(ShownText(COfflineAskDlg::kNo), QDialogButtonBox::RejectRole);
    yes->setObjectName(QStringLiteral("yes"));
    no->setObjectName(QStringLiteral("no"));
    yes->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    auto* right = new QVBoxLayout;
    right->addWidget(text);
    right->addLayout(choices);
    top->addLayout(right);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

int OfflineAskWindow::choice() const
{
    // One button is checked from the start and the group is exclusive, so this is 0, 1 or 2;
    // choice 1, for example, maps to 0x04. It has a value after a "no" as well, so check the
    // dialog result first.
    return m_choices->checkedId();
}
