// "Open the settings dialog, visit every page, OK" over generated settings blocks with edge
// values: what comes back is the received block, byte for byte, except for the changes the
// pages are meant to make (named one by one in ExpectedOutcome); a value outside a checked
// range gets its page's prompt and nothing is sent.
//
// QUARROW_PROPERTY_SEED and QUARROW_PROPERTY_ITERATIONS in the environment run other or more
// cases than the fixed default.
#include "accounts/SpeedLimit.h"
#include "local/Options.h"
#include "platform/TextConv.h"
#include "platform/qt/DataExchange.h"
#include "platform/qt/MessageBoxes.h"
#include "settings/AdminInterfaceSettings.h"
#include "settings/AutobanSettings.h"
#include "settings/CompressionSettings.h"
#include "settings/FilterList.h"
#include "settings/PasvSettings.h"
#include "settings/PortList.h"
#include "settings/ServerSettings.h"
#include "settings/SettingNumberText.h"
#include "settings/SettingsBlockBuilder.h"
#include "settings/WelcomeMessage.h"
#include "settings/ui/OptionsDlg.h"
#include "ui/MessageBoxRecorder.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <array>
#include <limits>
#include <optional>
#include <random>
#include <variant>

namespace {

using Value = std::variant<std::string, std::int64_t>;
using Settings = std::array<Value, 61>; // indexed by setting number; 0 unused

struct t_rules
{
    std::vector<std::vector<std::uint8_t>> download;
    std::vector<std::vector<std::uint8_t>> upload;
};

std::vector<std::uint8_t> Block(const Settings& settings, const t_rules& rules)
{
    SettingsBlockBuilder block;
    block.Count(60);
    for (int n = 1; n <= 60; ++n) {
        if (const auto* text = std::get_if<std::string>(&settings[n])) {
            block.Text(*text);
        } else {
            block.Number(std::get<std::int64_t>(settings[n]));
        }
    }
    for (const auto* list : {&rules.download, &rules.upload}) {
        block.Bytes({std::uint8_t(list->size() >> 8), std::uint8_t(list->size())});
        for (const auto& rule : *list) {
            block.Bytes(rule);
        }
    }
    return block.Get();
}

const std::string& Text(const Settings& s, int n)
{
    return std::get<std::string>(s[n]);
}
std::int64_t Number(const Settings& s, int n)
{
    return std::get<std::int64_t>(s[n]);
}

// ---- the generator

class Generator
{
public:
    explicit Generator(std::uint64_t seed) : m_random(seed) {}

    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }
    bool OneIn(int n) { return Below(n) == 0; }
    template <class T> const T& Pick(const std::vector<T>& items)
    {
        return items[static_cast<std::size_t>(Below(static_cast<int>(items.size())))];
    }

    // A number from the edges of every range the settings have, or past them.
    std::int64_t EdgeNumber()
    {
        constexpr std::int64_t k32 = std::int64_t{1} << 32;
        static const std::vector<std::int64_t> pool = {
            std::numeric_limits<std::int64_t>::min(),
            std::numeric_limits<std::int64_t>::max(),
            std::numeric_limits<std::int32_t>::min(),
            std::numeric_limits<std::int32_t>::max(),
            std::int64_t{std::numeric_limits<std::int32_t>::min()} - 1,
            std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1,
            k32 - 1,
            k32,
            k32 + 7,
            -1,
            0,
            1,
            4,
            5,
            8,
            9,
            10,
            50,
            51,
            100,
            999,
            1000,
            12000,
            65535,
            65536,
            1048576,
            1000000000,
            1000000001,
            1234567890,
        };
        return Pick(pool);
    }

    // A number whose low 32 bits (what an edit field shows) lie in [low, high], sometimes with
    // high bits set.
    std::int64_t NumberIn(std::int64_t low, std::int64_t high)
    {
        std::int64_t value = OneIn(3) ? (OneIn(2) ? low : high)
                                      : std::uniform_int_distribution<std::int64_t>(low, high)(m_random);
        if (OneIn(6)) {
            value += (std::int64_t{1} << 32) * (OneIn(2) ? 1 : -3);
        }
        return value;
    }

