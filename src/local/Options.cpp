#include "local/Options.h"

#include "local/OptionsFileIo.h"
#include "local/OptionsLocation.h"
#include "platform/TextConv.h"

#include <tinyxml2.h>

namespace {

bool parse(tinyxml2::XMLDocument& doc, const std::string& bytes)
{
    return doc.Parse(bytes.data(), bytes.size()) == tinyxml2::XML_SUCCESS;
}

} // namespace

COptions::COptions() : COptions(DefaultOptionsFile(), DefaultPasswordKeyFile()) {}

COptions::COptions(std::filesystem::path settingsFile, std::filesystem::path keyFile)
    : m_settingsFile(std::move(settingsFile)), m_cipher(std::move(keyFile))
{}

void COptions::SetReporter(OptionsReporter reporter)
{
    m_reporter = std::move(reporter);
    if (!m_reporter) {
        return;
    }
    auto held = std::exchange(m_unreported, {});
    for (const auto& [text, type] : held) {
        m_reporter(text, type);
    }
}

void COptions::Report(const std::string& text, int type)
{
    if (m_reporter) {
        m_reporter(text, type);
    } else {
        m_unreported.emplace_back(text, type);
    }
}

void COptions::EnsureRead()
{
    if (!m_read) {
        ReadFile();
    }
}

bool COptions::CreateEmptyFile()
{
    tinyxml2::XMLDocument doc;
    doc.InsertEndChild(doc.NewElement(kOptionsRootElement));
    const auto printed = PrintOptionsDocument(doc);
    return printed && MakePrivateDirectories(m_settingsFile.parent_path()) &&
           WriteFileAtomically(m_settingsFile, *printed);
}

void COptions::ReadFile()
{
    // Marked first, so that a file that fails to read is not retried on every access.
    m_read = true;
    m_values = OptionValues();
    std::error_code ec;
    const auto status = std::filesystem::status(m_settingsFile, ec);
    if (status.type() == std::filesystem::file_type::not_found) {
        CreateEmptyFile();
        return;
    }
    if (ec || std::filesystem::is_directory(status)) {
        return;
    }
    const auto bytes = ReadWholeFile(m_settingsFile);
    tinyxml2::XMLDocument doc;
    if (!bytes || !parse(doc, *bytes)) {
        return;
    }
    ReadOptionItems(doc, m_values);
    for (int index = 1; index <= kOptionCount; ++index) {
        t_optionvalue& value = m_values[index - 1];
        if (!value.loaded || value.kind != OptionKind::Text) {
            continue;
        }
        if (index == LastServerPassword) {
            m_passwordInClearText = !value.text.empty() && !value.text.starts_with(kSealedPasswordPrefix);
            value.text = m_cipher.Unprotect(value.text);
        }
        // Files of earlier versions may hold text in the local code page.
        value.text = ConvFromNetwork(value.text);
    }
}

t_optionvalue& COptions::CachedValue(int index)
{
    t_optionvalue& value = m_values[index - 1];
    if (!value.loaded) {
        const OptionKind kind = OptionDef(index).kind;
        value = {true, kind, index == LastServerAddress ? kDefaultServerAddress : "",
                 index == LastServerPort ? kDefaultServerPort : 0};
    }
    return value;
}

std::string COptions::GetOptionText(int index)
{
    if (!IsOptionIndex(index)) {
        return {};
    }
    EnsureRead();
    return CachedValue(index).text;
}

std::int64_t COptions::GetOptionNumber(int index)
{
    if (!IsOptionIndex(index)) {
        return 0;
    }
    EnsureRead();
    return CachedValue(index).number;
}

void COptions::SetOptionText(int index, std::string_view text)
{
    if (!IsOptionIndex(index)) {
        return;
    }
    EnsureRead();
    m_values[index - 1] = {true, OptionKind::Text, std::string(text), 0};
    if (index != LastServerPassword) {
        WriteItem(index, OptionKind::Text, std::string(text));
        return;
    }
    // Without a key the password stays in memory for this run only: never in clear text on disk.
    if (const auto sealed = m_cipher.Protect(text)) {
        WriteItem(index, OptionKind::Text, *sealed);
    }
}

void COptions::SetOptionNumber(int index, std::int64_t value)
{
    if (!IsOptionIndex(index)) {
        return;
    }
    EnsureRead();
    m_values[index - 1] = {true, OptionKind::Number, {}, value};
    WriteItem(index, OptionKind::Number, std::to_string(value));
}

void COptions::WriteItem(int index, OptionKind kind, const std::string& value)
{
    const auto bytes = ReadWholeFile(m_settingsFile);
    tinyxml2::XMLDocument doc;
    if (!bytes || !parse(doc, *bytes) || !WriteOptionItem(doc, index, kind, value)) {
        return;
    }
    // A clear-text password of an earlier version goes out with the first save of any item.
    if (index == LastServerPassword) {
        m_passwordInClearText = false;
    } else if (m_passwordInClearText) {
        const auto sealed = m_cipher.Protect(m_values[LastServerPassword - 1].text);
        if (sealed && WriteOptionItem(doc, LastServerPassword, OptionKind::Text, *sealed)) {
            m_passwordInClearText = false;
        }
    }
    if (const auto printed = PrintOptionsDocument(doc)) {
        WriteFileAtomically(m_settingsFile, *printed);
    }
}
