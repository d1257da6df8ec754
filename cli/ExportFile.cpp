#include "ExportFile.h"

#include "CliContext.h"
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
        FailOperation("无法写入 " + path + ": " + std::generic_category().message(error));
    }
    RemoveStaleTemporaries(path);
}