    // Free text: every line-break form, no-break spaces, tabs, Chinese, bytes that neither
    // UTF-8 nor GBK read, sometimes longer than any field limit.
    std::string FreeText()
    {
        static const std::vector<std::string> pieces = {
            "word",     " ",    "\t", "\r\n",        "\n",           "\r", "\n\r",
            "\xC2\xA0", "中文", "%v", "  trailing ", "\xE2\x80\xA9", "x",  "\xF0\x9F\x98\x80",
        };
        // Neither UTF-8 nor (all of them) GBK: the whole text is then read in GBK.
        static const std::vector<std::string> undecodable = {"\xFF", "\x80", "\xB2 ", "\xD6\xD0\xFF"};
        std::string text;
        const int count = Below(12);
        for (int i = 0; i < count; ++i) {
            text += Pick(pieces);
        }
        if (OneIn(4)) {
            text.insert(static_cast<std::size_t>(Below(static_cast<int>(text.size()) + 1)),
                        Pick(undecodable));
        }
        if (OneIn(8)) {
            text += std::string(static_cast<std::size_t>(32767 + Below(9000)), 'L');
        }
        return text;
    }

    // A list of address filters the IP filter pages accept, in any spacing; many entries at
    // times.
    std::string FilterList(bool star, bool leadingSpace)
    {
        static const std::vector<std::string> entries = {
            "10.0.0.1",      "192.168.*.*",          "10.0.0.1-10.0.0.9",
            "172.16.0.0/12", "/.*\\.example\\.com/", "1?.0.0.1",
        };
        static const std::vector<std::string> separators = {" ", "  ", "\r\n", "\n", "\r", " \r\n ", "\t"};
        std::string text;
        if (leadingSpace && OneIn(3)) {
            text += Pick(separators);
        }
        const int count = OneIn(5) ? 200 + Below(200) : Below(5);
        for (int i = 0; i < count; ++i) {
            if (i > 0) {
                text += Pick(separators);
            }
            text += star && OneIn(10) ? std::string("*") : Pick(entries);
        }
        if (leadingSpace && OneIn(3)) {
            text += Pick(separators);
        }
        return text;
    }

    std::string PortList()
    {
        static const std::vector<std::string> separators = {" ", "  ", "，", " ， "};
        std::string text;
        const int count = Below(5);
        for (int i = 0; i < count; ++i) {
            if (i > 0 || OneIn(4)) {
                text += Pick(separators);
            }
            text += std::to_string(Pick(std::vector<int>{1, 21, 990, 2121, 65535}));
        }
        return text;
    }

    std::vector<std::vector<std::uint8_t>> Rules()
    {
        std::vector<std::vector<std::uint8_t>> rules;
        const int count = OneIn(4) ? 300 + Below(300) : Below(4);
        while (static_cast<int>(rules.size()) < count) {
            CSpeedLimit rule;
            rule.dateEnabled = Below(2);
            rule.date = {2000 + Below(100), 1 + Below(12), 1 + Below(28)};
            rule.fromEnabled = Below(2);
            rule.toEnabled = Below(2);
            rule.fromTime = {Below(24), Below(60), Below(60)};
            rule.toTime = {Below(24), Below(60), Below(60)};
            rule.speed = Pick(std::vector<int>{0, 1, 10, 65535, Below(65536)});
            rule.weekdays = Below(128);
            std::vector<std::uint8_t> bytes(CSpeedLimit::kEncodedSize);
            rule.Encode(bytes.data()); // the rule's own form: re-encoding is tested elsewhere
            rules.push_back(bytes);
        }
        return rules;
    }

private:
    std::mt19937_64 m_random;
};

bool IsFlag(int n)
{
    for (int f : {6, 7, 8, 9, 11, 21, 25, 26, 33, 34, 37, 42, 43, 44, 48, 50, 52, 53, 54, 55}) {
        if (f == n) {
            return true;
        }
    }
    return false;
}

bool IsType(int n)
{
    return n == 12 || n == 23 || n == 27 || n == 28 || n == 57;
}

