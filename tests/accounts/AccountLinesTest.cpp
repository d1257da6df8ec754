/*
 * Checks that CAccountLines keeps names in collation order while each line remembers the index of
 * its record, through filling, inserting and erasing.
 */
#include "accounts/AccountLines.h"

#include "accounts/AccountNameOrder.h"

#include <gtest/gtest.h>

namespace {

// Writes each line as name#record, which tells lines with equal names apart.
std::vector<std::string> LinesOf(const CAccountLines& lines)
{
    std::vector<std::string> shown;
    for (std::size_t i = 0; i < lines.Count(); ++i) {
        shown.push_back(lines.NameOf(i) + "#" + std::to_string(lines.RecordOf(i)));
    }
    return shown;
}

} // namespace

TEST(AccountLines, FillInsertAndEraseKeepTheOrderAndTheRecords)
{
    SetAccountCollationLocale("zh_CN");
    CAccountLines lines;
    lines.Fill({"王五", "bob", "阿明", "Alice", "bob"});
    // Equal names keep their record order.
    EXPECT_EQ(LinesOf(lines), (std::vector<std::string>{"阿明#2", "王五#0", "Alice#3", "bob#1", "bob#4"}));

    EXPECT_EQ(lines.Insert("李四", 5), 1u);
    EXPECT_EQ(lines.Insert("bob", 6), 6u); // after the equal names already there
    EXPECT_EQ(LinesOf(lines),
              (std::vector<std::string>{"阿明#2", "李四#5", "王五#0", "Alice#3", "bob#1", "bob#4", "bob#6"}));

    // Erase takes a line position, RecordErased a record index, and the two calls belong together:
    // without the second, 李四 would still point to record 5 after that record had become 4.
    lines.Erase(2);        // 王五, record 0
    lines.RecordErased(0); // every later record moves down
    EXPECT_EQ(LinesOf(lines),
              (std::vector<std::string>{"阿明#1", "李四#4", "Alice#2", "bob#0", "bob#3", "bob#5"}));

    EXPECT_TRUE(lines.IsTaken("ALICE"));
    EXPECT_FALSE(lines.IsTaken("ALICE", 2)); // its own line
    EXPECT_FALSE(lines.IsTaken("王五"));
    SetAccountCollationLocale("");
}
