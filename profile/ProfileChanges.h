#pragma once

#include <vector>

#include "profile/ProfileChange.h"

class CProfile;

// The pairs whose values differ from `before` to `after`: first those set (in
// `after` and not in `before`, or with other values there), in the order of
// `after`, then those removed, in the order of `before`. A pair's values are
// all of its records' values in store order; a change carries the first.
std::vector<ProfileChange> ChangesBetween(const CProfile& before, const CProfile& after);
