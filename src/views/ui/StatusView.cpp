/*
 * Lays the tools' bar over the log and carries lines and commands between the two. A new line
 * passes through m_tools, and the entry that comes back, if there is one, is appended to m_ctrl.
 * Filter and pause changes from the bar return a batch of lines, which showLines appends or puts
 * in place of the log's content. A search runs over the log's text first and turns to the history
 * only when that fails, with m_lastHistoryFind carrying the place from one call to the next.
 */
#include "views/ui/StatusView.h"

#include "platform/qt/FileDialogs.h"
#include "platform/qt/MessageBoxes.h"
#include "views/LogExport.h"
#include "views/ui/LogToolsBar.h"
#include "views/ui/StatusCtrl.h"

#include <QDir>
#include <QSaveFile>
#include <QTextBlock>
#include <QVBoxLayout>

// Members are built in declaration order, so the bar gets its callbacks before m_tools exists; the
// bar must not call them from its own constructor.
CStatusView::CStatusView(QWidget* parent)
    : QWidget(parent), m_ctrl(new CStatusCtrl(this)),
      m_bar(new CLogToolsBar({
                                 [this](const QString& text, bool forward, bool incremental) {
                                     return Find(text, forward, incremental);
                                 },
                                 [this](const t_logfilter& filter) { showLines(m_tools.SetFilter(filter)); },
                                 [this](bool paused) { showLines(m_tools.SetPaused(paused)); },
                                 [this](bool richText) { SaveShown(richText); },
                             },
                             this))
{
    setObjectName(QStringLiteral("statusView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addWidget(m_ctrl);
    m_ctrl->SetClearAllHandler([this] { ClearAll(); });
}

void CStatusView::ClearAll()
{
    // PendingLines is read before the control is cleared, so the tools learn the state from before
    // the clear.
    m_tools.ClearAll(m_ctrl->PendingLines());
    // The remembered entry belongs to the history just cleared; 0 is the value the view starts
    // with.
    m_lastHistoryFind = 0;
    m_ctrl->ClearAll();
    m_bar->SetWaiting(0);
}

void CStatusView::AddLine(const std::string& text, int type)
{
    // A null result means the line is not to be shown now. Otherwise the entry's text is used, not
    // the argument, as the tools may have changed it.
    if (const t_logentry* shown = m_tools.Add(text, type)) {
        m_ctrl->AddShownLine(shown->text, shown->type);
    }
    if (m_tools.Paused()) {
        m_bar->SetWaiting(m_tools.Waiting());
    }
}

void CStatusView::OpenTools()
{
    m_bar->Open();
}

void CStatusView::showLines(const t_logshow& lines)
{
    if (lines.replace) {
        m_ctrl->ClearAll();
    }
    for (const t_logentry* entry : lines.lines) {
        m_ctrl->AddShownLine(entry->text, entry->type);
    }
    // A replaced log is flushed within this call; lines that are only appended are left to the
    // control's own timing.
    if (lines.replace) {
        m_ctrl->FlushNow();
    }
}

QString CStatusView::Find(const QString& text, bool forward, bool incremental)
{
    const QTextDocument::FindFlags flags = forward ? QTextDocument::FindFlags() : QTextDocument::FindBackward;
    if (incremental) {
        // A longer text may still match where the shorter one did.
        QTextCursor cursor = m_ctrl->textCursor();
        // With "ab" selected at 10 to 12, a search for "abc" must start at 10 again; from the
        // selection's end it would miss the match it is in.
        cursor.setPosition(cursor.selectionStart());
        m_ctrl->setTextCursor(cursor);
    }
    if (m_ctrl->find(text, flags)) {
        return {};
    }
    // Around once: from the other end of the log.
    QTextCursor cursor = m_ctrl->textCursor();
    // If the second search fails as well, the cursor stays at this end of the log.
    cursor.movePosition(forward ? QTextCursor::Start : QTextCursor::End);
    m_ctrl->setTextCursor(cursor);
    if (m_ctrl->find(text, flags)) {
        return forward ? tr("已从开头继续查找") : tr("已从结尾继续查找");
    }
    // Not in the log: the older lines the history still keeps.
    const auto found =
        m_tools.History().Search(text.toStdString(), m_lastHistoryFind, forward, m_tools.Filter());
    if (!found) {
        return tr("找不到 \"%1\"").arg(text);
    }
    m_lastHistoryFind = *found;
    const t_logentry* entry = m_tools.History().Find(*found);
    return tr("较早的行: %1").arg(QString::fromStdString(entry->text).left(300));
}

void CStatusView::SaveShown(bool richText)
{
    const std::optional<QString> file = filedialogs::SaveFile(
        this, tr("保存日志"), QDir::homePath() + (richText ? tr("/日志.rtf") : tr("/日志.txt")),
        richText ? tr("RTF 文件 (*.rtf)") : tr("文本文件 (*.txt *.log)"));
    if (!file) {
        return;
    }
    // Taken after the dialog returns, so the file holds the lines shown at that moment, not when
    // saving was asked for.
    const auto shown = m_tools.Shown();
    const std::string content = richText ? LogAsRichText(shown) : LogAsPlainText(shown);
    QSaveFile out(*file);
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // or short write leaves an existing file as it was.
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(content.data(), static_cast<qint64>(content.size())) !=
            static_cast<qint64>(content.size()) ||
        !out.commit()) {
        messageboxes::Warning(this, tr("无法保存日志到 %1: %2").arg(*file, out.errorString()));
    }
}
