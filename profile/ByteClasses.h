// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>

namespace zembrit::detail {

// What the writer and the readers make of a byte, as flags in one table, so
// that every class of bytes they share is defined in one place.
enum ByteClass : std::uint8_t {
    // Written in a value as it is: printable ASCII, DEL and TAB, but no markup ('<', '>', '&').
    kPlainValueByte = 1,
    // Stands in a name written unchanged: ASCII letters, digits, '.', '-' and '_'.
    kPlainNameByte = 2,
    // Starts such a name: ASCII letters and '_'.
    kNameStartByte = 4,
};

inline constexpr std::array<std::uint8_t, 256> kByteClasses = [] {
    std::array<std::uint8_t, 256> classes{};
    const auto add = [&classes](unsigned char first, unsigned char last, ByteClass byteClass) {
        for (unsigned byte = first; byte <= last; ++byte) classes[byte] |= byteClass;
    };
    add(0x20, 0x7F, kPlainValueByte);
    add('\t', '\t', kPlainValueByte);
    for (const unsigned char markup : {'<', '>', '&'}) classes[markup] &= ~kPlainValueByte;
    for (const ByteClass byteClass : {kPlainNameByte, kNameStartByte}) {
        add('A', 'Z', byteClass);
        add('a', 'z', byteClass);
        add('_', '_', byteClass);
    }
    add('0', '9', kPlainNameByte);
    add('-', '-', kPlainNameByte);
    add('.', '.', kPlainNameByte);
    return classes;
}();

constexpr bool IsInByteClass(char c, ByteClass byteClass) {
    return (kByteClasses[static_cast<unsigned char>(c)] & byteClass) != 0;
}

}  // namespace zembrit::detail