// Values a server could send. In a valid case every checked value passes its check; otherwise
// one checked value is drawn from the edges and the pages decide.
Settings Generate(Generator& g, bool valid)
{
    Settings s;
    for (int n = 1; n <= 60; ++n) {
        if (IsTextSetting(n)) {
            s[n] = g.FreeText();
        } else if (IsFlag(n)) {
            s[n] = g.OneIn(3) ? g.EdgeNumber() : std::int64_t{g.Below(2)};
        } else if (IsType(n)) {
            s[n] = g.OneIn(4) ? g.EdgeNumber() : std::int64_t{g.Below(3)};
        } else {
            s[n] = g.EdgeNumber();
        }
    }
    s[1] = g.PortList();
    s[2] = g.NumberIn(1, 50);
    s[13] = g.OneIn(8) ? std::string() : "ftp.example.com" + g.FreeText();
    s[32] = g.Pick(std::vector<std::string>{"http://ip.example/", "ip.example/get", "HTTP://ip.example"});
    s[14] = g.NumberIn(1, 30000);
    s[15] = g.NumberIn(30000, 65535);
    s[17] = g.NumberIn(1, 65535);
    s[18] = g.OneIn(3) ? g.FreeText() : std::string();
    s[19] = g.Pick(
        std::vector<std::string>{"", "*", "10.0.0.1\r\n10.0.0.1 127.0.0.1 abc", "10.0.0.1 *", " 10.0.0.2\t"});
    s[20] = g.FilterList(true, true);
    s[29] = g.NumberIn(1, 1000000000) & 0xFFFFFFFF;
    s[30] = g.NumberIn(1, 1000000000) & 0xFFFFFFFF;
    s[35] = g.NumberIn(1, 8);
    s[36] = g.NumberIn(8, 9);
    s[38] = g.OneIn(3) ? std::string() : g.FilterList(false, false);
    s[40] = g.FilterList(true, true);
    s[41] = g.FilterList(true, true);
    s[47] = g.PortList();
    s[56] = g.NumberIn(5, 999);
    s[58] = g.NumberIn(1, 999);
    if (!valid) {
        const int n = g.Pick(std::vector<int>{1, 2, 14, 15, 17, 29, 30, 35, 36, 38, 40, 41, 47, 56, 58});
        if (n == 1 || n == 47) {
            s[n] = g.PortList() + " " + g.Pick(std::vector<std::string>{"0", "65536", "abc", "-21"});
        } else if (n == 38 || n == 40 || n == 41) {
            s[n] = g.FilterList(n != 38, n != 38) +
                   g.Pick(std::vector<std::string>{" 192.168.1", " *", "\r\n300.0.0.1"});
        } else {
            s[n] = g.EdgeNumber();
        }
    }
    return s;
}

// ---- what the pages must make of it

std::int64_t Low32(std::int64_t value)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

std::string Low32Text(const Settings& s, int n)
{
    return SettingNumberText(Number(s, n));
}

struct t_outcome
{
    QString prompt;    // the one prompt that keeps the dialog open, or empty
    Settings settings; // what is sent otherwise
};

// The received texts as the cache holds them: decoded as UTF-8, or else in the local code page.
Settings Decoded(const Settings& received)
{
    Settings s = received;
    for (int n = 1; n <= 60; ++n) {
        if (const auto* text = std::get_if<std::string>(&s[n])) {
            s[n] = ConvFromNetwork(*text);
        }
    }
    return s;
}

