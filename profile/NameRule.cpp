// SPDX-License-Identifier: MIT
#include "profile/NameRule.h"

#include <algorithm>
#include <cstdint>

#include "profile/SpeedTricks.h"

namespace zembrit::detail {

namespace {
constexpr char FoldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The multiply follows the XOR, so the order of the words counts: the same words swapped generally
// hash differently.
std::uint64_t Mix(std::uint64_t hash, std::uint64_t word) {
    return (hash ^ word) * kFibonacciMultiplier;
}
}  // namespace

// Equal sizes are settled first, so one offset and chunk size serve both names. The last chunk may
// be shorter than a word; two empty names are equal without a load.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t at = 0; at < a.size(); at += kWordSize) {
        const std::size_t size = std::min(kWordSize, a.size() - at);
        if (FoldAsciiWord(LoadShortWord(a.data() + at, size)) !=
            FoldAsciiWord(LoadShortWord(b.data() + at, size))) {
            return false;
        }
    }
    return true;
}

std::string FoldName(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) c = FoldAscii(c);
    return folded;
}

// Folds word by word just as SameName does, since names it calls equal must hash equally in
// FoldedNameSet.
std::size_t HashFoldedName(std::string_view name) {
    // The length keeps names that differ only by trailing NUL bytes apart.
    std::uint64_t hash = Mix(0, name.size());
    for (std::size_t at = 0; at < name.size(); at += kWordSize) {
        hash = Mix(hash, FoldAsciiWord(LoadShortWord(name.data() + at,
                                                     std::min(kWordSize, name.size() - at))));
    }
    // A product's low bits depend only on the low bits of its factors, so high bits are brought
    // down for tables that use the low ones.
    return static_cast<std::size_t>(hash ^ (hash >> 29));
}

}  // namespace zembrit::detail
