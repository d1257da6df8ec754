#pragma once
// The fixed table of the interface's own settings: name in the file, kind and default.

#include <cstdint>
#include <string_view>

enum class OptionKind { Text = 0, Number = 1 };

struct t_optiondef
{
    const char* name; // as written in the "name" attribute, at most 31 characters
    OptionKind kind;
};

inline constexpr int kOptionCount = 23;
inline constexpr std::int64_t kDefaultServerPort = 14147;
inline constexpr char kDefaultServerAddress[] = "127.0.0.1";

// The row of a 1-based item index; callers check the index with IsOptionIndex first.
const t_optiondef& OptionDef(int index);
bool IsOptionIndex(int index);

// The 1-based index of the item with exactly this name, or 0.
int FindOptionItem(std::string_view name);
