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
