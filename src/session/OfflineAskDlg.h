#pragma once
// The question asked before taking a server with connected users offline.

#include "platform/Translate.h"

#include <cstdint>

struct COfflineAskDlg
{
    static constexpr const char* kCaption = MarkedText("请求确认");
    static constexpr const char* kText =
        MarkedText("当前有用户已连接到该服务器。你真的想要使该服务器切换到脱机状态并断开所有用户的连接吗?");
    static constexpr const char* kChoiceLabels[3] = {MarkedText("立即(&W)"), MarkedText("在所有用户都登出后"),
                                                     MarkedText("在所有传输完成后")};
    static constexpr const char* kYes = MarkedText("是(&Y)");
    static constexpr const char* kNo = MarkedText("否(&N)");

    // The state bit sent for choice 0, 1 or 2 (the first is selected when the dialog opens).
    static constexpr std::uint16_t StateBit(int choice)
    {
        return choice == 1 ? 0x04 : choice == 2 ? 0x08 : 0x02;
    }
};
