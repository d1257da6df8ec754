/*
 * Keeps the interface settings in memory and in an XML file, which is read at the first access and
 * rewritten at each change. Setters update the cached value and pass it to WriteItem, which saves
 * at once or, within a batch, at the end of the outermost one; SaveItems then patches the file as
 * it is on disk. The password takes a path of its own: held as a secret, sealed in the file first,
 * and replaced there by a marker once the password store confirms it. An object made for one
 * server keeps its connection items to itself and forwards the others to the shared options.
 */
#include "local/Options.h"

#include "local/OptionsFileIo.h"
#include "local/OptionsLocation.h"
#include "platform/Secret.h"
#include "platform/TextConv.h"
#include "platform/Translate.h"
#include "protocol/AdminProtocol.h"

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <tinyxml2.h>

namespace {

bool parse(tinyxml2::XMLDocument& doc, const std::string& bytes)
{
    // The document keeps the parse error, which DamageText reads afterwards.
    return doc.Parse(bytes.data(), bytes.size()) == tinyxml2::XML_SUCCESS;
}

// Kinds of save failure beside the errno values.
constexpr int kUnreadable = -1;
constexpr int kUnprintable = -2;

std::string ErrorText(int error)
{
    return std::generic_category().message(error);
}

// Why a document did not parse, in the user's words.
std::string DamageText(const tinyxml2::XMLDocument& doc)
{
    switch (doc.ErrorID()) {
    case tinyxml2::XML_ERROR_EMPTY_DOCUMENT:
        return Translate("Options", "文件为空");
    case tinyxml2::XML_ELEMENT_DEPTH_EXCEEDED:
        return Translate("Options", "元素嵌套过深");
    default:
        return Translate("Options", "不是有效的 XML，可能已被截断");
    }
}

std::string TooLargeText()
{
    return FillText(Translate("Options", "文件过大，超过 %1 KB"),
                    {std::to_string(kMaxOptionsFileBytes / 1024)});
}

} // namespace

// Files can still be moved after the paths are set, because nothing is read before the first
// EnsureRead. No reporter is set yet either, so these messages wait in m_unreported.
COptions::COptions() : COptions(DefaultOptionsFile(), DefaultPasswordKeyFile())
{
    if (!UsesDefaultOptionsFiles()) {
        return;
    }
    for (const t_movedfile& file : MoveEarlierOptionsFiles(EarlierConfigDirectory(), UserConfigDirectory())) {
        Report(
            FillText(Translate("Options", "已将 \"%1\" 移到 \"%2\""), {file.from.string(), file.to.string()}),
            LogLineType::Information);
    }
}

COptions::COptions(std::filesystem::path settingsFile, std::filesystem::path keyFile)
    : m_settingsFile(std::move(settingsFile)), m_cipher(std::move(keyFile))
{}

// Marking it as read keeps EnsureRead away from the empty path, and m_inMemory makes the save
// functions return without writing. Option indices start at 1, hence the slot at index - 1.
std::unique_ptr<COptions> COptions::InMemory(const std::string& address, int port, CSecret password)
{
    auto options = std::make_unique<COptions>(std::filesystem::path(), std::filesystem::path());
    options->m_inMemory = true;
    options->m_read = true;
    options->m_values[LastServerAddress - 1] = {true, OptionKind::Text, address, 0};
    options->m_values[LastServerPort - 1] = {true, OptionKind::Number, {}, port};
    options->m_values[AlwaysUseLastServer - 1] = {true, OptionKind::Number, {}, 1};
    options->m_password = std::move(password);
    return options;
}

// Keeps a bare pointer to `shared`, which must outlive the result. The sorting is copied once:
// later changes here stay here and do not reach the shared options.
std::unique_ptr<COptions> COptions::ForServer(COptions& shared, const t_serverlogin& server)
{
    auto options = InMemory(server.address, server.port, CSecret(server.password));
    options->m_shared = &shared;
    options->m_values[LastServerViaSsh - 1] = {true, OptionKind::Number, {}, server.ssh.empty() ? 0 : 1};
    options->m_values[LastServerSshTarget - 1] = {true, OptionKind::Text, server.ssh, 0};
    options->m_values[LastServerSshIdentity - 1] = {true, OptionKind::Text, server.sshIdentity, 0};
    options->m_values[UserSorting - 1] = {true, OptionKind::Number, {}, shared.GetOptionNumber(UserSorting)};
    return options;
}

