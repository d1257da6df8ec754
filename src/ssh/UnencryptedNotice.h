#pragma once
// The administration protocol is plain TCP: past the login, every setting and account crosses the
// network readable by anyone on the way. Connecting without SSH to anything but this machine
// says so, with how to use SSH instead.

#include <string>
#include <string_view>

// 127.0.0.0/8, ::1 and "localhost": the connection never leaves this machine.
bool IsLoopbackHost(std::string_view host);

// The notice for a plain connection to `address`.
std::string UnencryptedNoticeText(const std::string& address);
