// SPDX-License-Identifier: MIT
#pragma once

#include <vector>

#include "profile/ProfileChange.h"

namespace zembrit {
class CProfile;
}  // namespace zembrit

namespace zembrit::detail {

// The pairs whose values differ from `before` to `after`: first those set (in
// `after` and not in `before`, or with other values there), in the order of
// `after`, then those removed, in the order of `before`. A pair's values are
// all of its records' values in store order. A pair set carries its first new
// value: the first that differs from the value at its place before, or stands
// past the records the pair had, so an added record of a repeated pair is told
// with its own value (where the pair only lost records at its end, its first
// value). A pair removed carries the first value it had.
std::vector<ProfileChange> ChangesBetween(const CProfile& before, const CProfile& after);

}  // namespace zembrit::detail
