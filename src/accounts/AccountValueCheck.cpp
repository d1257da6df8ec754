/*
 * Checks a record's numbers against fixed ranges and reports the first one outside. Tri-states are
 * tested first, then mode and fixed limit for each direction, then the rights of each folder. Each
 * test goes through one helper that returns either nothing or the worded message.
 */
#include "accounts/AccountValueCheck.h"

#include "platform/Translate.h"

namespace {

// Both ends belong to the range: with 0 and 2, a value of 2 passes and 3 yields the message.
std::optional<std::string> OutOf(const char* field, int value, int low, int high)
{
    if (value >= low && value <= high) {
        return std::nullopt;
    }
    return FillText(Translate("AccountValueCheck", "%1 = %2: 只能是 %3 到 %4 之间的值"),
                    {field, std::to_string(value), std::to_string(low), std::to_string(high)});
}

} // namespace

std::optional<std::string> AccountValueProblem(const t_group& r)
{
    for (const auto& [field, value] :
         {std::pair{"ignoreServerUserLimit", r.ignoreServerUserLimit},
          std::pair{"accessEnabled", r.accessEnabled}, std::pair{"requireTls", r.requireTls},
          std::pair{"ignoreServerSpeedLimit", r.ignoreServerSpeedLimit[0]},
          std::pair{"ignoreServerSpeedLimit", r.ignoreServerSpeedLimit[1]}}) {
        if (auto problem = OutOf(field, value, 0, 2)) {
            return problem;
        }
    }
    for (int direction = 0; direction < 2; ++direction) {
        if (auto problem =
                OutOf("speedLimitMode", r.speedLimitMode[direction], kSpeedAsGroup, kSpeedByRules)) {
            return problem;
        }
        // Tested whatever the mode is, so a record that uses no fixed limit must still hold 1 to
        // 65535 here.
        if (auto problem = OutOf("fixedSpeedLimit", r.fixedSpeedLimit[direction], 1, 65535)) {
            return problem;
        }
    }
    for (const t_sharedfolder& folder : r.folders) {
        for (const int right :
             {folder.readFiles, folder.writeFiles, folder.deleteFiles, folder.appendFiles, folder.createDirs,
              folder.deleteDirs, folder.listDirs, folder.includeSubdirs, folder.isHome, folder.autoCreate}) {
            if (auto problem = OutOf("folder", right, 0, 1)) {
                // All ten rights are reported under one field name, so the path tells which folder
                // is meant.
                return "\"" + folder.path + "\": " + *problem;
            }
        }
    }
    return std::nullopt;
}
