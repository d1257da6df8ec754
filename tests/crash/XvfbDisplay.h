#pragma once
// The shared virtual display start, owned for one crash test: whatever starts on the display (an
// autolaunched bus) ends with it.

#include "desktop/VirtualDisplay.h"

#include <string>

class CVirtualDisplay
{
public:
    CVirtualDisplay() : m_display(StartVirtualDisplay(m_xvfb).toStdString()) {}
    ~CVirtualDisplay()
    {
        m_xvfb.terminate();
        m_xvfb.waitForFinished(5000);
    }
    CVirtualDisplay(const CVirtualDisplay&) = delete;
    CVirtualDisplay& operator=(const CVirtualDisplay&) = delete;
    const std::string& Name() const { return m_display; }

private:
    QProcess m_xvfb;
    std::string m_display;
};
