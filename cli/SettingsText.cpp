/*
 * Converts server settings to and from an editable text, and resolves the setting names and values
 * given on the command line. Writing and reading mirror each other: SettingValueText and RuleLine
 * produce the lines that ReadSettingsText takes apart with SettingOfKey and ReadRule. Reading
 * works on a copy that replaces the caller's settings once the whole text has passed, so a failure
 * leaves them unchanged. Secrets appear as kKeptSecret in both directions and are neither shown
 * nor set here.
 */
#include "SettingsText.h"

#include "CliText.h"
#include "TextForm.h"
#include "accounts/RuleList.h"
#include "session/AdminSocketParser.h"
#include "settings/SettingSecrets.h"
#include "settings/SettingValueCheck.h"
#include "settings/SettingsTable.h"

#include <charconv>
#include <strings.h>

namespace {

constexpr std::string_view kHeader = "# Quarrow server settings";

// The hexadecimal is the rule itself; the readable part after the # is for people, so editing that
// part changes nothing on import.
std::string RuleLine(const CSpeedLimit& rule)
{
    std::uint8_t wire[CSpeedLimit::kEncodedSize];
    rule.Encode(wire);
    return "rule = " + ToHex(wire, sizeof wire) + "  # " + FormatRuleLine(rule) + "\n";
}

bool ReadRule(const t_formline& line, CSpeedLimit& rule, std::string& error)
{
    const auto bytes = line.values.size() == 1 ? FromHex(line.values[0].text) : std::nullopt;
    // The size is compared before decoding, so a rule that is cut short or too long is refused
    // even if its start would decode.
    if (!bytes || bytes->size() != CSpeedLimit::kEncodedSize ||
        rule.Decode(bytes->data(), bytes->size()) == nullptr) {
        error = CliText("第 %1 行: 规则应为其 13 字节传输形式的十六进制", {std::to_string(line.lineNumber)});
        return false;
    }
    return true;
}

// NUMBER, or NUMBER "NAME" with the name of that number (in any letter case).
std::optional<Setting> SettingOfKey(const std::string& key, std::string& why)
{
    const std::size_t space = key.find(' ');
    const auto found = FindSetting(std::string_view(key).substr(0, space));
    // FindSetting also accepts names, but a key in the file has to start with its number. The
    // digit test refuses a bare name, and also a sign such as "-1".
    if (!found || key[0] < '0' || key[0] > '9') {
        why = CliText("应为 NUMBER \"NAME\" = VALUE");
        return std::nullopt;
    }
    if (space == std::string::npos) {
        return found;
    }
    const std::string_view name = std::string_view(key).substr(space + 1);
    // The name is compared in its quoted form because the key still holds the quotes. A number
    // paired with another setting's name is refused, which catches a line edited in one half only.
    const std::string wanted = QuoteText(SettingDef(*found).name);
    if (name.size() != wanted.size() || strncasecmp(name.data(), wanted.data(), wanted.size()) != 0) {
        why = CliText("设置 %1 是 %2, 不是 %3", {std::to_string(ToNumber(*found)), wanted, name});
        return std::nullopt;
    }
    return found;
}

} // namespace

// Any setting other than the admin password gets the key command, so call this for secret settings
// only.
std::string SecretCommandFor(Setting setting)
{
    return setting == Setting::AdminPassword ? "settings passwd" : "settings ssl-key-passwd";
}

std::optional<Setting> FindSetting(std::string_view nameOrNumber)
{
    int number = 0;
    const auto [ptr, ec] =
        std::from_chars(nameOrNumber.data(), nameOrNumber.data() + nameOrNumber.size(), number);
    // A number counts only if it uses up the whole text: "18" is looked up by number, while "18x"
    // or a value too large for int goes on to the names. A number that parses is never tried as a
    // name.
    if (ec == std::errc() && ptr == nameOrNumber.data() + nameOrNumber.size()) {
        return SettingFromNumber(number);
    }
    for (const Setting n : kAllSettings) {
        const std::string_view name = SettingDef(n).name;
        // Equal lengths are needed first, or strncasecmp would accept a longer text that merely
        // starts with the name.
        if (name.size() == nameOrNumber.size() &&
            strncasecmp(name.data(), nameOrNumber.data(), name.size()) == 0) {
            return n;
        }
    }
    return std::nullopt;
}

