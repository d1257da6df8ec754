// Arbitrary user-control payloads against a list that already holds a few sessions, split into
// several messages so events land on rows the same input created.

#include "views/SessionSnapshot.h"
#include "views/UsersListCtrl.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

class QuietOwner : public CUsersListOwner
{
public:
    void ShowStatus(const std::string&, int) override {}
    void SetIconStatus() override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QuietOwner owner;
    CUsersListCtrl list(&owner);
    // Byte 0xFF 0xFE separates messages; anything else is payload.
    std::vector<std::uint8_t> message;
    auto deliver = [&] {
        list.ParseUserControl(message.data(), message.size());
        message.clear();
    };
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0xFF && i + 1 < size && data[i + 1] == 0xFE) {
            deliver();
            ++i;
            continue;
        }
        message.push_back(data[i]);
    }
    deliver();

    list.OnSpeedTimer();
    list.SetDisplayPhysicalNames(true);
    list.SetSortColumn(size % 4, -1);
    for (int row = -1; row <= list.RowCount(); ++row) {
        for (int column = 0; column < kColumnCount; ++column) {
            list.CellText(row, column);
            list.CellImage(row, column);
        }
    }
    list.ForEachRow([](std::size_t, const t_connection* connection) { (void)SnapshotOf(*connection); });
    list.TakeChangedRows();
    list.KickPayloads({0, list.RowCount() - 1});
    return 0;
}
