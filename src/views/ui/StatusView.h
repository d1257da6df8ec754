#pragma once
// The upper pane of the main window: the status log, with the log tools' bar above it. The pane
// owns the line's way: each line goes into the log tools (history, pause, filter) once, cut to
// its shown form there, and whatever they let through goes on to the log as it is.

#include "views/LogTools.h"

#include <QWidget>

class CLogToolsBar;
class CStatusCtrl;

class CStatusView : public QWidget
{
    Q_OBJECT
public:
    explicit CStatusView(QWidget* parent = nullptr);

    void AddLine(const std::string& text, int type);
    CStatusCtrl* ctrl() const { return m_ctrl; }
    CLogToolsBar* toolsBar() const { return m_bar; }
    const CLogTools& tools() const { return m_tools; }

    // Ctrl+F: shows the bar with the find field focused.
    void OpenTools();
    // Finds the next (or previous) line holding the text: in the log first, then in the older
    // lines of the history. Returns what to tell the user, empty when found in the log.
    QString Find(const QString& text, bool forward, bool incremental = false);
    void SaveShown(bool richText);
    // "Clear all": the log and the history behind it, so the cleared lines stay gone.
    void ClearAll();

private:
    void showLines(const t_logshow& lines);

    CStatusCtrl* m_ctrl;
    CLogToolsBar* m_bar;
    CLogTools m_tools;
    std::uint64_t m_lastHistoryFind = 0;
};