// Decides which items an object with m_shared answers from its own values. An item missing here
// would be read from, and written to, the shared settings.
bool COptions::IsServerItem(int index)
{
    switch (index) {
    case LastServerAddress:
    case LastServerPort:
    case LastServerPassword:
    case AlwaysUseLastServer:
    case LastServerViaSsh:
    case LastServerSshTarget:
    case LastServerSshIdentity:
    case UserSorting:
        return true;
    default:
        return false;
    }
}

void COptions::SetReporter(OptionsReporter reporter)
{
    m_reporter = std::move(reporter);
    if (!m_reporter) {
        return;
    }
    // The held messages are taken out before they are delivered, in their old order, so a reporter
    // that causes another report does not disturb the loop.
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

// The wipe happens here and not in ReadFile, because the stack that held the password is free only
// after that function has returned.
void COptions::EnsureRead()
{
    if (!m_read) {
        ReadFile();
        WipeStackBelow(); // the opened password passed through the frames below
    }
}

bool COptions::CreateEmptyFile()
{
    tinyxml2::XMLDocument doc;
    doc.InsertEndChild(doc.NewElement(kOptionsRootElement));
    return SaveDocument(doc);
}

bool COptions::SaveDocument(tinyxml2::XMLDocument& doc)
{
    if (m_inMemory) {
        return false;
    }
    // Printed in full before the disk is touched, so a document that cannot be printed leaves the
    // old file as it was.
    const auto printed = PrintOptionsDocument(doc);
    int error = 0;
    if (!printed) {
        ReportSaveFailure(kUnprintable, Translate("Options", "设置无法写成可再次读取的 XML"));
        return false;
    }
    if (!MakePrivateDirectories(m_settingsFile.parent_path(), &error) ||
        !WriteFileAtomically(m_settingsFile, *printed, &error)) {
        ReportSaveFailure(error, ErrorText(error));
        return false;
    }
    // A later failure is worth saying again.
    m_reportedFailures.clear();
    return true;
}

// Says each kind of failure once until a save succeeds. Errno values are positive and the two
// constants negative, so they share one set without clashing.
void COptions::ReportSaveFailure(int kind, const std::string& reason)
{
    if (!m_reportedFailures.insert(kind).second) {
        return;
    }
    Report(FillText(Translate("Options", "错误: 无法保存界面设置文件 \"%1\": %2"),
                    {m_settingsFile.string(), reason}),
           LogLineType::Error);
}

void COptions::ReadFile()
{
    // Marked first, so that a file that fails to read is not retried on every access.
    m_read = true;
    m_values = OptionValues();
    m_password = CSecret();
    // Saves that a kill -9 cut short may have left a named copy (holding the sealed password).
    RemoveStaleTemporaries(m_settingsFile);
    RemoveStaleTemporaries(m_cipher.KeyFile());
    int error = 0;
    const auto bytes = ReadWholeFile(m_settingsFile, &error, kMaxOptionsFileBytes);
    if (!bytes) {
        // A missing file is created and an oversized one moved aside. After any other error, such
        // as a denied permission, the file stays where it is, since its content may be good, and
        // the run goes on with default values.
        if (error == ENOENT) {
            CreateEmptyFile();
        } else if (error == EFBIG) {
            KeepDamagedFileAside(TooLargeText());
        } else if (m_reportedFailures.insert(error).second) {
            // Saves that fail for the same reason are not said again.
            Report(FillText(Translate("Options", "错误: 无法读取界面设置文件 \"%1\": %2"),
                            {m_settingsFile.string(), ErrorText(error)}),
                   LogLineType::Error);
        }
        return;
    }
    tinyxml2::XMLDocument doc;
    const bool parsed = parse(doc, *bytes);
    // ReadOptionItems runs only on a parsed document, so `parsed` tells afterwards which of the
    // two failed and which reason to give.
    if (!parsed || !ReadOptionItems(doc, m_values)) {
        KeepDamagedFileAside(parsed ? Translate("Options", "缺少 QuarrowServer 根元素") : DamageText(doc));
        return;
    }
    for (int index = 1; index <= kOptionCount; ++index) {
        t_optionvalue& value = m_values[index - 1];
        if (!value.loaded || value.kind != OptionKind::Text) {
            continue;
        }
        if (index == LastServerPassword && value.text == kPasswordInStoreMarker) {
            // Fetched from the store when it is first asked for (a store may prompt).
            m_passwordInStore = true;
            value.text.clear();
            continue;
        }
        // The item has three forms: the store's marker, handled above, a sealed text known by its
        // prefix, and clear text. The form is noted before the text is wiped.
        if (index == LastServerPassword) {
            m_passwordSealed = value.text.starts_with(kSealedPasswordPrefix);
            m_passwordInClearText = !value.text.empty() && !m_passwordSealed;
            std::string clear = m_cipher.Unprotect(value.text);
            WipeString(value.text);
            // Sealed text that opens to nothing means the key did not fit or could not be read.
            // The flag is dropped so that the getters do not report the password as kept in the
            // file.
            if (m_passwordSealed && clear.empty()) {
                m_passwordSealed = false;
                ReportUnopenedPassword();
            }
            // The readable copy is wiped as soon as the converted one exists.
            std::string converted = ConvFromNetwork(clear);
            WipeString(clear);
            m_password = CSecret::Take(converted);
            continue;
        }
        // Files of earlier versions may hold text in the local code page.
        value.text = ConvFromNetwork(value.text);
    }
    if (m_passwordInClearText) {
        SealClearTextPassword();
    }
}

void COptions::SealClearTextPassword()
{
    // Not left readable in the file for the rest of the run, nor after a crash.
    const std::string sealed = SealedPasswordItem(m_password.View());
    // If sealing failed, this writes an empty item: the clear text leaves the file all the same,
    // and the password lasts in memory for this run.
    WriteItem(LastServerPassword, OptionKind::Text, sealed);
    m_passwordInClearText = false;
    m_passwordSealed = !sealed.empty();
    if (m_passwordSealed) {
        // Counts as the one message about the password's place, so the getters add no second one.
        m_passwordPlaceReported = true;
        Report(FillText(Translate("Options", "设置文件中的管理密码原为明文，现已加密保存 (密钥文件 \"%1\")"),
                        {m_cipher.KeyFile().string()}),
               LogLineType::Information);
    }
}

void COptions::KeepDamagedFileAside(const std::string& why)
{
    // What the user sets from now on must be saved, and the damaged file may still be worth
    // reading by hand: it moves aside and a fresh file takes its place.
    const std::string head =
        FillText(Translate("Options", "界面设置文件 \"%1\" 无法读取 (%2)"), {m_settingsFile.string(), why});
    int error = 0;
    const auto aside = MoveFileAside(m_settingsFile, &error);
    // Without a move no fresh file is made, because that would overwrite the damaged one. Later
    // saves meet the same file and are refused in SaveItems if it does not parse.
    if (!aside) {
        Report(FillText(Translate("Options", "错误: %1，也无法将其移开: %2"), {head, ErrorText(error)}),
               LogLineType::Error);
        return;
    }
    Report(FillText(Translate("Options", "%1，已将其另存为 \"%2\" 并开始新的设置文件。"),
                    {head, aside->string()}),
           LogLineType::Error);
    CreateEmptyFile();
}

// Fills an item the file did not hold with its default on first use: the default address, the
// default port, otherwise an empty text or 0. This changes the cache only; the file gets the item
// when it is set.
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
    if (m_shared != nullptr && !IsServerItem(index)) {
        return m_shared->GetOptionText(index);
    }
    EnsureRead();
    if (index == LastServerPassword && m_passwordSealed) {
        ReportPasswordInFile({});
    }
    // The password's slot in m_values is kept blank, so its text comes from m_password. While it
    // is still in the store this does not fetch it: FetchPassword has to finish first.
    return index == LastServerPassword ? std::string(m_password.View()) : CachedValue(index).text;
}

