#pragma once
// The lines of the users or groups dialog's sorted account list, without the widget: each line's
// name and the index of the record it shows, kept in AccountNameLess order. The dialog's list
// widget shows the same lines in the same order.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class CAccountLines
{
public:
    // One line per name, record i showing names[i]; one sort (equal names keep their order).
    void Fill(const std::vector<std::string_view>& names);
    // Adds a line after every line that does not sort after `name`; answers its position.
    std::size_t Insert(std::string name, int record);
    void Erase(std::size_t line);
    // Record `index` left its sequence: the lines of the records after it move down by one.
    void RecordErased(int index);

    // Whether `name` equals a line's name as account names compare, the line `skip` left out.
    bool IsTaken(std::string_view name, std::size_t skip = std::string::npos) const;

    std::size_t Count() const { return m_names.size(); }
    const std::string& NameOf(std::size_t line) const { return m_names[line]; }
    int RecordOf(std::size_t line) const { return m_records[line]; }
    const std::vector<std::string>& Names() const { return m_names; }

private:
    std::vector<std::string> m_names;
    std::vector<int> m_records;
};
