#include "AccountsText.h"

#include "CliText.h"
#include "TextForm.h"
#include "accounts/AccountWireLimits.h"
#include "accounts/AccountsBlock.h"
#include "accounts/RuleList.h"
#include "accounts/WireString.h"
#include "session/AdminSocketParser.h"

#include <charconv>
#include <optional>
#include <type_traits>

namespace {

constexpr std::string_view kHeader = "# Quarrow server accounts";

void AppendNumbers(std::string& out, std::initializer_list<int> values)
{
    // Gathered first: a folder's ten rights go in as one append.
    char text[12 * 10];
    char* end = text;
    bool first = true;
    for (const int value : values) {
        if (text + sizeof text - end < 12) {
            out.append(text, end);
            end = text;
        }
        if (!first) {
            *end++ = ' ';
        }
        first = false;
        end = std::to_chars(end, text + sizeof text, value).ptr;
    }
    out.append(text, end);
}

void AppendTexts(std::string& out, const std::vector<std::string>& texts)
{
    bool first = true;
    for (const std::string& text : texts) {
        if (!first) {
            out += ' ';
        }
        first = false;
        AppendQuoted(out, text);
    }
}

// One "key = values" line of numbers.
void AppendNumbersLine(std::string& out, std::string_view key, std::initializer_list<int> values)
{
    out += key;
    out += " = ";
    AppendNumbers(out, values);
    out += '\n';
}

void AppendTextLine(std::string& out, std::string_view key, std::string_view text)
{
    out += key;
    out += " = ";
    AppendQuoted(out, text);
    out += '\n';
}

void AppendTextsLine(std::string& out, std::string_view key, const std::vector<std::string>& texts)
{
    out += key;
    out += " = ";
    AppendTexts(out, texts);
    out += '\n';
}

void WriteRecordFields(std::string& out, const t_group& record)
{
    AppendTextLine(out, "description", record.description);
    AppendNumbersLine(out, "ignoreServerUserLimit", {record.ignoreServerUserLimit});
    AppendNumbersLine(out, "maxConnections", {record.maxConnections});
    AppendNumbersLine(out, "maxConnectionsPerAddress", {record.maxConnectionsPerAddress});
    AppendNumbersLine(out, "accessEnabled", {record.accessEnabled});
    AppendNumbersLine(out, "requireTls", {record.requireTls});
    out += "# speed values: download, then upload; modes 0 as the group, 1 none, 2 fixed, 3 by rules\n";
    AppendNumbersLine(out, "speedLimitMode", {record.speedLimitMode[0], record.speedLimitMode[1]});
    AppendNumbersLine(out, "fixedSpeedLimit", {record.fixedSpeedLimit[0], record.fixedSpeedLimit[1]});
    AppendNumbersLine(out, "ignoreServerSpeedLimit",
                      {record.ignoreServerSpeedLimit[0], record.ignoreServerSpeedLimit[1]});
    AppendTextsLine(out, "allowedAddresses", record.allowedAddresses);
    AppendTextsLine(out, "deniedAddresses", record.deniedAddresses);
    for (int direction = 0; direction < 2; ++direction) {
        for (const CSpeedLimit& rule : record.speedLimitRules[direction]) {
            std::uint8_t wire[CSpeedLimit::kEncodedSize];
            rule.Encode(wire);
            out += direction == 0 ? "downloadRule = " : "uploadRule = ";
            out += ToHex(wire, sizeof wire);
            out += "  # ";
            out += FormatRuleLine(rule);
            out += '\n';
        }
    }
    for (const t_sharedfolder& folder : record.folders) {
        out += "# folder: path, rights (read write delete append mkdir rmdir list subdirs home autocreate), "
               "aliases\nfolder = ";
        AppendQuoted(out, folder.path);
        out += ' ';
        AppendNumbers(out, {folder.readFiles, folder.writeFiles, folder.deleteFiles, folder.appendFiles,
                            folder.createDirs, folder.deleteDirs, folder.listDirs, folder.includeSubdirs,
                            folder.isHome, folder.autoCreate});
        if (!folder.aliases.empty()) {
            out += ' ';
            AppendTexts(out, folder.aliases);
        }
        out += '\n';
    }
}

void AppendGroupText(std::string& out, const t_group& group)
{
    out += "[group ";
    AppendQuoted(out, group.groupName);
    out += "]\n";
    WriteRecordFields(out, group);
}

void AppendUserText(std::string& out, const t_user& user)
{
    out += "[user ";
    AppendQuoted(out, user.userName);
    out += "]\n";
    AppendTextLine(out, "group", user.groupName);
    out += "# the MD5 of the password in hexadecimal, as the server keeps it; empty for none\n";
    AppendTextLine(out, "password", user.password);
    WriteRecordFields(out, user);
}

void AppendHeader(std::string& out, std::string_view origin)
{
    out += kHeader;
    if (!origin.empty()) {
        out += " from ";
        out += origin;
    }
    out += "\n# Written by quarrow-admin; \"quarrow-admin accounts import FILE\" sends them back whole.\n"
           "# Texts are quoted; \\\\ \\\" \\r \\n \\t and \\xHH stand for those bytes. Tri-state values:\n"
           "# 0 no, 1 yes, 2 as the group. A rule is its 13-byte wire form in hexadecimal.\n";
}

// Bytes a list of texts takes in the block: each behind its 16-bit count.
std::size_t WireBytes(const std::vector<std::string>& texts)
{
    std::size_t bytes = 0;
    for (const std::string& text : texts) {
        bytes += 2 + text.size();
    }
    return bytes;
}

// Reads the fields of records and keeps the bytes they would take in the block, so that a file
// holding more than one block can carry is refused at the line that passes the limit, before
// it costs more memory or time.
class CRecordReader
{
public:
    explicit CRecordReader(std::string& error) : m_error(error) {}