CSecret COptions::GetPassword()
{
    EnsureRead();
    if (m_passwordSealed) {
        ReportPasswordInFile({});
    }
    return m_password;
}

std::int64_t COptions::GetOptionNumber(int index)
{
    if (!IsOptionIndex(index)) {
        return 0;
    }
    if (m_shared != nullptr && !IsServerItem(index)) {
        return m_shared->GetOptionNumber(index);
    }
    EnsureRead();
    return CachedValue(index).number;
}

void COptions::SetOptionText(int index, std::string_view text)
{
    if (!IsOptionIndex(index)) {
        return;
    }
    if (m_shared != nullptr && !IsServerItem(index)) {
        m_shared->SetOptionText(index, text);
        return;
    }
    EnsureRead();
    // The slot is marked as loaded but left blank for the password, so that no ordinary string in
    // the cache holds it.
    m_values[index - 1] = {true, OptionKind::Text, index == LastServerPassword ? "" : std::string(text), 0};
    if (m_inMemory) {
        if (index == LastServerPassword) {
            m_password = CSecret(text);
        }
        return;
    }
    if (index != LastServerPassword) {
        WriteItem(index, OptionKind::Text, std::string(text));
        return;
    }
    m_password = CSecret(text);
    // Makes answers still under way harmless: a pending read finds m_passwordInStore false and is
    // ignored, and a pending write finds a newer generation. The flags describe what was read from
    // the file, which no longer applies.
    m_passwordInStore = m_passwordSealed = m_passwordInClearText = false;
    ++m_passwordGeneration;
    if (text.empty()) {
        // Nothing to keep, anywhere.
        if (m_store && m_storeAnswers) {
            m_store->Remove(PasswordStoreKey());
        }
        WriteItem(index, OptionKind::Text, std::string());
        return;
    }
    // Sealed in the file first: the store may take its time, or the program may end before it
    // answers.
    const std::string sealed = SealedPasswordItem(text);
    WriteItem(index, OptionKind::Text, sealed);
    // An empty `sealed` gets no message about its place, since nothing was kept in the file and
    // SealedPasswordItem reports that failure itself.
    if (m_store && m_storeAnswers) {
        StorePassword(m_password.View());
    } else if (!sealed.empty()) {
        ReportPasswordInFile(m_store ? std::string() : Translate("Options", "没有可用的桌面密钥环"));
    }
}

