#include "ui/common/SAPrefsDialog.h"

#include "local/Options.h"
#include "platform/qt/MessageBoxes.h"
#include "platform/qt/ScreenFit.h"
#include "protocol/AdminProtocol.h"
#include "ui/common/SAPrefsStatic.h"
#include "ui/common/SAPrefsSubDlg.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLayout>
#include <QMetaObject>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Asks for room for the largest page whole, where a plain scroll area would ask for a bounded
// size, so the dialog opens as large as its pages need and scrolls only when the screen is
// smaller. A page whose wrapped texts trade width for height gets the height it needs at the
// width of the widest page.
class PageScrollArea : public QScrollArea
{
public:
    explicit PageScrollArea(QWidget* parent) : QScrollArea(parent)
    {
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        setFocusPolicy(Qt::NoFocus);
    }

    QSize sizeHint() const override
    {
        auto* stack = qobject_cast<QStackedWidget*>(widget());
        if (stack == nullptr || stack->count() == 0) {
            return QScrollArea::sizeHint();
        }
        int width = 0;
        for (int i = 0; i < stack->count(); ++i) {
            width = qMax(width, stack->widget(i)->sizeHint().width());
        }
        int height = 0;
        for (int i = 0; i < stack->count(); ++i) {
            const QWidget* page = stack->widget(i);
            height = qMax(height, page->hasHeightForWidth() ? page->heightForWidth(width)
                                                            : page->sizeHint().height());
        }
        const int frame = 2 * frameWidth();
        return QSize(width + frame, height + frame);
    }
};

QWidget* Column(QWidget* parent, QBoxLayout* layout)
{
    auto* column = new QWidget(parent);
    layout->setContentsMargins(0, 0, 0, 0);
    column->setLayout(layout);
    return column;
}

// The size item's text: "width height" in the window's own (scaled) pixels.
QString SizeText(const QSize& size)
{
    return QStringLiteral("%1 %2").arg(size.width()).arg(size.height());
}

QSize SizeOfText(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(' '));
    bool wide = false;
    bool high = false;
    const QSize size = parts.size() == 2 ? QSize(parts[0].toInt(&wide), parts[1].toInt(&high)) : QSize();
    return wide && high && size.width() > 0 && size.height() > 0 ? size : QSize();
}

} // namespace

CSAPrefsDialog::CSAPrefsDialog(QWidget* parent, bool withCaptionBar)
    : QDialog(parent), m_tree(new QTreeWidget(this)),
      m_caption(withCaptionBar ? new CSAPrefsStatic(this) : nullptr), m_pages(new QStackedWidget(this)),
      m_side(new QVBoxLayout), m_sideWidget(nullptr), m_splitter(new QSplitter(Qt::Horizontal, this)),
      m_ok(new QPushButton(tr("确定"), this)), m_cancel(new QPushButton(tr("取消"), this)),
      m_help(new QPushButton(tr("帮助"), this))
{
    m_tree->setObjectName(QStringLiteral("pageTree"));
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setMouseTracking(true); // hot-tracking
    m_tree->setMinimumWidth(160);
    // As wide as the titles need (not a view's fixed default), so the page gets the room.
    m_tree->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    m_tree->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_ok->setObjectName(QStringLiteral("ok"));
    m_cancel->setObjectName(QStringLiteral("cancel"));
    m_ok->setDefault(true);
    m_pages->setObjectName(QStringLiteral("pageArea"));
    connect(m_ok, &QPushButton::clicked, this, &CSAPrefsDialog::OnOK);
    connect(m_cancel, &QPushButton::clicked, this, &CSAPrefsDialog::OnCancel);
    // Kept hidden and disabled, but there: a page that has help needs only to handle it.
    m_help->setObjectName(QStringLiteral("help"));
    m_help->setEnabled(false);
    m_help->setVisible(false);
    connect(m_help, &QPushButton::clicked, this, [this] {
        if (CSAPrefsSubDlg* page = CurrentPage()) {
            page->OnPageHelp();
        }
    });
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, &CSAPrefsDialog::onSelectionChanged);

    auto* left = new QVBoxLayout;
    left->addWidget(m_tree, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_help);
    left->addLayout(buttons);

    auto* right = new QVBoxLayout;
    if (m_caption != nullptr) {
        right->addWidget(m_caption);
    }
    // On a screen too small for the largest page (a high scale on a small screen) the page
    // scrolls instead of pushing OK and Cancel off the screen.
    m_scroll = new PageScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("pageScroll"));
    m_scroll->setWidget(m_pages);
    right->addWidget(m_scroll, 1);

    // The administrator can give the page more room, or the account list; the sizes are kept
    // with the dialog's own (RememberLayoutIn).
    m_splitter->setObjectName(QStringLiteral("splitter"));
    m_splitter->setChildrenCollapsible(false);
    m_splitter->addWidget(Column(m_splitter, left));
    m_splitter->addWidget(Column(m_splitter, right));
    m_sideWidget = Column(m_splitter, m_side);
    m_splitter->addWidget(m_sideWidget);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setStretchFactor(2, 0);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_splitter);
}