std::string SettingValueText(const CServerSettings& settings, Setting n)
{
    // Tested before the kind, so a secret's real value is never fetched.
    if (IsSecretSetting(n)) {
        return QuoteText(kKeptSecret);
    }
    if (SettingDef(n).kind == SettingKind::Number) {
        return std::to_string(settings.GetSettingNumber(n));
    }
    return QuoteText(settings.GetSettingText(n));
}

// Texts are stored unchecked here and always succeed; their check comes in SendSettings. Numbers
// are checked at once, and the settings stay as they were on failure.
bool SetSettingFromText(CServerSettings& settings, Setting n, std::string_view value, std::string& error)
{
    if (SettingDef(n).kind == SettingKind::Text) {
        settings.SetSettingText(n, value);
        return true;
    }
    std::int64_t number = 0;
    const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    // The whole text must be a number: "12x" stops at the x, and an empty text does not parse, so
    // both are refused.
    if (ec != std::errc() || ptr != value.data() + value.size()) {
        error = CliText("%1: 请输入一个整数。", {SettingDef(n).name});
        return false;
    }
    if (const auto problem = SettingValueProblem(n, number)) {
        error = std::string(SettingDef(n).name) + ": " + *problem;
        return false;
    }
    settings.SetSettingNumber(n, number);
    return true;
}

// The origin follows kHeader on the same line. ReadSettingsText compares only that beginning, so a
// file from any server can be read.
std::string WriteSettingsText(const CServerSettings& settings, std::string_view origin)
{
    std::string out(kHeader);
    if (!origin.empty()) {
        out += " from ";
        out += origin;
    }
    out += "\n# Written by quarrow-admin; \"quarrow-admin settings import FILE\" sends them back.\n"
           "# Each setting: NUMBER \"NAME\" = VALUE. Texts are quoted; \\\\ \\\" \\r \\n \\t and \\xHH\n"
           "# stand for those bytes. Settings left out of a file keep their value when it is imported.\n"
           "# A rule is its 13-byte wire form in hexadecimal; the comment says what it means.\n"
           "# Secrets are written as \"*\", which keeps the server's own; \"settings passwd\" and\n"
           "# \"settings ssl-key-passwd\" change them.\n\n"
           "[settings]\n";
    for (const Setting n : kAllSettings) {
        out += std::to_string(ToNumber(n)) + " " + QuoteText(SettingDef(n).name) + " = " +
               SettingValueText(settings, n) + "\n";
    }
    // Section headings are written even when a list is empty. On import an empty section clears
    // the list, whereas a missing one would keep it.
    out += "\n[download-rules]\n";
    for (const CSpeedLimit& rule : settings.DownloadRules()) {
        out += RuleLine(rule);
    }
    out += "\n[upload-rules]\n";
    for (const CSpeedLimit& rule : settings.UploadRules()) {
        out += RuleLine(rule);
    }
    return out;
}