    void At(int lineNumber) { m_lineNumber = lineNumber; }

    // One field line into the record; false with the reason in the error.
    bool Read(const t_formline& line, t_group& record)
    {
        const std::string& key = line.key;
        const auto& v = line.values;
        if (key == "description") {
            return OneText(v, record.description);
        }
        if (key == "ignoreServerUserLimit") {
            return NumbersInto(v, {&record.ignoreServerUserLimit});
        }
        if (key == "maxConnections") {
            return NumbersInto(v, {&record.maxConnections});
        }
        if (key == "maxConnectionsPerAddress") {
            return NumbersInto(v, {&record.maxConnectionsPerAddress});
        }
        if (key == "accessEnabled") {
            return NumbersInto(v, {&record.accessEnabled});
        }
        if (key == "requireTls") {
            return NumbersInto(v, {&record.requireTls});
        }
        if (key == "speedLimitMode") {
            return NumbersInto(v, {&record.speedLimitMode[0], &record.speedLimitMode[1]});
        }
        if (key == "fixedSpeedLimit") {
            return NumbersInto(v, {&record.fixedSpeedLimit[0], &record.fixedSpeedLimit[1]});
        }
        if (key == "ignoreServerSpeedLimit") {
            return NumbersInto(v, {&record.ignoreServerSpeedLimit[0], &record.ignoreServerSpeedLimit[1]});
        }
        if (key == "allowedAddresses" || key == "deniedAddresses") {
            return TextsInto(v, key == "allowedAddresses" ? record.allowedAddresses : record.deniedAddresses);
        }
        if (key == "downloadRule" || key == "uploadRule") {
            return RuleInto(v, record.speedLimitRules[key == "downloadRule" ? 0 : 1]);
        }
        if (key == "folder") {
            return FolderInto(v, record.folders);
        }
        return Fail(CliText("未知的字段 \"%1\"", {key}));
    }

    // A new record of this name, or false when the block would hold too many of its kind.
    template <typename Record>
    bool StartRecord(std::vector<Record>& records, const char* kind, std::string name)
    {
        if (!FitsWireCount(records.size() + 1)) {
            const std::string most = std::to_string(wire::kMaxCount);
            return Fail(kind == std::string_view("user")
                            ? CliText("用户多于 %1 个: 一个数据块放不下更多", {most})
                            : CliText("组多于 %1 个: 一个数据块放不下更多", {most}));
        }
        if (!Text(name) || !Grow(2 + name.size())) {
            return false;
        }
        records.emplace_back();
        if constexpr (std::is_same_v<Record, t_user>) {
            records.back().userName = std::move(name);
        } else {
            records.back().groupName = std::move(name);
        }
        return true;
    }

