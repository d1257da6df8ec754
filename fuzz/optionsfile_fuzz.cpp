// The interface settings file as found on disk: any bytes must read without harm, and the
// items read must survive being written into the document and read again.
#include "local/OptionsDocument.h"
#include "local/OptionsPasswordCipher.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <tinyxml2.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tinyxml2::XMLDocument doc;
    if (doc.Parse(reinterpret_cast<const char*>(data), size) != tinyxml2::XML_SUCCESS) {
        return 0;
    }
    OptionValues values;
    if (!ReadOptionItems(doc, values)) {
        return 0;
    }
    PasswordKey key;
    key.fill(0x5A);
    if (values[3].loaded) {
        OpenPassword(key, values[3].text);
    }
    for (int index = 1; index <= kOptionCount; ++index) {
        const t_optionvalue& value = values[index - 1];
        if (value.loaded) {
            WriteOptionItem(doc, index, value.kind,
                            value.kind == OptionKind::Number ? std::to_string(value.number) : value.text);
        }
    }
    const auto printed = PrintOptionsDocument(doc);
    if (!printed) {
        return 0;
    }
    tinyxml2::XMLDocument again;
    if (again.Parse(printed->data(), printed->size()) != tinyxml2::XML_SUCCESS) {
        std::abort();
    }
    OptionValues reread;
    if (!ReadOptionItems(again, reread)) {
        std::abort();
    }
    for (int index = 1; index <= kOptionCount; ++index) {
        const t_optionvalue& before = values[index - 1];
        const t_optionvalue& after = reread[index - 1];
        // The XML library keeps no text of white space only and writes control characters such
        // as a carriage return raw, which its reader then folds; no item of ours holds either.
        const bool plain = std::all_of(before.text.begin(), before.text.end(),
                                       [](char c) { return static_cast<unsigned char>(c) >= 0x20; }) &&
                           before.text.find_first_not_of(' ') != std::string::npos;
        if (before.loaded && (before.kind == OptionKind::Number || plain) &&
            (after.number != before.number || after.text != before.text)) {
            std::abort();
        }
    }
    return 0;
}