// The first page check that fails, in page order, with its prompt; then the range of the two
// speed limits, read when the frame exchanges every page after the checks passed.
QString FirstPrompt(const Settings& s)
{
    if (!NormalisePortList(Text(s, 1))) {
        return QStringLiteral("端口值无效，请输入一个在 1 - 65535 之间的端口。");
    }
    if (Low32(Number(s, 2)) < 1 || Low32(Number(s, 2)) > 50) {
        return QStringLiteral("请输入一个在 1 - 50 之间的线程数!");
    }
    if (FirstInvalidFilterEntry(Text(s, 41)) || FirstInvalidFilterEntry(Text(s, 40))) {
        return QStringLiteral("无效的 IP 地址/IP 段/掩码");
    }
    t_pasvvalues pasv;
    pasv.ipType = Number(s, 12);
    pasv.address = Text(s, 13);
    pasv.url = Text(s, 32);
    pasv.useCustomPorts = Number(s, 33) != 0;
    pasv.minPort = Low32Text(s, 14);
    pasv.maxPort = Low32Text(s, 15);
    switch (CheckPasvValues(pasv)) {
    case PasvCheck::BadAddress:
        return QStringLiteral("请输入一个有效的 IP 地址或主机名称!");
    case PasvCheck::BadUrl:
        return QStringLiteral("请输入 IP 自动探测服务器的完整 URL!");
    case PasvCheck::BadPortRange:
        return QStringLiteral("端口值必须在 1 - 65535 之间。同样，第一个值必须小于或等于第二个值。");
    case PasvCheck::Ok:
        break;
    }
    t_adminvalues admin;
    admin.port = Low32Text(s, 17);
    admin.allowedAddresses = Text(s, 20);
    admin.changePassword = !Text(s, 18).empty(); // ticked, both fields empty
    switch (CheckAdminValues(admin)) {
    case AdminCheck::BadPort:
        return QStringLiteral("管理界面的端口必须在 1 - 65535 之间。");
    case AdminCheck::BadAddress:
        return QStringLiteral("无效的 IP 地址/IP 段/掩码");
    case AdminCheck::PasswordTooShort:
    case AdminCheck::PasswordMismatch:
        return QStringLiteral("unexpected password prompt");
    case AdminCheck::Ok:
        break;
    }
    if (!IsValidCompressionMinLevel(Low32Text(s, 35))) {
        return QStringLiteral("压缩最小等级必须在 1 - 8 之间");
    }
    if (!IsValidCompressionMaxLevel(Low32Text(s, 36))) {
        return QStringLiteral("压缩最大等级必须在 8 - 9 之间");
    }
    if (!IsValidCompressionFilterList(Text(s, 38))) {
        return QStringLiteral("输入的 IP 地址无效(IP 段/掩码)。");
    }
    if (Number(s, 43) != 0 && !ReadPortList(Text(s, 47)).valid) {
        return QStringLiteral("端口值无效，请输入一个在 1 - 65535 之间的端口。");
    }
    switch (CheckAutoban(Number(s, 55) != 0, Low32Text(s, 56), Number(s, 57), Low32Text(s, 58))) {
    case AutobanFault::Attempts:
        return QStringLiteral("登录失败值必须在 5 - 999 之间。");
    case AutobanFault::Hours:
        return QStringLiteral("禁止时间值必须在 1 - 999 之间。");
    case AutobanFault::None:
        break;
    }
    for (int n : {29, 30}) {
        const std::uint32_t limit = static_cast<std::uint32_t>(Number(s, n));
        if (limit < 1 || limit > 1000000000) {
            return CDataExchange::RangePrompt(1, 1000000000);
        }
    }
    return {};
}

// Every change an untouched OK makes, and why.
t_outcome ExpectedOutcome(const Settings& received)
{
    t_outcome outcome;
    Settings s = Decoded(received); // texts: read as UTF-8, else in the local code page
    outcome.prompt = FirstPrompt(s);
    for (int n = 1; n <= 60; ++n) {
        if (IsTextSetting(n)) {
            continue;
        }
        const std::int64_t value = Number(s, n);
        if (IsFlag(n)) {
            s[n] = std::int64_t{value != 0 ? 1 : 0}; // check boxes store 1 or 0
        } else if (n == 29 || n == 30) {
            s[n] = std::int64_t{static_cast<std::uint32_t>(value)}; // exchanged as unsigned 32 bits
        } else if (!IsType(n)) {
            s[n] = Low32(value); // edit fields show and store the low 32 bits, signed
        }
        // types: kept as received, also one no button stands for
    }
    s[1] = NormalisePortList(Text(s, 1)).value_or(std::string()); // ports rewritten ascending
    s[16] = NormaliseWelcomeMessage(Text(s, 16));                 // lines cut, outer empty lines dropped
    s[18] = "*"; // "*" keeps the password; a received one ticks the change box, and with both
    // fields left empty the password stays
    s[19] = NormaliseAdminBindings(Text(s, 19)); // the dotted addresses found, without 127.0.0.1
    s[47] = ReadPortList(Text(s, 47)).ports;     // implicit ports rewritten; with TLS off a bad port
    // and what follows it are dropped
    outcome.settings = s;
    return outcome;
}

