// SPDX-License-Identifier: MIT
#pragma once

namespace zembrit::detail {

// Characters every edition of XML 1.0 allows in names. The fifth edition
// widened the name rules; parsers that keep to the earlier ones (their
// character classes BaseChar, Ideographic, CombiningChar, Digit and Extender,
// all within U+FFFF) refuse a name outside them.
bool IsNameStartCharInEveryEdition(char32_t c);
bool IsNameCharInEveryEdition(char32_t c);

}  // namespace zembrit::detail
