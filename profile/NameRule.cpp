#include "profile/NameRule.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {
constexpr char FoldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr std::uint64_t kEveryByte = 0x0101010101010101ull;
constexpr std::size_t kWordSize = sizeof(std::uint64_t);

// Folds the ASCII capitals among eight bytes at once: a byte gets 0x20 added
// when it lies in 'A'..'Z', found by carrying its low seven bits past 'A' and
// past 'Z' and keeping bytes below 0x80.
std::uint64_t FoldAsciiWord(std::uint64_t word) {
    const std::uint64_t low7 = word & (0x7F * kEveryByte);
    const std::uint64_t atLeastA = low7 + (0x80 - 'A') * kEveryByte;
    const std::uint64_t aboveZ = low7 + (0x7F - 'Z') * kEveryByte;
    const std::uint64_t capital = (atLeastA ^ aboveZ) & ~word & (0x80 * kEveryByte);
    return word | (capital >> 2);
}

// Up to eight bytes in one word, every byte of them somewhere in it, without
// a library call: short ends are read as overlapping pieces. Equal text of
// equal length gives equal words; the words stay in memory, so byte order
// does not matter.
std::uint64_t LoadWord(const char* bytes, std::size_t size) {
    if (size == kWordSize) {
        std::uint64_t word;
        std::memcpy(&word, bytes, kWordSize);
        return word;
    }
    if (size >= 4) {
        std::uint32_t head;
        std::uint32_t tail;
        std::memcpy(&head, bytes, 4);
        std::memcpy(&tail, bytes + size - 4, 4);
        return head | (std::uint64_t{tail} << 32);
    }
    if (size == 0) return 0;
    const auto byte = [bytes](std::size_t at) {
        return std::uint64_t{static_cast<unsigned char>(bytes[at])};
    };
    return byte(0) | (byte(size / 2) << 8) | (byte(size - 1) << 16);
}

std::uint64_t Mix(std::uint64_t hash, std::uint64_t word) {
    return (hash ^ word) * 0x9E3779B97F4A7C15ull;
}
}  // namespace

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t at = 0; at < a.size(); at += kWordSize) {
        const std::size_t size = std::min(kWordSize, a.size() - at);
        if (FoldAsciiWord(LoadWord(a.data() + at, size)) !=
            FoldAsciiWord(LoadWord(b.data() + at, size)))
            return false;
    }
    return true;
}

std::string FoldName(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) c = FoldAscii(c);
    return folded;
}

std::size_t HashFoldedName(std::string_view name) {
    // The length keeps names that differ only by trailing NUL bytes apart.
    std::uint64_t hash = Mix(0, name.size());
    for (std::size_t at = 0; at < name.size(); at += kWordSize)
        hash = Mix(
            hash, FoldAsciiWord(LoadWord(name.data() + at, std::min(kWordSize, name.size() - at))));
    return static_cast<std::size_t>(hash ^ (hash >> 29));
}
