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
#include <utility>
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
    // Sends one command to the server on the connection of `connection` (see ConnectionSource),
    // what the main frame's SendOnConnection does: true when sent; otherwise the sender has said
    // why in the log ("未发送: " + what ...).
    using CommandSender =
        std::function<bool(std::uint64_t connection, AdminMessageId id,
                           const std::vector<std::uint8_t>& payload, const std::string& what)>;
    // The logged-on connection, read before a question so that the answer acts on the same one.
    using ConnectionSource = std::function<std::uint64_t()>;
    // Adds a line to the status log (text, type).
    using StatusReporter = std::function<void(const std::string& text, int type)>;

    CUsersView(CUsersListCtrl& list, CommandSender send, QWidget* parent = nullptr);

    CUsersListCtrl& list() const;
    UsersListModel* usersModel() const { return m_model; }
    void SetStatusReporter(StatusReporter report) { m_report = std::move(report); }
    void SetConnectionSource(ConnectionSource source) { m_connection = std::move(source); }
    // Told when a kick or ban the view sent has not removed its session after a while.
    using FailureNotifier = std::function<void(const std::string& text)>;
    void SetFailureNotifier(FailureNotifier notify) { m_notifyFailure = std::move(notify); }
    static constexpr int kUserControlCheckMs = 10000;
    // Test seam: how long a kick or ban may take before it counts as failed.
    void SetUserControlCheckMsForTesting(int ms) { m_checkMs = ms; }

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
    // The first and last list rows on screen (first > last for none); only they are redrawn
    // when cells change.
    std::pair<int, int> VisibleListRows() const;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
    void timerEvent(QTimerEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void updateSortMark();
    void selectAfterRemoval();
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
    ConnectionSource m_connection;
    int m_checkMs = kUserControlCheckMs;
    FailureNotifier m_notifyFailure;
    StatusReporter m_report;
    QBasicTimer m_speedTimer;      // the list's one-second speed window
    int m_selectAfterRemoval = -1; // the shown row a leaving selected session hands its selection to
};
