#pragma once
// Widget tests answer every message box themselves and check what it said.

#include "platform/qt/MessageBoxes.h"

#include <QStringList>

// Answers every message box and question with OK / yes and keeps its text in `texts` (cleared
// first), until messageboxes::SetAnswerer(nullptr).
inline void RecordMessageBoxes(QStringList& texts)
{
    texts.clear();
    messageboxes::SetAnswerer([&texts](const messageboxes::Request& request) {
        texts << request.text;
        return true;
    });
}
