/*
 * Sends export text to standard output when the path is "-", otherwise to a file through
 * WriteFileAtomically, and turns a failed write into a command failure carrying the system's
 * reason. One function takes finished text; the other hands a sink to a producer that pushes its
 * pieces through it. Stale temporaries are cleared after a write that succeeded.
 */
#include "ExportFile.h"

#include "CliContext.h"
#include "CliText.h"
#include "platform/AtomicFile.h"

#include <iostream>
#include <system_error>

void WriteExportFile(const std::string& path, const std::string& text)
{
    if (path == "-") {
        std::cout << text;
        return;
    }
    int error = 0;
    if (!WriteFileAtomically(path, text, &error)) {
        FailOperation(CliText("无法写入 %1: %2", {path, std::generic_category().message(error)}));
    }
    RemoveStaleTemporaries(path);
}

bool WriteExportPieces(const std::string& path,
                       const std::function<bool(const std::function<bool(std::string_view)>& sink)>& produce)
{
    if (path == "-") {
        const bool produced = produce([](std::string_view piece) {
            std::cout.write(piece.data(), static_cast<std::streamsize>(piece.size()));
            return static_cast<bool>(std::cout);
        });
        // Buffered bytes can still fail to go out, so the stream is flushed before its state is
        // checked.
        std::cout.flush();
        if (!std::cout) {
            FailOperation(CliText("无法写入标准输出"));
        }
        return produced;
    }
    bool produced = true;
    t_writefailure failure;
    const bool written = WriteFileAtomically(
        path,
        [&](const t_filesink& sink) {
            produced = produce(sink);
            return produced;
        },
        t_newfile{}, &failure);
    // An error of 0 is taken as the producer giving up; that is told through the return value, not
    // as a failure.
    if (!written && failure.error != 0) {
        FailOperation(CliText("无法写入 %1: %2", {path, std::generic_category().message(failure.error)}));
    }
    if (written) {
        RemoveStaleTemporaries(path);
    }
    return produced && written;
}