    bool Fail(const std::string& reason)
    {
        m_error = m_lineNumber > 0 ? CliText("第 %1 行: %2", {std::to_string(m_lineNumber), reason}) : reason;
        return false;
    }

    bool OneText(const std::vector<t_formvalue>& v, std::string& out)
    {
        if (v.size() != 1 || !v[0].quoted) {
            return Fail(CliText("应为一个带引号的文本"));
        }
        if (!Text(v[0].text) || !Grow(v[0].text.size(), out.size())) {
            return false;
        }
        out = v[0].text;
        return true;
    }

private:
    bool Text(const std::string& text)
    {
        return FitsWireText(text) ||
               Fail(CliText("文本超过 %1 字节: 一个数据块放不下更多", {std::to_string(wire::kMaxCount)}));
    }

    bool Count(std::size_t count)
    {
        return FitsWireCount(count) ||
               Fail(CliText("列表多于 %1 项: 一个数据块放不下更多", {std::to_string(wire::kMaxCount)}));
    }

    // The block grows by `added` bytes in place of `removed`.
    bool Grow(std::size_t added, std::size_t removed = 0)
    {
        m_blockBytes = m_blockBytes + added - removed;
        return m_blockBytes <= CAdminSocketParser::kMaxPayload ||
               Fail(CliText("帐户超过一个数据块的 %1 字节",
                            {std::to_string(CAdminSocketParser::kMaxPayload)}));
    }

    bool NumbersInto(const std::vector<t_formvalue>& v, std::initializer_list<int*> targets)
    {
        if (v.size() != targets.size()) {
            return Fail(CliText("应为 %1 个数字", {std::to_string(targets.size())}));
        }
        auto value = v.begin();
        for (int* target : targets) {
            const auto number = FormNumber(*value++);
            if (!number || *number < INT32_MIN || *number > INT32_MAX) {
                return Fail(CliText("应为一个 32 位的数字"));
            }
            *target = static_cast<int>(*number);
        }
        return true;
    }

    bool TextsInto(const std::vector<t_formvalue>& v, std::vector<std::string>& out)
    {
        if (!Count(v.size())) {
            return false;
        }
        std::vector<std::string> texts;
        texts.reserve(v.size());
        for (const t_formvalue& value : v) {
            if (!value.quoted) {
                return Fail(CliText("应为带引号的文本"));
            }
            if (!Text(value.text)) {
                return false;
            }
            texts.push_back(value.text);
        }
        if (!Grow(WireBytes(texts), WireBytes(out))) {
            return false;
        }
        out = std::move(texts);
        return true;
    }

    bool RuleInto(const std::vector<t_formvalue>& v, std::vector<CSpeedLimit>& rules)
    {
        const auto bytes = v.size() == 1 ? FromHex(v[0].text) : std::nullopt;
        CSpeedLimit rule;
        if (!bytes || bytes->size() != CSpeedLimit::kEncodedSize ||
            rule.Decode(bytes->data(), bytes->size()) == nullptr) {
            return Fail(CliText("规则应为其 13 字节传输形式的十六进制"));
        }
        if (!Count(rules.size() + 1) || !Grow(CSpeedLimit::kEncodedSize)) {
            return false;
        }
        rules.push_back(rule);
        return true;
    }

    bool FolderInto(const std::vector<t_formvalue>& v, std::vector<t_sharedfolder>& folders)
    {
        constexpr std::size_t kRights = 10;
        if (v.size() < 1 + kRights || !v[0].quoted) {
            return Fail(CliText("应为 folder = \"PATH\" 和十个权限"));
        }
        if (!Count(folders.size() + 1) || !Count(v.size() - 1 - kRights) || !Text(v[0].text)) {
            return false;
        }
        t_sharedfolder folder;
        folder.path = v[0].text;
        int* rights[kRights] = {&folder.readFiles,   &folder.writeFiles,     &folder.deleteFiles,
                                &folder.appendFiles, &folder.createDirs,     &folder.deleteDirs,
                                &folder.listDirs,    &folder.includeSubdirs, &folder.isHome,
                                &folder.autoCreate};
        for (std::size_t i = 0; i < kRights; ++i) {
            const auto number = FormNumber(v[1 + i]);
            if (!number || *number < INT32_MIN || *number > INT32_MAX) {
                return Fail(CliText("文件夹的权限应为数字"));
            }
            *rights[i] = static_cast<int>(*number);
        }
        for (std::size_t i = 1 + kRights; i < v.size(); ++i) {
            if (!v[i].quoted) {
                return Fail(CliText("别名应为带引号的文本"));
            }
            if (!Text(v[i].text)) {
                return false;
            }
            folder.aliases.push_back(v[i].text);
        }
        if (!Grow(2 + folder.path.size() + WireBytes(folder.aliases))) {
            return false;
        }
        folders.push_back(std::move(folder));
        return true;
    }