QString Differences(const std::vector<std::uint8_t>& actual, const std::vector<std::uint8_t>& expected)
{
    CServerSettings a;
    CServerSettings e;
    if (!a.ParseSettingsBlock(actual.data(), actual.size()) ||
        !e.ParseSettingsBlock(expected.data(), expected.size())) {
        return QStringLiteral("unparsable block");
    }
    QStringList out;
    for (const Setting n : kAllSettings) {
        if (a.GetSettingText(n) != e.GetSettingText(n) || a.GetSettingNumber(n) != e.GetSettingNumber(n)) {
            out << QStringLiteral("%1: '%2'/%3, expected '%4'/%5")
                       .arg(ToNumber(n))
                       .arg(QString::fromStdString(a.GetSettingText(n)).left(80).toHtmlEscaped())
                       .arg(a.GetSettingNumber(n))
                       .arg(QString::fromStdString(e.GetSettingText(n)).left(80).toHtmlEscaped())
                       .arg(e.GetSettingNumber(n));
        }
    }
    if (a.DownloadRules() != e.DownloadRules() || a.UploadRules() != e.UploadRules()) {
        out << QStringLiteral("rules differ");
    }
    if (out.isEmpty()) {
        out << QStringLiteral("bytes differ");
    }
    return out.join(QStringLiteral("; "));
}

std::uint64_t FromEnvironment(const char* name, std::uint64_t fallback)
{
    bool ok = false;
    const std::uint64_t value = qEnvironmentVariable(name).toULongLong(&ok);
    return ok ? value : fallback;
}

} // namespace

// Shows the dialog, brings every page to the front once and presses OK. A dialog that stays
// open is cancelled; `stayedOpen` tells. True when it closed with OK.
bool VisitEveryPageAndOk(COptionsDlg& dialog, bool& stayedOpen)
{
    stayedOpen = false;
    QTimer::singleShot(0, &dialog, [&] {
        for (int page = 0; page < dialog.PageCount(); ++page) {
            dialog.ShowPage(dialog.PageAt(page));
        }
        dialog.findChild<QPushButton*>(QStringLiteral("ok"))->click();
        if (dialog.isVisible()) {
            stayedOpen = true;
            dialog.OnCancel();
        }
    });
    return dialog.Show();
}

