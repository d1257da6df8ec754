/*
 * Gives each file or folder request either an answer set in advance or Qt's own modal dialog. The
 * request functions first call takeAnswer, which records the request in one program-wide state and
 * uses up a waiting answer. Without one, the Qt dialog runs and its result goes through
 * orCancelled.
 */
#include "platform/qt/FileDialogs.h"

#include <QFileDialog>

namespace filedialogs {
namespace {

struct Seam
{
    // Kept apart from answer because nullopt is itself an answer, meaning cancelled.
    bool armed = false;
    std::optional<QString> answer;
    QString lastCaption;
    QString lastStartPath;
};

Seam& seam()
{
    static Seam value;
    return value;
}

// The test's answer when one is armed.
bool takeAnswer(const QString& caption, const QString& startPath, std::optional<QString>& out)
{
    Seam& s = seam();
    // Recorded before the check, so requests that show a real dialog are remembered too.
    s.lastCaption = caption;
    s.lastStartPath = startPath;
    if (!s.armed) {
        return false;
    }
    s.armed = false;
    out = s.answer;
    return true;
}

// Qt reports a cancelled dialog as an empty string; here that becomes nullopt.
std::optional<QString> orCancelled(const QString& chosen)
{
    return chosen.isEmpty() ? std::nullopt : std::optional<QString>(chosen);
}

} // namespace

std::optional<QString> OpenFile(QWidget* parent, const QString& caption, const QString& startPath,
                                const QString& filter)
{
    std::optional<QString> answer;
    if (takeAnswer(caption, startPath, answer)) {
        return answer;
    }
    return orCancelled(QFileDialog::getOpenFileName(parent, caption, startPath, filter));
}

std::optional<QString> SaveFile(QWidget* parent, const QString& caption, const QString& startPath,
                                const QString& filter)
{
    std::optional<QString> answer;
    if (takeAnswer(caption, startPath, answer)) {
        return answer;
    }
    return orCancelled(QFileDialog::getSaveFileName(parent, caption, startPath, filter));
}

std::optional<QString> Folder(QWidget* parent, const QString& caption, const QString& startPath)
{
    std::optional<QString> answer;
    if (takeAnswer(caption, startPath, answer)) {
        return answer;
    }
    return orCancelled(QFileDialog::getExistingDirectory(parent, caption, startPath));
}

void SetNextAnswer(std::optional<QString> answer)
{
    seam().armed = true;
    seam().answer = std::move(answer);
}

QString LastCaption()
{
    return seam().lastCaption;
}

QString LastStartPath()
{
    return seam().lastStartPath;
}

} // namespace filedialogs