    std::string& m_error;
    int m_lineNumber = 0;
    std::size_t m_blockBytes = 0; // at least what the records read so far take in the block
};

} // namespace

std::string WriteGroupText(const t_group& group)
{
    std::string out;
    AppendGroupText(out, group);
    return out;
}

std::string WriteUserText(const t_user& user)
{
    std::string out;
    AppendUserText(out, user);
    return out;
}

std::string WriteAccountsText(const std::vector<t_group>& groups, const std::vector<t_user>& users,
                              std::string_view origin)
{
    std::string out;
    AppendHeader(out, origin);
    for (const t_group& group : groups) {
        out += '\n';
        AppendGroupText(out, group);
    }
    for (const t_user& user : users) {
        out += '\n';
        AppendUserText(out, user);
    }
    return out;
}

AccountsTextResult WriteAccountsTextFromBlock(const std::uint8_t* block, std::size_t length,
                                              std::string_view origin,
                                              const std::function<bool(std::string_view)>& write)
{
    std::string piece;
    piece.reserve(kAccountsTextPiece + 4096);
    AppendHeader(piece, origin);
    bool written = true;
    const auto flushFull = [&] {
        if (piece.size() >= kAccountsTextPiece) {
            written = write(piece);
            piece.clear();
        }
        return written;
    };
    const bool read = ForEachAccountRecord(
        block, length,
        [&](const t_group& group) {
            piece += '\n';
            AppendGroupText(piece, group);
            return flushFull();
        },
        [&](const t_user& user) {
            piece += '\n';
            AppendUserText(piece, user);
            return flushFull();
        });
    if (!written) {
        return AccountsTextResult::WriteFailed;
    }
    if (!read) {
        return AccountsTextResult::BadBlock;
    }
    return write(piece) ? AccountsTextResult::Written : AccountsTextResult::WriteFailed;
}

bool ReadAccountsText(std::string_view text, std::vector<t_group>& groups, std::vector<t_user>& users,
                      std::string& error)
{
    if (text.substr(0, kHeader.size()) != kHeader) {
        error = CliText("第 1 行: 不是帐户的导出文件 (它以 \"%1\" 开头)", {kHeader});
        return false;
    }
    std::vector<t_group> newGroups;
    std::vector<t_user> newUsers;
    // The record the fields go to: the last group or user; user is set for a user.
    bool inRecord = false;
    bool inUser = false;
    CRecordReader reader(error);
    const auto onLine = [&](const t_formline& line) {
        reader.At(line.lineNumber);
        if (line.section) {
            if ((line.key != "group" && line.key != "user") || line.values.size() != 1 ||
                !line.values[0].quoted) {
                return reader.Fail(CliText("应为 [group \"NAME\"] 或 [user \"NAME\"]"));
            }
            inRecord = true;
            inUser = line.key == "user";
            return inUser ? reader.StartRecord(newUsers, "user", line.values[0].text)
                          : reader.StartRecord(newGroups, "group", line.values[0].text);
        }
        if (!inRecord) {
            return reader.Fail(CliText("字段在第一个 [group] 或 [user] 之前"));
        }
        if (!inUser) {
            return reader.Read(line, newGroups.back());
        }
        t_user& user = newUsers.back();
        if (line.key == "group" || line.key == "password") {
            return reader.OneText(line.values, line.key == "group" ? user.groupName : user.password);
        }
        return reader.Read(line, user);
    };
    if (!ForEachFormLine(text, onLine, error)) {
        return false;
    }
    groups = std::move(newGroups);
    users = std::move(newUsers);
    return true;
}
