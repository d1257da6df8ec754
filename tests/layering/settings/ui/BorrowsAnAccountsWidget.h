// A settings page that reaches into the accounts' window folder: the include check must refuse it.
#pragma once

#include "accounts/ui/AccountPage.h"
#include "ui/common/SpeedLimitRuleList.h"
