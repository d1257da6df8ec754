#pragma once
// What sending a set of settings would change on the server, so that a front end can show it
// and ask before a change that may cut the administrator off.

#include "settings/ServerSettings.h"

#include <vector>

struct t_settingsdiff
{
    std::vector<Setting> changed; // in number order
    bool downloadRulesChanged = false;
    bool uploadRulesChanged = false;

    bool Empty() const { return changed.empty() && !downloadRulesChanged && !uploadRulesChanged; }
    // A changed administration port, binding or allowed address list can lock the administrator
    // out of the server.
    bool NeedsConfirmation() const;
};

// Secret settings never count: what is sent for them is decided on its own.
t_settingsdiff DiffSettings(const CServerSettings& before, const CServerSettings& after);