void COptions::SetPasswordStore(std::unique_ptr<CPasswordStore> store)
{
    m_store = std::move(store);
    m_storeAnswers = true;
}

std::string COptions::PasswordStoreKey() const
{
    // One password per settings file.
    std::error_code error;
    // Different spellings of one path give the same key: in /srv, "conf/../options.xml" becomes
    // "/srv/options.xml". This works on the text alone, so symbolic links are not followed. If no
    // absolute path can be had, the path is used as given.
    const auto absolute = std::filesystem::absolute(m_settingsFile, error);
    return (error ? m_settingsFile : absolute).lexically_normal().string();
}

// `ready` may run before this returns: at once when the password is not in the store, or when
// there is no store to ask. It also runs after a failed fetch, so callers must not take it as a
// sign that a password was found.
void COptions::FetchPassword(std::function<void()> ready)
{
    EnsureRead();
    if (!m_passwordInStore) {
        ready();
        return;
    }
    m_whenPasswordReady.push_back(std::move(ready));
    if (!m_store) {
        OnStoredPasswordRead({t_storedpassword::Outcome::NoAnswer, {}, {}});
        return;
    }
    // Only the first caller starts a read; those who come while it runs wait in the list for the
    // same answer.
    if (!std::exchange(m_fetching, true)) {
        m_store->Read(PasswordStoreKey(),
                      [this](const t_storedpassword& answer) { OnStoredPasswordRead(answer); });
    }
}