CSAPrefsDialog::~CSAPrefsDialog()
{
    // Pages belong to the derived dialog; take those still alive out of the stack so they are
    // not deleted twice.
    for (const t_pageentry& entry : m_entries) {
        if (entry.page) {
            m_pages->removeWidget(entry.page);
            entry.page->setParent(nullptr);
        }
    }
}

bool CSAPrefsDialog::AddPage(CSAPrefsSubDlg& page, const QString& title, CSAPrefsSubDlg* parent)
{
    if (m_started) {
        return false;
    }
    m_entries.push_back({QPointer<CSAPrefsSubDlg>(&page), parent, title});
    page.SetBringToFront([this, &page] { ShowPage(&page); });
    return true;
}

void CSAPrefsDialog::SetConstantText(const QString& text)
{
    if (m_caption != nullptr) {
        m_caption->SetConstantText(text);
    }
}

void CSAPrefsDialog::SetTitle(const QString& title)
{
    m_title = title;
    if (m_started) {
        setWindowTitle(title);
    }
}

CSAPrefsSubDlg* CSAPrefsDialog::PageAt(int index) const
{
    return index >= 0 && index < PageCount() ? m_entries[static_cast<std::size_t>(index)].page.data()
                                             : nullptr;
}

CSAPrefsSubDlg* CSAPrefsDialog::CurrentPage() const
{
    return PageAt(m_current);
}

void CSAPrefsDialog::StartUp()
{
    if (m_started) {
        return;
    }
    m_started = true;
    if (!m_title.isEmpty()) {
        setWindowTitle(m_title);
    }
    if (m_caption != nullptr) {
        m_caption->SetFontFace(tr("宋体"));
        m_caption->SetFontWeight(700);
    }
    const QSignalBlocker block(m_tree);
    for (const t_pageentry& entry : m_entries) {
        auto parentItem = entry.parent != nullptr ? m_items.find(entry.parent) : m_items.end();
        auto* item = parentItem != m_items.end() ? new QTreeWidgetItem(parentItem->second)
                                                 : new QTreeWidgetItem(m_tree);
        item->setText(0, entry.title);
        if (item->parent() != nullptr) {
            item->parent()->setExpanded(true);
        }
        m_items[entry.page] = item;
        // Every page exists from the start, so OK can check pages that were never shown.
        m_pages->addWidget(entry.page);
    }
    m_tree->expandAll();
    // A dialog without controls of its own has no side column (nor a splitter handle for it).
    m_sideWidget->setVisible(m_side->count() > 0);
    orderTabs();
    showPageAt(0);
}

void CSAPrefsDialog::RememberLayoutIn(COptions& options, int sizeItem, int splitterItem)
{
    m_layoutOptions = &options;
    m_sizeItem = sizeItem;
    m_splitterItem = splitterItem;
}

void CSAPrefsDialog::setVisible(bool visible)
{
    if (visible && !m_placed) {
        m_placed = true;
        PrepareToShow(); // every page in the stack before a size is taken from them
        placeOnFirstShow();
    }
    QDialog::setVisible(visible);
}

void CSAPrefsDialog::placeOnFirstShow()
{
    QSize size;
    if (m_layoutOptions != nullptr) {
        size = SizeOfText(QString::fromStdString(m_layoutOptions->GetOptionText(m_sizeItem)));
        m_splitter->restoreState(QByteArray::fromBase64(
            QByteArray::fromStdString(m_layoutOptions->GetOptionText(m_splitterItem))));
    }
    if (!size.isValid()) {
        // The titles came after the tree first measured itself; the widest (in English, "File
        // transfer compression") must not be elided.
        m_tree->resizeColumnToContents(0);
        m_tree->setMinimumWidth(
            qMax(m_tree->minimumWidth(), m_tree->columnWidth(0) + 2 * m_tree->frameWidth()));
        // The pages joined the stack after the layouts first asked the scroll area for its size.
        for (QWidget* widget = m_scroll; widget != this; widget = widget->parentWidget()) {
            widget->updateGeometry();
        }
        for (QLayout* each : findChildren<QLayout*>()) {
            each->invalidate();
        }
        size = sizeHint();
        // The splitter asks for its columns only; its handles come on top.
        int columns = 0;
        for (int i = 0; i < m_splitter->count(); ++i) {
            columns += m_splitter->widget(i)->isVisibleTo(this) ? 1 : 0;
        }
        size.rwidth() += qMax(0, columns - 1) * m_splitter->handleWidth();
    }
    resize(size.expandedTo(minimumSizeHint()));
    // A size saved on a larger screen or at a smaller scale, or a page larger than the screen:
    // the dialog fits and its page scrolls.
    FitToScreen(*this);
    m_openedSize = this->size();
}

