// The interface settings file as found on disk: any bytes must read without harm, and the
// items read must survive being written into the document and read again.
#include "local/OptionsDocument.h"
#include "local/OptionsPasswordCipher.h"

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
        // A text of white space only is not kept as a text node by the XML library.
        const bool blank = before.text.find_first_not_of(" \t\r\n") == std::string::npos;
        if (before.loaded && !(before.kind == OptionKind::Text && blank) &&
            (after.number != before.number || after.text != before.text)) {
            std::abort();
        }
    }
    return 0;
}