void COptions::OnStoredPasswordRead(const t_storedpassword& answer)
{
    m_fetching = false;
    // A password saved in the meantime stands.
    if (std::exchange(m_passwordInStore, false)) {
        const std::string retype = Translate("Options", "，请在连接时重新输入管理密码");
        if (!m_store) {
            Report(Translate("Options", "错误: 保存的管理密码在桌面密钥环中，但现在无法使用密钥环") + retype,
                   LogLineType::Error);
        } else if (answer.outcome == t_storedpassword::Outcome::Found) {
            m_password = CSecret(answer.password);
            ReportPasswordInStore();
        } else if (answer.outcome == t_storedpassword::Outcome::NotFound) {
            Report(Translate("Options", "错误: 桌面密钥环中没有保存的管理密码") + retype, LogLineType::Error);
        } else {
            // A store that failed is not used for later saves either; they stay sealed in the
            // file. A store that merely has no entry remains in use.
            m_storeAnswers = false;
            Report(FillText(Translate("Options", "错误: 无法从桌面密钥环读取保存的管理密码 (%1)"),
                            {answer.error}) +
                       retype,
                   LogLineType::Error);
        }
    }
    // The list is emptied before the calls, so a callback may call FetchPassword again without
    // changing what is being looped over. By now m_passwordInStore is false, so such a call is
    // answered at once.
    for (const auto& ready : std::exchange(m_whenPasswordReady, {})) {
        ready();
    }
}

void COptions::StorePassword(std::string_view password)
{
    // The number travels with the request to tell this password from a later one when the answer
    // comes.
    const unsigned generation = m_passwordGeneration;
    m_store->Write(PasswordStoreKey(), password, [this, generation](bool stored, const std::string& error) {
        OnPasswordStored(generation, stored, error);
    });
}

void COptions::OnPasswordStored(unsigned generation, bool stored, const std::string& error)
{
    // Tested before the generation: a store that fails even for an outdated password is not asked
    // again.
    if (!stored) {
        // Not asked again this run: each try may wait for a store that does not answer. The
        // password stays sealed in the file.
        m_storeAnswers = false;
        ReportPasswordInFile(FillText(Translate("Options", "桌面密钥环没有保存管理密码 (%1)"),
                                      {error.empty() ? Translate("Options", "未知错误") : error}));
        return;
    }
    // With saves 1 and 2 under way, the answer to 1 stops here. Writing the marker now would
    // replace the sealed copy of password 2 before the store has confirmed it.
    if (generation != m_passwordGeneration) {
        return; // a later save has replaced this password
    }
    // Only now does the sealed copy go. The next start finds the marker and fetches the password
    // from the store.
    WriteItem(LastServerPassword, OptionKind::Text, std::string(kPasswordInStoreMarker));
    ReportPasswordInStore();
}

void COptions::ReportUnopenedPassword()
{
    // Zero means that no system error occurred, so the key or the sealed text itself is to blame.
    const int error = m_cipher.LastError();
    Report(FillText(Translate("Options", "错误: 无法读取设置文件中加密保存的管理密码 (密钥文件 \"%1\": "
                                         "%2)，请在连接时重新输入管理密码"),
                    {m_cipher.KeyFile().string(),
                     error != 0 ? ErrorText(error) : Translate("Options", "密钥不符或密码已损坏")}),
           LogLineType::Error);
}

std::string COptions::SealedPasswordItem(std::string_view password)
{
    // Without a key the password stays in memory for this run only: never in clear text on disk,
    // and no earlier password stays behind to be used next time.
    if (const auto sealed = m_cipher.Protect(password)) {
        return *sealed;
    }
    // Said once per run. The empty result is written by the callers as an empty item, which
    // removes the earlier password.
    if (std::exchange(m_sealFailureReported, true)) {
        return {};
    }
    Report(FillText(Translate("Options", "错误: 无法保存管理密码，因为无法创建密钥文件 \"%1\": %2"),
                    {m_cipher.KeyFile().string(), ErrorText(m_cipher.LastError())}),
           LogLineType::Error);
    return {};
}

void COptions::ReportPasswordInStore()
{
    // Shares its flag with ReportPasswordInFile, so only the first place reported in a run is
    // said, even if the password moves to the store later.
    if (!std::exchange(m_passwordPlaceReported, true)) {
        Report(Translate("Options", "管理密码保存在桌面密钥环中"), LogLineType::Information);
    }
}

