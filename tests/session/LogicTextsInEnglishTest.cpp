// The logic layer's own texts, which the window and the shell tool both show, come out in English
// once English is chosen, whatever the process locale, and in Chinese again after.
#include "platform/Translate.h"
#include "protocol/MessageSize.h"
#include "session/SpeedText.h"
#include "settings/SettingValueCheck.h"
#include "views/ConnectionTexts.h"
#include "views/ServerStatus.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

TEST(LogicTexts, FollowTheChosenLanguage)
{
    const struct
    {
        const char* what;
        std::function<std::string()> text;
        std::string chinese;
        std::string english;
    } cases[] = {
        {"state word", [] { return ServerStatusWord(ServerStatusKind::Online); }, "在线", "online"},
        {"progress", [] { return ProgressText(512, 1024); }, "512 字节 (50.0%)", "512 bytes (50.0%)"},
        {"list speed", [] { return SpeedText(2048); }, "2.0 KB/秒", "2.0 KB/s"},
        {"status bar speed", [] { return FormatSpeedText(100); }, "100 字节/秒", "100 B/s"},
        {"value check", [] { return SettingValueProblem(Setting::AllowIncomingFxp, 7).value_or(""); },
         "只能是 0 到 1 之间的值", "only values from 0 to 1"},
        {"message size", [] { return MessageSizeProblem(std::size_t{1} << 25).value_or(""); },
         "数据共 33554432 字节，超过了服务器一条消息的上限 (16777215 字节)",
         "the data are 33554432 bytes, more than the server takes in one message (16777215 bytes)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.text(), c.chinese) << c.what;
        SetTextLanguage(TextLanguage::English);
        EXPECT_EQ(c.text(), c.english) << c.what;
        SetTextLanguage(TextLanguage::Chinese);
        EXPECT_EQ(c.text(), c.chinese) << c.what << " (back to Chinese)";
    }
}

} // namespace
