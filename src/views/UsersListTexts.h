#pragma once
// The connection list's own texts, shared by the list logic and its widgets; each is translated
// where shown, with Translate("", text).

#include "platform/Translate.h"

namespace UsersListTexts {

inline constexpr const char* kNotLoggedIn = MarkedText("(未登录)");
inline constexpr const char* kBytes = MarkedText("字节");

inline constexpr const char* kKickCommand = MarkedText("断开该用户的连接(&K)");
inline constexpr const char* kBanCommand = MarkedText("禁止该用户的 IP 地址(&B)");
inline constexpr const char* kKickQuestion = MarkedText("你真的想要断开选定用户的连接吗?");
inline constexpr const char* kBanQuestion =
    MarkedText("你真的想要断开选定用户的连接并禁止该用户的 IP 地址吗?");

inline constexpr const char* kSortById = MarkedText("按用户 ID 排列(&U)");
inline constexpr const char* kSortByAccount = MarkedText("按帐户排列(&A)");
inline constexpr const char* kSortByAddress = MarkedText("按 &IP 排列");

inline constexpr const char* kShowLogicalNames = MarkedText("在用户列表中的文件名称列显示逻辑文件名称");
inline constexpr const char* kShowPhysicalNames = MarkedText("在用户列表中的文件名称列显示物理文件名称");

inline constexpr const char* kOptionNotImplemented = MarkedText("协议错误: 指定的用户控制选项还未实现");
inline constexpr const char* kInvalidData = MarkedText("协议错误: 无效的数据");

} // namespace UsersListTexts