void COptions::ReportPasswordInFile(const std::string& whyNotInStore)
{
    if (std::exchange(m_passwordPlaceReported, true)) {
        return;
    }
    const std::string where = FillText(Translate("Options", "加密保存在设置文件中 (密钥文件 \"%1\")"),
                                       {m_cipher.KeyFile().string()});
    // Information, not an error: the sealed file is the way without a store.
    Report(whyNotInStore.empty()
               ? FillText(Translate("Options", "管理密码未保存在桌面密钥环中，而是%1"), {where})
               : FillText(Translate("Options", "%1，管理密码%2"), {whyNotInStore, where}),
           LogLineType::Information);
}

void COptions::SetOptionNumber(int index, std::int64_t value)
{
    if (!IsOptionIndex(index)) {
        return;
    }
    if (m_shared != nullptr && !IsServerItem(index)) {
        m_shared->SetOptionNumber(index, value);
        return;
    }
    EnsureRead();
    m_values[index - 1] = {true, OptionKind::Number, {}, value};
    // Objects held in memory come this way too; SaveItems drops the write for them.
    WriteItem(index, OptionKind::Number, std::to_string(value));
}

// Batches nest by counting. Begin, begin, end leaves the depth at 1 and saves nothing; the second
// end brings it to 0 and saves. The shared options are opened as well, because forwarded setters
// queue their writes there.
void COptions::BeginWrites()
{
    if (m_shared != nullptr) {
        m_shared->BeginWrites();
    }
    ++m_batchDepth;
}

void COptions::EndWrites()
{
    if (m_shared != nullptr) {
        m_shared->EndWrites();
    }
    if (--m_batchDepth > 0 || m_pendingWrites.empty()) {
        return;
    }
    const auto pending = std::exchange(m_pendingWrites, {});
    SaveItems(pending);
}

void COptions::WriteItem(int index, OptionKind kind, const std::string& value)
{
    if (m_batchDepth > 0) {
        // The last value for an item wins and moves to the end: writing item 5, item 7 and item 5
        // again leaves 7 and the second 5.
        const auto same = std::find_if(m_pendingWrites.begin(), m_pendingWrites.end(),
                                       [index](const t_pendingwrite& write) { return write.index == index; });
        if (same != m_pendingWrites.end()) {
            m_pendingWrites.erase(same);
        }
        m_pendingWrites.push_back({index, kind, value});
        return;
    }
    SaveItems({{index, kind, value}});
}

// Reads the file again instead of writing out the cache, so items changed there in the meantime
// survive unless they are among those being saved. A file that cannot be read or parsed is
// reported and left alone, never overwritten. The cache keeps the new values even then.
void COptions::SaveItems(const std::vector<t_pendingwrite>& items)
{
    if (m_inMemory) {
        return;
    }
    int error = 0;
    const auto bytes = ReadWholeFile(m_settingsFile, &error, kMaxOptionsFileBytes);
    tinyxml2::XMLDocument doc;
    if (!bytes && error == ENOENT) {
        // Removed while the program runs, or never made: start it again.
        doc.InsertEndChild(doc.NewElement(kOptionsRootElement));
    } else if (!bytes) {
        ReportSaveFailure(error, error == EFBIG ? TooLargeText() : ErrorText(error));
        return;
    } else if (!parse(doc, *bytes)) {
        ReportSaveFailure(kUnreadable,
                          FillText(Translate("Options", "文件内容无法读取 (%1)"), {DamageText(doc)}));
        return;
    } else if (doc.FirstChildElement(kOptionsRootElement) == nullptr) {
        ReportSaveFailure(kUnreadable, Translate("Options", "文件内容无法读取 (缺少 QuarrowServer 根元素)"));
        return;
    }
    for (const t_pendingwrite& item : items) {
        WriteOptionItem(doc, item.index, item.kind, item.value);
    }
    // One save for the whole list, so a batch reaches the disk complete or not at all.
    SaveDocument(doc);
}

COptionsWriteBatch::COptionsWriteBatch(COptions& options) : m_options(options)
{
    m_options.BeginWrites();
}

// Ending the batch here saves the queued items on every way out of the scope, early returns
// included. The options must outlive the batch.
COptionsWriteBatch::~COptionsWriteBatch()
{
    m_options.EndWrites();
}
