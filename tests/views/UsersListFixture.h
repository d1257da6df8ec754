/*
 * Gives the users list tests a list control, an owner that records what the list reports, and
 * helpers that feed payloads in and read cells back. Tests build a Payload, pass it to Parse, and
 * then compare cells, recorded lines or icon refreshes.
 */
#pragma once

#include "UserControlPayload.h"
#include "platform/NumberFormat.h"
#include "views/UsersListCtrl.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

class RecordingOwner : public CUsersListOwner
{
public:
    void ShowStatus(const std::string& text, int type) override { lines.emplace_back(text, type); }
    void SetIconStatus() override { ++iconRefreshes; }

    std::vector<std::pair<std::string, int>> lines;
    int iconRefreshes = 0;
};

class UsersListTest : public ::testing::Test
{
protected:
    void SetUp() override { SetThousandsSeparator(","); }

    bool Parse(const Payload& p) { return list.ParseUserControl(p.bytes.data(), p.bytes.size()); }

    // Column texts of every row, in display order.
    std::vector<std::string> Column(int column) const
    {
        std::vector<std::string> texts;
        for (int row = 0; row < list.RowCount(); ++row) {
            texts.push_back(list.CellText(row, column));
        }
        return texts;
    }

    // The id must be listed, because RowOf gives -1 for an unknown one.
    std::string Cell(std::int32_t id, int column) const { return list.CellText(list.RowOf(id), column); }

    // Declared before the list, which holds a pointer to it, so that the owner is built first and
    // destroyed last.
    RecordingOwner owner;
    CUsersListCtrl list{&owner};
};
