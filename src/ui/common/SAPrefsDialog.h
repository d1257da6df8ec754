#pragma once
// A modal dialog with a tree of named pages on the left, the selected page on the right under a
// caption bar, and OK and Cancel below the tree. The settings, users and groups dialogs are
// built on it: they construct their pages, register them with AddPage and run exec().

#include <QDialog>
#include <QPointer>
#include <QSize>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class COptions;
class CSAPrefsStatic;
class CSAPrefsSubDlg;
class QBoxLayout;
class QPushButton;
class QScrollArea;
class QSplitter;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

class CSAPrefsDialog : public QDialog
{
    Q_OBJECT
public:
    // withCaptionBar: the settings dialog has one, the account dialogs have none.
    explicit CSAPrefsDialog(QWidget* parent = nullptr, bool withCaptionBar = true);
    ~CSAPrefsDialog() override;

    // Registers a page (owned by the caller). Only before the dialog is first shown; false
    // afterwards. Registration order is tree order; a parent registered later than its child
    // leaves the child at the top level.
    bool AddPage(CSAPrefsSubDlg& page, const QString& title, CSAPrefsSubDlg* parent = nullptr);
    void SetConstantText(const QString& text);
    void SetTitle(const QString& title);

    // Brings a registered page to the front; false for a page that is not registered.
    bool ShowPage(CSAPrefsSubDlg* page);
    CSAPrefsSubDlg* CurrentPage() const;
    int CurrentIndex() const { return m_current; }
    int PageCount() const { return static_cast<int>(m_entries.size()); }
    CSAPrefsSubDlg* PageAt(int index) const;

    QTreeWidget* tree() const { return m_tree; }
    QPushButton* helpButton() const { return m_help; }
    CSAPrefsStatic* captionBar() const { return m_caption; }
    // Room for a derived dialog's own controls (the account list of the users dialog), to the
    // right of the page area.
    QBoxLayout* sideArea() const { return m_side; }
    // Between the tree, the page area and the side area.
    QSplitter* splitter() const { return m_splitter; }

    // Keeps the dialog's size and splitter in two text items of the interface settings: put back
    // when the dialog is first shown, saved when it closes. Without a saved size the dialog opens
    // as large as its largest page needs (as far as the screen allows; the page scrolls beyond).
    void RememberLayoutIn(COptions& options, int sizeItem, int splitterItem);

    // Where lines for the main window's status log go (text, 0 information / 1 error); unset,
    // they are dropped.
    using StatusReporter = std::function<void(const std::string& text, int type)>;
    void SetStatusReporter(StatusReporter reporter) { m_reportStatus = std::move(reporter); }
    void ReportStatus(const std::string& text, int type) const;

    // The status line of a block that cannot be built: "无法发送" + what + the reason.
    static std::string UnsendableLine(std::string_view what, std::string_view reason);

    // Builds the tree and shows the first page; done by the first show. Public for tests.
    void StartUp();

    // OK, in one pass: CheckPages (each page's controls read and checked once; a failure is
    // told on its page and keeps the dialog open), StorePages, then BlockProblem: a reason keeps
    // the dialog open, goes to the status log in red and shows in a warning box. Otherwise the
    // dialog ends with OK.
    virtual void OnOK();
    // Cancel: ends with Cancel, nothing is checked.
    virtual void OnCancel();

    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }
    void done(int result) override;
    void setVisible(bool visible) override;

protected:
    // Everything a first show needs before the dialog's size is taken from its contents.
    virtual void PrepareToShow() { StartUp(); }
    void showEvent(QShowEvent* event) override;
    // Ends the dialog with OK without further checks (for a derived OnOK).
    void EndWithOK() { QDialog::accept(); }
    // OK's check. Default: every page's exchange in page order; the first that fails is
    // brought to the front.
    virtual bool CheckPages();
    // OK's store, once every page passed: what the pages hold goes into the dialog's data.
    // Default: nothing.
    virtual void StorePages();
    // Called by OK after the store: the status line (UnsendableLine) telling why the block this
    // dialog sends cannot be built from its data, or nullopt. Default: nullopt.
    virtual std::optional<std::string> BlockProblem();

private:
    StatusReporter m_reportStatus;

    struct t_pageentry
    {
        QPointer<CSAPrefsSubDlg> page; // pages may die before the frame (members of a derived dialog)
        CSAPrefsSubDlg* parent;
        QString title;
    };

    bool showPageAt(int index);
    void placeOnFirstShow();
    void saveLayout();
    void orderTabs();
    void onSelectionChanged();

    std::vector<t_pageentry> m_entries;
    std::map<CSAPrefsSubDlg*, QTreeWidgetItem*> m_items;
    int m_current = -1;
    bool m_started = false;
    bool m_placed = false;
    COptions* m_layoutOptions = nullptr;
    int m_sizeItem = 0;
    int m_splitterItem = 0;
    QSize m_openedSize;
    QString m_title;
    QTreeWidget* m_tree;
    CSAPrefsStatic* m_caption;
    QStackedWidget* m_pages;
    QScrollArea* m_scroll;
    QBoxLayout* m_side;
    QWidget* m_sideWidget;
    QSplitter* m_splitter;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QPushButton* m_help; // hidden and disabled; passes the page-help notice to the current page
};
