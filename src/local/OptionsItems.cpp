/*
 * Maps item names to 1-based indexes and back through one constant table. FindOptionItem turns a
 * name into an index, 0 standing for no match; IsOptionIndex tests an index, and OptionDef then
 * hands out its row. The order of the rows defines the indexes, so inserting or moving a row
 * renumbers the items after it.
 */
#include "local/OptionsItems.h"

namespace {

// Row 0 is item 1. Raising kOptionCount without adding a row would leave a null name for
// FindOptionItem to compare with.
constexpr t_optiondef kOptionDefs[kOptionCount] = {
    {"Start Minimized", OptionKind::Number},
    {"Last Server Address", OptionKind::Text},
    {"Last Server Port", OptionKind::Number},
    {"Last Server Password", OptionKind::Text},
    {"Always use last server", OptionKind::Number},
    {"User Sorting", OptionKind::Number},
    {"Filename Display", OptionKind::Number},
    // The window's layout, items of this program's own that an earlier reader skips as unknown.
    {"Main Window Geometry", OptionKind::Text},
    {"Main Window State", OptionKind::Text},
    {"Main Window Splitter", OptionKind::Text},
    {"User List Columns", OptionKind::Text},
    {"Notifications Off", OptionKind::Number},
    {"Traffic Graph Shown", OptionKind::Number},
    {"Users Dialog Geometry", OptionKind::Text},
    {"Users Dialog Splitter", OptionKind::Text},
    {"Groups Dialog Geometry", OptionKind::Text},
    {"Groups Dialog Splitter", OptionKind::Text},
    {"Settings Dialog Geometry", OptionKind::Text},
    {"Settings Dialog Splitter", OptionKind::Text},
    {"Last Server Via SSH", OptionKind::Number},
    {"Last Server SSH Target", OptionKind::Text},
    {"Last Server SSH Identity", OptionKind::Text},
    {"Language", OptionKind::Text},
};

} // namespace

bool IsOptionIndex(int index)
{
    return index >= 1 && index <= kOptionCount;
}

const t_optiondef& OptionDef(int index)
{
    // Index 0, the answer for an unknown name, would read before the table.
    return kOptionDefs[index - 1];
}

int FindOptionItem(std::string_view name)
{
    for (int i = 0; i < kOptionCount; ++i) {
        if (name == kOptionDefs[i].name) {
            return i + 1;
        }
    }
    return 0;
}
