// SPDX-License-Identifier: MIT
#pragma once

// The low-level tricks the store's speed rests on, each written once here.
// docs/performance.md says which benchmark row each one pays for; a change
// here is measured there, never in a test.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "profile/ByteClasses.h"

namespace zembrit::detail {

// Files are read, and documents built and written, this many bytes at a time:
// large enough that a system call costs little per byte, small enough for a
// piece to stay in the cache between being filled and being used.
inline constexpr std::size_t kIoPieceSize = std::size_t{256} * 1024;

// 2^64 over the golden ratio, made odd: multiplying by it spreads every bit of
// a number into the high bits of the product (Fibonacci hashing). Its high 32
// bits serve the same way for 32-bit numbers.
inline constexpr std::uint64_t kFibonacciMultiplier = 0x9E3779B97F4A7C15ull;

// Eight bytes at a time, as one 64-bit word.
inline constexpr std::size_t kWordSize = sizeof(std::uint64_t);
inline constexpr std::uint64_t kEveryByte = 0x0101010101010101ull;
inline constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

inline std::uint64_t LoadWord(const char* bytes) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, kWordSize);
    return word;
}

// Up to eight bytes in one word, every byte of them somewhere in it, without
// a library call: short ends are read as overlapping pieces. Equal text of
// equal length gives equal words; the words stay in memory, so byte order
// does not matter.
inline std::uint64_t LoadShortWord(const char* bytes, std::size_t size) {
    if (size == kWordSize) return LoadWord(bytes);
    if (size >= 4) {
        std::uint32_t head = 0;
        std::uint32_t tail = 0;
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

// The high bit of each byte of `word` below `n`, among the bytes whose own
// high bit is clear: such a byte is one that borrows when `n` is taken off. A
// borrow can mark a later byte too, but only after a true one, so the first
// byte marked is always a true one.
constexpr std::uint64_t MarkBytesBelow(std::uint64_t word, std::uint8_t n) {
    return (word - kEveryByte * n) & ~word & kHighBits;
}

// The high bit of each byte of `word` equal to `c`, exact up to the first
// byte marked, as MarkBytesBelow is.
constexpr std::uint64_t MarkBytesEqual(std::uint64_t word, char c) {
    return MarkBytesBelow(word ^ (kEveryByte * static_cast<unsigned char>(c)), 1);
}

// The high bit of each byte of `word` that is not a plain value byte
// (kPlainValueByte), exact up to the first byte marked. A TAB, though plain,
// is marked too, and is then taken byte by byte.
constexpr std::uint64_t MarkNonPlainValueBytes(std::uint64_t word) {
    // '<' and '>' differ only in bit 1.
    return (word & kHighBits) | MarkBytesBelow(word, 0x20) |
           MarkBytesEqual(word | (kEveryByte * 2), '>') | MarkBytesEqual(word, '&');
}

// The word check agrees with the table for every byte.
static_assert([] {
    for (unsigned byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        const bool marked = MarkNonPlainValueBytes(kEveryByte * byte) != 0;
        if (marked != (!IsInByteClass(c, kPlainValueByte) || c == '\t')) return false;
    }
    return true;
}());

// Where in the word the first byte marked by the functions above stands.
inline std::size_t FirstMarkedByte(std::uint64_t marks) {
    if constexpr (std::endian::native == std::endian::little) {
        return static_cast<std::size_t>(std::countr_zero(marks)) / 8;
    } else {
        return static_cast<std::size_t>(std::countl_zero(marks)) / 8;
    }
}

// Folds the ASCII capitals among eight bytes at once: a byte gets 0x20 added
// when it lies in 'A'..'Z', found by carrying its low seven bits past 'A' and
// past 'Z' and keeping bytes below 0x80.
constexpr std::uint64_t FoldAsciiWord(std::uint64_t word) {
    const std::uint64_t low7 = word & (0x7F * kEveryByte);
    const std::uint64_t atLeastA = low7 + (0x80 - 'A') * kEveryByte;
    const std::uint64_t aboveZ = low7 + (0x7F - 'Z') * kEveryByte;
    const std::uint64_t capital = (atLeastA ^ aboveZ) & ~word & kHighBits;
    return word | (capital >> 2);
}

// Copies `size` bytes, at least N and at most 2 N, as two N-byte moves that may overlap.
template <std::size_t N>
void CopyAsTwoMoves(char* to, const char* from, std::size_t size) {
    std::memcpy(to, from, N);
    std::memcpy(to + size - N, from + size - N, N);
}

// memcpy, with the short names and values most records are made of copied
// inline rather than by a call.
inline void CopyBytes(char* to, const char* from, std::size_t size) {
    if (size > 16) {
        std::memcpy(to, from, size);
    } else if (size >= 8) {
        CopyAsTwoMoves<8>(to, from, size);
    } else if (size >= 4) {
        CopyAsTwoMoves<4>(to, from, size);
    } else if (size >= 2) {
        CopyAsTwoMoves<2>(to, from, size);
    } else if (size == 1) {
        *to = *from;
    }
}

}  // namespace zembrit::detail
