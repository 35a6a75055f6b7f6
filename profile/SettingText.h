// SPDX-License-Identifier: MIT
#pragma once

#include <concepts>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Export.h"

namespace zembrit {

namespace detail {

template <typename T, typename... Types>
inline constexpr bool kIsOneOf = (std::same_as<T, Types> || ...);

}  // namespace detail

// The standard integer types, signed and unsigned; not bool, not the character types.
template <typename T>
concept StandardInteger =
    detail::kIsOneOf<T, signed char, unsigned char, short, unsigned short, int, unsigned, long,
                     unsigned long, long long, unsigned long long>;

// The types a setting is read and written as.
template <typename T>
concept SettingValue = std::same_as<T, std::string> || std::same_as<T, bool> ||
    StandardInteger<T> || std::same_as<T, float> || std::same_as<T, double>;

// A value's text as a T, or nothing when it is malformed for T or out of its
// range. Every type but std::string has the blanks (space, tab) around the
// text trimmed. Integers are decimal, with a sign that `+` may also be;
// floating point is what std::from_chars reads, with that sign too; bool is
// true/false, yes/no, on/off or 1/0 in any ASCII case.
template <SettingValue T>
ZEMBRIT_API std::optional<T> ParseSetting(std::string_view text);

// The text a value is written as: integers in decimal, floating point in the
// shortest form that reads back exactly (std::to_chars), bool as true or false.
template <SettingValue T>
ZEMBRIT_API std::string FormatSetting(const T& value);

}  // namespace zembrit
