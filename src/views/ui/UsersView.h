#pragma once
// The connection list pane: a virtual list over CUsersListCtrl with sort marks, row images,
// multi-selection, tool tips for cut texts and the kick and ban menu.

#include "protocol/AdminProtocol.h"

#include <QBasicTimer>
#include <QTreeView>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CSessionSelection;
class CUsersListCtrl;
class QAction;
class QMenu;
class UsersListFilterModel;
class UsersListModel;

class CUsersView : public QTreeView
{
    Q_OBJECT
public:
    // Sends one command to the server (id, payload); what the main frame's SendCommand does.
    using CommandSender = std::function<void(AdminMessageId id, const std::vector<std::uint8_t>& payload)>;
    // Adds a line to the status log (text, type).
    using StatusReporter = std::function<void(const std::string& text, int type)>;

    CUsersView(CUsersListCtrl& list, CommandSender send, QWidget* parent = nullptr);

    CUsersListCtrl& list() const;
    UsersListModel* usersModel() const { return m_model; }
    void SetStatusReporter(StatusReporter report) { m_report = std::move(report); }
    // Told when a kick or ban the view sent has not removed its session after a while.
    using FailureNotifier = std::function<void(const std::string& text)>;
    void SetFailureNotifier(FailureNotifier notify) { m_notifyFailure = std::move(notify); }
    static constexpr int kUserControlCheckMs = 10000;

    // Sorts as a header click or the sort menu does and updates the header mark.
    void SetSortColumn(int column, int direction);
    // The sort menu of the second toolbar; its entries carry the exclusive mark of the sort.
    void FillSortMenu(QMenu* menu);

    // A column's starting width: its typical widest values in the font in use, never less than
    // the list's own width for it.
    int FittingColumnWidth(int column) const;
    // Column widths and order, as the user left them.
    QByteArray SaveColumns() const;
    void RestoreColumns(const QByteArray& state);

    // List rows selected now (not rows of the filtered view), ascending.
    std::vector<int> SelectedRows() const;
    void KickSelected();
    void BanSelected();
    // Asks, then bans the one session, by its ID, if it is still listed when answered.
    void BanSession(std::int32_t id);
    // Selects the session's row alone, scrolls to it and gives the list the focus; false when it
    // is not listed or the filter hides it.
    bool ShowSession(std::int32_t id);

    // Shows only the sessions whose account, address or shown file holds the text.
    void SetFilterText(const QString& text);
    QString FilterText() const;
    UsersListFilterModel* filterModel() const { return m_filter; }

    // The header's column menu does this; the time columns start hidden.
    void SetColumnShown(int column, bool shown);
    // The selected rows' shown columns, tab between cells, one line per row.
    void CopySelectedRows();
    // The selected rows' addresses, one per line, each once.
    void CopySelectedAddresses();
    // Shown columns of list rows, in the header's order, as copying writes them.
    QString RowsText(const std::vector<int>& rows) const;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void updateSortMark();
    void showColumnMenu(const QPoint& pos);
    // Asks, then sends the operation for the sessions captured when the command started.
    void actOn(const CSessionSelection& selection, UserControlOp operation, const QString& question);

    UsersListModel* m_model;
    UsersListFilterModel* m_filter;
    QAction* m_kick; // also on the Delete key
    QAction* m_ban;
    QAction* m_copyRows;    // also on Ctrl+C
    QAction* m_copyAddress; // also on Ctrl+Shift+C
    CommandSender m_send;
    FailureNotifier m_notifyFailure;
    StatusReporter m_report;
    QBasicTimer m_speedTimer; // the list's one-second speed window
};
