#pragma once
// A modal dialog with a tree of named pages on the left, the selected page on the right under a
// caption bar, and OK and Cancel below the tree. The settings, users and groups dialogs are
// built on it: they construct their pages, register them with AddPage and run exec().

#include <QDialog>
#include <QPointer>
#include <QString>
#include <map>
#include <memory>
#include <vector>

class CSAPrefsStatic;
class CSAPrefsSubDlg;
class QBoxLayout;
class QPushButton;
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
    CSAPrefsStatic* captionBar() const { return m_caption; }
    // Room for a derived dialog's own controls (the account list of the users dialog), to the
    // right of the page area.
    QBoxLayout* sideArea() const { return m_side; }

    // Builds the tree and shows the first page; done by the first show. Public for tests.
    void StartUp();

    // OK: data exchange on every page in registration order; the first that fails is brought
    // to the front and the dialog stays open. Otherwise the dialog ends with OK.
    virtual void OnOK();
    // Cancel: ends with Cancel, nothing is checked.
    virtual void OnCancel();

    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }

protected:
    void showEvent(QShowEvent* event) override;
    // Ends the dialog with OK without further checks (for a derived OnOK).
    void EndWithOK() { QDialog::accept(); }

private:
    struct t_pageentry
    {
        QPointer<CSAPrefsSubDlg> page; // pages may die before the frame (members of a derived dialog)
        CSAPrefsSubDlg* parent;
        QString title;
    };

    bool showPageAt(int index);
    void orderTabs();
    void onSelectionChanged();

    std::vector<t_pageentry> m_entries;
    std::map<CSAPrefsSubDlg*, QTreeWidgetItem*> m_items;
    int m_current = -1;
    bool m_started = false;
    QString m_title;
    QTreeWidget* m_tree;
    CSAPrefsStatic* m_caption;
    QStackedWidget* m_pages;
    QBoxLayout* m_side;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};
