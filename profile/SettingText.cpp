// SPDX-License-Identifier: MIT
#include "profile/SettingText.h"

#include <array>
#include <charconv>

#include "profile/NameRule.h"

namespace zembrit {

namespace {

// Strips spaces and tabs only, so " \t42 " gives "42", while a line feed stays and later makes the
// number malformed.
std::string_view TrimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    // Empty or all-blank text must leave here: first is npos, and substr would throw
    // std::out_of_range for it.
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A number's text without blanks and without a leading `+`, which std::from_chars
// does not take; a sign after the `+` makes it no number.
std::optional<std::string_view> NumberText(std::string_view text) {
    text = TrimBlanks(text);
    if (!text.starts_with('+')) return text;
    text.remove_prefix(1);
    // Without this check "+-5" would lose its plus and be read as -5.
    if (text.starts_with('-') || text.starts_with('+')) return std::nullopt;
    return text;
}

template <typename T>
std::optional<T> ParseNumber(std::string_view text) {
    const std::optional<std::string_view> number = NumberText(text);
    // Blank text and a lone "+" both arrive here empty, and neither is a number.
    if (!number || number->empty()) return std::nullopt;
    T value{};
    const char* end = number->data() + number->size();
    const auto [stop, error] = std::from_chars(number->data(), end, value);
    // The whole text must be consumed, or "12abc" would pass as 12. A value beyond T, such as 300
    // for an unsigned char, comes back as an error and is refused, not cut down.
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
}

std::optional<bool> ParseBool(std::string_view text) {
    struct Spelling {
        std::string_view text;
        bool value;
    };
    static constexpr std::array<Spelling, 8> kSpellings = {{{"true", true},
                                                            {"yes", true},
                                                            {"on", true},
                                                            {"1", true},
                                                            {"false", false},
                                                            {"no", false},
                                                            {"off", false},
                                                            {"0", false}}};
    text = TrimBlanks(text);
    for (const Spelling& spelling : kSpellings) {
        if (detail::SameName(text, spelling.text)) return spelling.value;
    }
    return std::nullopt;
}

template <typename T>
std::string FormatNumber(T value) {
    std::array<char, 64> text{};  // more than any of the types needs
    // The error needs no look because the buffer cannot run out: the longest double, such as
    // -1.7976931348623157e+308, takes 24 characters.
    const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value);
    // std::to_chars writes no terminating null, so the string is bounded by end.
    return {text.data(), end};
}

}  // namespace

template <SettingValue T>
std::optional<T> ParseSetting(std::string_view text) {
    // Text comes back untouched, blanks included, so this branch cannot fail. The string and bool
    // cases must be split off at compile time, since std::from_chars reads neither.
    if constexpr (std::same_as<T, std::string>) {
        return std::string(text);
    } else if constexpr (std::same_as<T, bool>) {
        return ParseBool(text);
    } else {
        return ParseNumber<T>(text);
    }
}

template <SettingValue T>
std::string FormatSetting(const T& value) {
    if constexpr (std::same_as<T, std::string>) {
        return value;
    } else if constexpr (std::same_as<T, bool>) {
        return value ? "true" : "false";
    } else {
        return FormatNumber(value);
    }
}

// The template bodies are visible in this file alone, so callers elsewhere link against these
// instantiations. A type added to SettingValue needs its own line below.
#define ZEMBRIT_SETTING_TEXT(T)                                  \
    template std::optional<T> ParseSetting<T>(std::string_view); \
    template std::string FormatSetting<T>(const T&);

ZEMBRIT_SETTING_TEXT(std::string)
ZEMBRIT_SETTING_TEXT(bool)
ZEMBRIT_SETTING_TEXT(signed char)
ZEMBRIT_SETTING_TEXT(unsigned char)
ZEMBRIT_SETTING_TEXT(short)
ZEMBRIT_SETTING_TEXT(unsigned short)
ZEMBRIT_SETTING_TEXT(int)
ZEMBRIT_SETTING_TEXT(unsigned)
ZEMBRIT_SETTING_TEXT(long)
ZEMBRIT_SETTING_TEXT(unsigned long)
ZEMBRIT_SETTING_TEXT(long long)
ZEMBRIT_SETTING_TEXT(unsigned long long)
ZEMBRIT_SETTING_TEXT(float)
ZEMBRIT_SETTING_TEXT(double)

#undef ZEMBRIT_SETTING_TEXT

}  // namespace zembrit
