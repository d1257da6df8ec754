#pragma once
// Every file and folder dialog of the program goes through here, so tests can give the answer
// ("the next file name") instead of a person.

#include <QString>
#include <optional>

class QWidget;

namespace filedialogs {

// An existing file to open; nullopt when the user cancelled.
std::optional<QString> OpenFile(QWidget* parent, const QString& caption, const QString& startPath,
                                const QString& filter);
// A file to write; nullopt when the user cancelled.
std::optional<QString> SaveFile(QWidget* parent, const QString& caption, const QString& startPath,
                                const QString& filter);
// An existing folder; nullopt when the user cancelled.
std::optional<QString> Folder(QWidget* parent, const QString& caption, const QString& startPath);

// Test seam: the next dialog returns this answer without showing (nullopt = cancelled). Each
// answer is used once.
void SetNextAnswer(std::optional<QString> answer);
// Caption of the last dialog asked for (shown or answered), for tests.
QString LastCaption();
// Where the last dialog asked for started.
QString LastStartPath();

} // namespace filedialogs