bool ReadSettingsText(std::string_view text, CServerSettings& settings, std::string& error)
{
    if (text.substr(0, kHeader.size()) != kHeader) {
        error = CliText("第 1 行: 不是设置的导出文件 (它以 \"%1\" 开头)", {kHeader});
        return false;
    }
    // Starts as a copy, so settings and rule lists that the text leaves out keep their values.
    CServerSettings result = settings;
    std::string section;
    std::vector<CSpeedLimit>* rules = nullptr;
    // At least what the block will take: its texts and rules. Kept as lines come, so that a file
    // no block can carry is refused at the line that passes the limit.
    std::size_t blockBytes =
        (result.DownloadRules().size() + result.UploadRules().size()) * CSpeedLimit::kEncodedSize;
    for (const Setting n : kAllSettings) {
        if (SettingDef(n).kind == SettingKind::Text) {
            blockBytes += result.GetSettingText(n).size();
        }
    }
    const auto onLine = [&](const t_formline& line) {
        // Always returns false, so a caller can set the error and stop the reading in one return.
        const auto fail = [&](const std::string& reason) {
            error = CliText("第 %1 行: %2", {std::to_string(line.lineNumber), reason});
            return false;
        };
        if (line.section) {
            section = line.key;
            if (section == "download-rules" || section == "upload-rules") {
                rules = section == "download-rules" ? &result.DownloadRules() : &result.UploadRules();
                // The old list's bytes are taken off before it is cleared: ten rules of 13 bytes
                // give back 130, and each rule read adds 13 again. A section that appears twice
                // starts its list afresh.
                blockBytes -= rules->size() * CSpeedLimit::kEncodedSize;
                rules->clear();
            } else if (section != "settings") {
                return fail(CliText("未知的节 [%1]", {section}));
            }
            return true;
        }
        if (section == "settings") {
            // Preset for a valid key with no value or several; SettingOfKey overwrites it when the
            // key itself is wrong.
            std::string why = CliText("应为 NUMBER \"NAME\" = VALUE");
            const auto found = SettingOfKey(line.key, why);
            if (!found || line.values.size() != 1) {
                return fail(why);
            }
            const Setting n = *found;
            const t_formvalue& value = line.values[0];
            if (IsSecretSetting(n)) {
                // Quotes are required, so a bare * is refused. A match changes nothing and returns
                // early.
                if (!value.quoted || value.text != kKeptSecret) {
                    return fail(
                        CliText("%1 是机密, 任何文件都不能更改它: 写 \"*\" 保留它, 并用 \"quarrow-admin %2\"",
                                {SettingDef(n).name, SecretCommandFor(n)}));
                }
                return true;
            }
            if (SettingDef(n).kind == SettingKind::Text) {
                if (!value.quoted) {
                    return fail(CliText("%1 需要一个带引号的文本", {SettingDef(n).name}));
                }
                if (value.text.size() > CServerSettings::kMaxTextBytes) {
                    return fail(CliText("%1 最多 %2 字节", {SettingDef(n).name,
                                                            std::to_string(CServerSettings::kMaxTextBytes)}));
                }
                // The old size is part of the sum, so subtracting it first cannot wrap. A 5-byte
                // text replaced by one of 8 bytes raises the sum by 3, and a setting given twice
                // counts once.
                blockBytes = blockBytes - result.GetSettingText(n).size() + value.text.size();
                result.SetSettingText(n, value.text);
            } else {
                const auto number = FormNumber(value);
                if (!number) {
                    return fail(CliText("%1 需要一个数字", {SettingDef(n).name}));
                }
                if (const auto problem = SettingValueProblem(n, *number)) {
                    return fail(std::string(SettingDef(n).name) + ": " + *problem);
                }
                result.SetSettingNumber(n, *number);
            }
        } else if (rules != nullptr && line.key == "rule") {
            CSpeedLimit rule;
            // ReadRule puts the line number into the error itself; passing it through fail would
            // add it twice.
            if (!ReadRule(line, rule, error)) {
                return false;
            }
            if (rules->size() >= CServerSettings::kMaxRules) {
                return fail(CliText("[%1] 中的规则多于 %2 条: 一个数据块放不下更多",
                                    {section, std::to_string(CServerSettings::kMaxRules)}));
            }
            blockBytes += CSpeedLimit::kEncodedSize;
            rules->push_back(rule);
        } else {
            return fail(CliText("意外的 \"%1\"", {line.key}));
        }
        // Fixed fields and numbers are not in the sum, so passing here does not prove that the
        // block fits; SendSettings still has to handle a failed build.
        return blockBytes <= CAdminSocketParser::kMaxPayload ||
               fail(CliText("设置超过一个数据块的 %1 字节",
                            {std::to_string(CAdminSocketParser::kMaxPayload)}));
    };
    if (!ForEachFormLine(text, onLine, error)) {
        return false;
    }
    // The only write to the caller's settings, made after the last line has been accepted.
    settings = std::move(result);
    return true;
}
