// SPDX-License-Identifier: MIT
#include "platform/XmlNames.h"

#include <libxml/chvalid.h>

namespace zembrit::detail {

namespace {

bool IsLetter(unsigned c) { return xmlIsBaseChar(c) || xmlIsIdeographic(c); }

}  // namespace

bool IsNameStartCharInEveryEdition(char32_t c) { return IsLetter(c) || c == '_' || c == ':'; }

// Accepts whatever may start a name, and also characters that may only follow: '7' or '-' passes
// here but not as the first character.
bool IsNameCharInEveryEdition(char32_t c) {
    return IsLetter(c) || xmlIsDigit(c) || xmlIsCombining(c) || xmlIsExtender(c) || c == '.' ||
           c == '-' || c == '_' || c == ':';
}

}  // namespace zembrit::detail
