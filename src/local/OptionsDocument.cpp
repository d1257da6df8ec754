/*
 * Converts between the settings XML tree and the array of option values, and turns the tree back
 * into bytes, without touching a file. Reading walks the Item elements under Settings, finds each
 * name's slot through the option table and parses numbers from their leading digits. Writing
 * changes one element in the same tree, so items the table does not know survive it. Printing then
 * checks its own output by parsing it again. The caller owns the document throughout, and no state
 * is kept between calls.
 */
#include "local/OptionsDocument.h"

#include <cstring>
#include <limits>
#include <tinyxml2.h>

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;
using tinyxml2::XMLNode;

namespace {

constexpr char kSettingsElement[] = "Settings";
constexpr char kItemElement[] = "Item";
constexpr char kNumericType[] = "numeric";
constexpr char kStringType[] = "string";

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

std::int64_t ParseLeadingInt64(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Accumulate as a negative number so that the minimum fits.
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    std::int64_t value = 0;
    bool saturated = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = text[i] - '0';
        // The test comes before the multiplication because signed overflow is undefined. The
        // division truncates towards zero, which makes the limit exact: at -922337203685477580 a
        // next digit of 8 passes and gives the minimum, while a 9 moves the limit to
        // -922337203685477579 and stops the loop.
        if (value < (kMin + digit) / 10) {
            saturated = true;
            break;
        }
        value = value * 10 - digit;
    }
    if (negative) {
        return saturated ? kMin : value;
    }
    // The minimum has no positive counterpart, so 9223372036854775808 without a minus sign gives
    // the maximum even though the loop did not saturate.
    if (saturated || value == kMin) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return -value;
}

bool ReadOptionItems(const XMLDocument& doc, OptionValues& values)
{
    const XMLElement* root = doc.FirstChildElement(kOptionsRootElement);
    if (root == nullptr) {
        return false;
    }
    const XMLElement* settings = root->FirstChildElement(kSettingsElement);
    if (settings == nullptr) {
        return true;
    }
    for (const XMLElement* item = settings->FirstChildElement(kItemElement); item != nullptr;
         item = item->NextSiblingElement(kItemElement)) {
        const char* name = item->Attribute("name");
        const char* type = item->Attribute("type");
        const XMLNode* first = item->FirstChild();
        if (name == nullptr || type == nullptr || first == nullptr || first->ToText() == nullptr) {
            continue;
        }
        const int index = FindOptionItem(name);
        // A slot is marked loaded only once a value is accepted, so an entry skipped for its type
        // leaves the slot open to a later one of the same name.
        if (index == 0 || values[index - 1].loaded) {
            continue;
        }
        const OptionKind kind = OptionDef(index).kind;
        t_optionvalue& value = values[index - 1];
        if (std::strcmp(type, kNumericType) == 0) {
            if (kind != OptionKind::Number) {
                continue;
            }
            std::int64_t number = ParseLeadingInt64(first->Value());
            // Index 3 is the port: 0 or 70000 becomes 14147 here and still counts as loaded.
            if (index == 3 && (number < 1 || number > 65535)) {
                number = kDefaultServerPort;
            }
            value = {true, OptionKind::Number, {}, number};
        } else {
            // Any type other than "numeric" ends up here and is taken as text.
            if (kind != OptionKind::Text) {
                continue;
            }
            value = {true, OptionKind::Text, first->Value(), 0};
        }
    }
    return true;
}

bool WriteOptionItem(XMLDocument& doc, int index, OptionKind kind, const std::string& value)
{
    XMLElement* root = doc.FirstChildElement(kOptionsRootElement);
    if (root == nullptr) {
        return false;
    }
    XMLElement* settings = root->FirstChildElement(kSettingsElement);
    if (settings == nullptr) {
        settings = root->InsertNewChildElement(kSettingsElement);
    }
    const char* name = OptionDef(index).name;
    XMLElement* item = settings->FirstChildElement(kItemElement);
    while (item != nullptr) {
        const char* itemName = item->Attribute("name");
        if (itemName != nullptr && std::strcmp(itemName, name) == 0) {
            break;
        }
        item = item->NextSiblingElement(kItemElement);
    }
    if (item == nullptr) {
        item = settings->InsertNewChildElement(kItemElement);
    }
    // Clearing first leaves exactly one text node, which matters because ReadOptionItems looks
    // only at the first child.
    item->DeleteChildren();
    item->SetAttribute("name", name);
    item->SetAttribute("type", kind == OptionKind::Number ? kNumericType : kStringType);
    item->InsertNewText(value.c_str());
    return true;
}

std::optional<std::string> PrintOptionsDocument(XMLDocument& doc)
{
    // The reader tolerates stray text after the root, but once printed that text ends the file
    // without a closing '<' and the whole file would no longer parse.
    for (XMLNode* node = doc.FirstChild(); node != nullptr;) {
        // Taken before the deletion, since DeleteChild frees the node and its sibling link with
        // it.
        XMLNode* next = node->NextSibling();
        if (node->ToText() != nullptr) {
            doc.DeleteChild(node);
        }
        node = next;
    }
    tinyxml2::XMLPrinter printer;
    doc.Print(&printer);
    // CStrSize counts the terminating zero, which must not reach the file.
    std::string printed(printer.CStr(), static_cast<std::size_t>(printer.CStrSize() - 1));
    XMLDocument check;
    if (check.Parse(printed.data(), printed.size()) != tinyxml2::XML_SUCCESS) {
        return std::nullopt;
    }
    return printed;
}