class OptionsDlgPropertyTest : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    std::unique_ptr<COptions> m_options;
    QStringList m_prompts;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_options = std::make_unique<COptions>(std::filesystem::path(m_dir.filePath("ui.xml").toStdString()),
                                               std::filesystem::path(m_dir.filePath("key").toStdString()));
    }
    void init() { RecordMessageBoxes(m_prompts); }
    void cleanup() { messageboxes::SetAnswerer(nullptr); }

    // Values real servers hold that an untouched OK once changed or let through.
    void valuesOnceChangedComeBackOrArePrompted_data()
    {
        QTest::addColumn<int>("setting");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("prompt");
        QString welcome;
        for (int line = 0; welcome.size() < 7918; ++line) {
            welcome +=
                QStringLiteral("Line %1 of the welcome message, as long as it needs to be.\r\n").arg(line);
        }
        welcome.truncate(7918);
        QTest::newRow("no-transfer timeout") << 5 << QVariant(12000) << QString();
        QTest::newRow("transfer buffer") << 31 << QVariant(1048576) << QString();
        QTest::newRow("socket buffer") << 49 << QVariant(1234567890) << QString();
        QTest::newRow("log size") << 22 << QVariant(12345678) << QString();
        QTest::newRow("welcome message of 7918 bytes") << 16 << QVariant(welcome.trimmed()) << QString();
        QTest::newRow("block list with a byte neither UTF-8 nor GBK")
            << 41 << QVariant(QByteArray("10.0.0.1\r\n10.0.0.\xB2")) << QString();
        QTest::newRow("bindings with no-break spaces and lone CR")
            << 39 << QVariant(QStringLiteral("10.0.0.1\u00A0\r10.0.0.2\n\r\n*\t")) << QString();
        QTest::newRow("threads 100") << 2 << QVariant(100)
                                     << QStringLiteral("请输入一个在 1 - 50 之间的线程数!");
        QTest::newRow("MODE Z lowest level 10")
            << 35 << QVariant(10) << QStringLiteral("压缩最小等级必须在 1 - 8 之间");
        QTest::newRow("MODE Z highest level 10")
            << 36 << QVariant(10) << QStringLiteral("压缩最大等级必须在 8 - 9 之间");
        QTest::newRow("admin port 70000")
            << 17 << QVariant(70000) << QStringLiteral("管理界面的端口必须在 1 - 65535 之间。");
        QTest::newRow("speed limit 0") << 29 << QVariant(0) << CDataExchange::RangePrompt(1, 1000000000);
    }
    void valuesOnceChangedComeBackOrArePrompted()
    {
        QFETCH(int, setting);
        QFETCH(QVariant, value);
        QFETCH(QString, prompt);
        Settings received;
        for (int n = 1; n <= 60; ++n) {
            received[n] = IsTextSetting(n) ? Value(std::string()) : Value(std::int64_t{0});
        }
        received[1] = std::string("21");
        received[2] = std::int64_t{2};
        received[17] = std::int64_t{14147};
        received[29] = received[30] = std::int64_t{100};
        received[35] = std::int64_t{1};
        received[36] = std::int64_t{9};
        received[47] = std::string("990");
        if (IsTextSetting(setting)) {
            received[setting] = value.typeId() == QMetaType::QByteArray ? value.toByteArray().toStdString()
                                                                        : value.toString().toStdString();
        } else {
            received[setting] = std::int64_t{value.toLongLong()};
        }
        const std::vector<std::uint8_t> block = Block(received, {});
        COptionsDlg dialog(*m_options, false);
        QVERIFY(dialog.ParseSettingsBlock(block.data(), block.size()));
        bool stayedOpen = false;
        const bool confirmed = VisitEveryPageAndOk(dialog, stayedOpen);
        if (!prompt.isEmpty()) {
            QVERIFY(!confirmed && stayedOpen);
            QCOMPARE(m_prompts, QStringList{prompt});
            return;
        }
        QVERIFY2(confirmed, qPrintable(m_prompts.join(QStringLiteral(" | "))));
        const std::vector<std::uint8_t> wanted = Block(ExpectedOutcome(received).settings, {});
        const std::vector<std::uint8_t> sent = dialog.BuildSettingsBlock().value();
        QVERIFY2(sent == wanted, qPrintable(Differences(sent, wanted)));
        if (setting != 41) { // the one byte no code page reads becomes its default character
            CServerSettings back;
            QVERIFY(back.ParseSettingsBlock(sent.data(), sent.size()));
            QCOMPARE(
                IsTextSetting(setting)
                    ? QVariant(QString::fromStdString(back.GetSettingText(static_cast<Setting>(setting))))
                    : QVariant(qlonglong{back.GetSettingNumber(static_cast<Setting>(setting))}),
                IsTextSetting(setting) ? QVariant(value.toString()) : QVariant(value.toLongLong()));
        }
    }

    void untouchedOkSendsBackWhatCameExceptWhatThePagesMustChange()
    {
        const std::uint64_t seed = FromEnvironment("QUARROW_PROPERTY_SEED", 20261220);
        const std::uint64_t iterations = FromEnvironment("QUARROW_PROPERTY_ITERATIONS", 12);
        Generator g(seed);
        int refused = 0;
        for (std::uint64_t i = 0; i < iterations; ++i) {
            const Settings received = Generate(g, !g.OneIn(3));
            t_rules rules{g.Rules(), g.Rules()};
            const std::vector<std::uint8_t> block = Block(received, rules);
            const t_outcome expected = ExpectedOutcome(received);
            const QString where = QStringLiteral("seed %1, case %2").arg(seed).arg(i);

            m_prompts.clear();
            COptionsDlg dialog(*m_options, false);
            QVERIFY2(dialog.ParseSettingsBlock(block.data(), block.size()), qPrintable(where));
            bool stayedOpen = false;
            const bool confirmed = VisitEveryPageAndOk(dialog, stayedOpen);
            if (!expected.prompt.isEmpty()) {
                ++refused;
                QVERIFY2(!confirmed && stayedOpen, qPrintable(where));
                QCOMPARE(m_prompts, QStringList{expected.prompt});
                continue;
            }
            QVERIFY2(confirmed,
                     qPrintable(where + QStringLiteral(": ") + m_prompts.join(QStringLiteral(" | "))));
            const std::optional<std::vector<std::uint8_t>> sent = dialog.BuildSettingsBlock();
            QVERIFY2(sent, qPrintable(where));
            const std::vector<std::uint8_t> wanted = Block(expected.settings, rules);
            QVERIFY2(*sent == wanted, qPrintable(where + QStringLiteral(": ") + Differences(*sent, wanted)));
        }
        // Both kinds of case ran.
        QVERIFY(refused > 0 || iterations < 4);
        QVERIFY(refused < static_cast<int>(iterations) || iterations < 4);
    }
};

QTEST_MAIN(OptionsDlgPropertyTest)
#include "optionsdlg_property_test.moc"