void CSAPrefsDialog::saveLayout()
{
    if (m_layoutOptions == nullptr || !m_placed) {
        return;
    }
    const auto save = [this](int item, const std::string& text) {
        if (m_layoutOptions->GetOptionText(item) != text) {
            m_layoutOptions->SetOptionText(item, text);
        }
    };
    // Only a size the administrator gave: the one a small screen forced stays out of the file.
    if (size() != m_openedSize) {
        save(m_sizeItem, SizeText(size()).toStdString());
    }
    save(m_splitterItem, m_splitter->saveState().toBase64().toStdString());
}

void CSAPrefsDialog::done(int result)
{
    saveLayout();
    QDialog::done(result);
}

void CSAPrefsDialog::orderTabs()
{
    // Tab follows the reading order: the tree, the page's fields, a derived dialog's own
    // controls to the right, then OK and Cancel. Pages join the focus chain only here, after
    // everything the constructors made.
    const auto takesTab = [](QWidget* w) { return (w->focusPolicy() & Qt::TabFocus) != 0; };
    const auto insideEditor = [this](QWidget* w) {
        // The editors inside spin and combo boxes travel with their box.
        for (QWidget* up = w->parentWidget(); up != nullptr && up != m_pages; up = up->parentWidget()) {
            if (qobject_cast<QAbstractSpinBox*>(up) != nullptr || qobject_cast<QComboBox*>(up) != nullptr) {
                return true;
            }
        }
        return false;
    };
    std::vector<QWidget*> fields;
    for (QWidget* w = nextInFocusChain(); w != this; w = w->nextInFocusChain()) {
        if (m_pages->isAncestorOf(w) && takesTab(w) && !insideEditor(w)) {
            fields.push_back(w);
        }
    }
    QWidget* previous = m_tree;
    for (QWidget* field : fields) {
        setTabOrder(previous, field);
        previous = field;
    }
    QWidget* last = previousInFocusChain();
    while (last != this && (last == m_ok || last == m_cancel || !takesTab(last))) {
        last = last->previousInFocusChain();
    }
    if (last != this) {
        setTabOrder(last, m_ok);
        setTabOrder(m_ok, m_cancel);
    }
}

void CSAPrefsDialog::showEvent(QShowEvent* event)
{
    StartUp();
    QDialog::showEvent(event);
}

bool CSAPrefsDialog::showPageAt(int index)
{
    if (m_caption != nullptr) {
        m_caption->SetTitle(QString());
    }
    if (index < 0 || index >= PageCount()) {
        return false;
    }
    const t_pageentry& entry = m_entries[static_cast<std::size_t>(index)];
    if (m_caption != nullptr) {
        m_caption->SetTitle(entry.title);
    }
    m_pages->setCurrentWidget(entry.page);
    {
        const QSignalBlocker block(m_tree);
        m_tree->setCurrentItem(m_items[entry.page]);
    }
    m_current = index;
    return true;
}

bool CSAPrefsDialog::ShowPage(CSAPrefsSubDlg* page)
{
    for (int i = 0; i < PageCount(); ++i) {
        if (m_entries[static_cast<std::size_t>(i)].page == page) {
            StartUp();
            return showPageAt(i);
        }
    }
    return false;
}

void CSAPrefsDialog::onSelectionChanged()
{
    QTreeWidgetItem* selected = m_tree->currentItem();
    for (int i = 0; i < PageCount(); ++i) {
        if (m_items[m_entries[static_cast<std::size_t>(i)].page] == selected && i != m_current) {
            // Switch after the tree has finished its own selection change.
            QMetaObject::invokeMethod(
                this, [this, i] { showPageAt(i); }, Qt::QueuedConnection);
            return;
        }
    }
}

void CSAPrefsDialog::OnOK()
{
    StartUp();
    if (!CheckPages()) {
        return;
    }
    StorePages();
    if (const std::optional<std::string> problem = BlockProblem()) {
        // The edits stay in the open dialog, and the refusal shows there, not only behind it.
        ReportStatus(*problem, LogLineType::Error);
        messageboxes::Warning(this, QString::fromStdString(*problem));
        return;
    }
    QDialog::accept();
}

bool CSAPrefsDialog::CheckPages()
{
    for (const t_pageentry& entry : m_entries) {
        if (!entry.page->UpdateData(CDataExchange::Direction::Save)) {
            ShowPage(entry.page);
            return false;
        }
    }
    return true;
}

void CSAPrefsDialog::StorePages() {}

std::optional<std::string> CSAPrefsDialog::BlockProblem()
{
    return std::nullopt;
}

void CSAPrefsDialog::ReportStatus(const std::string& text, int type) const
{
    if (m_reportStatus) {
        m_reportStatus(text, type);
    }
}

std::string CSAPrefsDialog::UnsendableLine(std::string_view what, std::string_view reason)
{
    return tr("无法发送%1: %2")
        .arg(QString::fromUtf8(what.data(), static_cast<qsizetype>(what.size())),
             QString::fromUtf8(reason.data(), static_cast<qsizetype>(reason.size())))
        .toStdString();
}

void CSAPrefsDialog::OnCancel()
{
    QDialog::reject();
}
