// The rules that keep a settings write from changing what nobody asked for: the password
// setting, the values an import may hold, and what an import must ask about.
#include "settings/SettingSecrets.h"

#include "settings/SettingValueCheck.h"
#include "settings/SettingsDiff.h"

#include <gtest/gtest.h>

// Runs each of the four edits against three received values, twelve rounds in all, and expects the
// same result whatever was received. An unticked box sends the keep sign even when text was typed.
// A ticked box with no text is the one case that sends an empty string, which means removal and so
// has to be confirmed.
TEST(SettingSecrets, PasswordGoesOutAsKeepUnlessAChangeWasAskedFor)
{
    const struct
    {
        bool box;
        const char* typed;
        AdminPasswordChange change;
        const char* sent;
    } cases[] = {
        {false, "", AdminPasswordChange::Keep, "*"},
        {false, "typed-but-unticked", AdminPasswordChange::Keep, "*"},
        {true, "new-secret", AdminPasswordChange::Set, "new-secret"},
        {true, "", AdminPasswordChange::Remove, ""},
    };
    // Whatever the server sent for setting 18 (nothing, a value, the keep sign), only the edit counts.
    for (const char* received : {"", "held-by-server", "*"}) {
        for (const auto& c : cases) {
            CServerSettings settings;
            settings.SetSettingText(Setting::AdminPassword, received);
            const t_adminpasswordedit edit = AdminPasswordEdit(c.box, c.typed);
            EXPECT_EQ(edit.change, c.change) << c.box << " " << c.typed;
            EXPECT_EQ(AdminPasswordEditNeedsConfirmation(edit), c.change == AdminPasswordChange::Remove);
            // The received text is still in the settings at this point, so the expectations below
            // show that applying the edit replaces it even for Keep: "held-by-server" becomes "*".
            ApplyAdminPasswordEdit(settings, edit);
            EXPECT_EQ(settings.GetSettingText(Setting::AdminPassword), c.sent) << received << " " << c.typed;
            EXPECT_EQ(KeepsAdminPassword(settings.GetSettingText(Setting::AdminPassword)),
                      c.change == AdminPasswordChange::Keep);
        }
    }
    EXPECT_TRUE(IsSecretSetting(Setting::AdminPassword));
    EXPECT_TRUE(IsSecretSetting(Setting::SslKeyPassword));
    EXPECT_FALSE(IsSecretSetting(Setting::SslKeyFile));
}

// The check returns an optional problem, and an empty one means the setting may hold the number.
// Upper ends differ by setting: PasvIpType takes 2 but refuses 3, while LogfileType already
// refuses 2.
TEST(SettingValueCheck, OnlyWhatAPageCanStore)
{
    const struct
    {
        Setting setting;
        // Wider than 32 bits so that the table can hold numbers just outside that range, such as
        // INT32_MAX + 1.
        std::int64_t value;
        bool fine;
    } cases[] = {
        {Setting::EnableSsl, 0, true},
        {Setting::EnableSsl, 1, true},
        {Setting::EnableSsl, 7, false},
        {Setting::EnableSsl, -1, false},
        {Setting::PasvIpType, 2, true},
        {Setting::PasvIpType, 3, false},
        {Setting::DownloadSpeedLimitType, 2, true},
        {Setting::LogfileType, 2, false},
        {Setting::AutobanType, 1, true},
        {Setting::BufferSize, 65536, true},
        {Setting::BufferSize, -5, true}, // an edit field holds any 32-bit number; the pages check ranges
        {Setting::Timeout, INT32_MAX, true},
        {Setting::Timeout, std::int64_t{INT32_MAX} + 1, false},
        {Setting::MaxUserCount, std::int64_t{INT32_MIN} - 1, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(!SettingValueProblem(c.setting, c.value).has_value(), c.fine)
            << ToNumber(c.setting) << " = " << c.value;
    }
}

TEST(SettingsDiff, ListsChangesAndAsksOnlyAboutTheAdministrationInterface)
{
    CServerSettings before;
    before.SetSettingNumber(Setting::NumberOfThreads, 2);
    before.SetSettingText(Setting::AdminPassword, "");
    before.SetSettingText(Setting::SslKeyPassword, "phrase");
    CServerSettings after = before;
    EXPECT_TRUE(DiffSettings(before, after).Empty());

    after.SetSettingText(Setting::AdminPassword, "*"); // secrets are not the import's business
    after.SetSettingText(Setting::SslKeyPassword, "other");
    EXPECT_TRUE(DiffSettings(before, after).Empty());

    after.SetSettingNumber(Setting::NumberOfThreads, 4);
    // The new rule goes into the upload list alone, which shows that the two rule lists are
    // compared separately.
    after.UploadRules().emplace_back();
    t_settingsdiff diff = DiffSettings(before, after);
    // Comparing the whole vector also proves that the two secrets, which still differ here, are
    // not listed.
    EXPECT_EQ(diff.changed, std::vector<Setting>{Setting::NumberOfThreads});
    EXPECT_FALSE(diff.downloadRulesChanged);
    EXPECT_TRUE(diff.uploadRulesChanged);
    EXPECT_FALSE(diff.NeedsConfirmation());

    for (const Setting s : {Setting::AdminPort, Setting::AdminIpBindings, Setting::AdminIpAddresses}) {
        // Each copy keeps the changed thread count and the added upload rule, which needed no
        // confirmation above, so a true result can only come from setting s.
        CServerSettings locked = after;
        if (SettingDef(s).kind == SettingKind::Number) {
            locked.SetSettingNumber(s, 1);
        } else {
            locked.SetSettingText(s, "10.0.0.1");
        }
        EXPECT_TRUE(DiffSettings(before, locked).NeedsConfirmation()) << ToNumber(s);
    }
}
