#pragma once
// Session tests run the thread's message loop until what they wait for has happened.

#include "platform/MessageLoop.h"

#include <chrono>
#include <functional>

// Runs the loop until done() holds or the time is up; returns done().
inline bool PumpLoopUntil(const std::function<bool()>& done, int timeoutMs = 5000)
{
    CMessageLoop& loop = CMessageLoop::ForThread();
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        loop.ProcessEvents(5);
    }
    return true;
}
