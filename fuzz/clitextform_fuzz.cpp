// The text form's reader on any bytes: it ends (a NUL or any other byte cannot hold it in a
// loop), and every value it reads, quoted again, reads back as the same value.
#include "TextForm.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view document(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto lines = ReadTextForm(document, error);
    if (!lines) {
        if (error.rfind("第 ", 0) != 0) { // "第 N 行: ", the line it failed at
            std::abort();
        }
        return 0;
    }
    for (const t_formline& line : *lines) {
        if (line.values.size() > kMaxFormValues) {
            std::abort();
        }
        for (const t_formvalue& value : line.values) {
            if (!value.quoted) {
                continue;
            }
            std::string again;
            const auto reread = ReadTextForm("k = " + QuoteText(value.text), again);
            if (!reread || reread->size() != 1 || reread->front().values.size() != 1 ||
                reread->front().values[0].text != value.text) {
                std::abort();
            }
        }
    }
    return 0;
}
