// SPDX-License-Identifier: MIT
#include "tools/TerminalText.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>

#include "profile/XmlText.h"

namespace zembrit {

using namespace detail;

namespace {

constexpr char kEscape = '\x1b';
constexpr char kBell = '\a';
constexpr char kDelete = '\x7f';

constexpr char32_t kLastC1 = 0x9F;

struct Control {
    char32_t code;       // the character, or the byte that is no UTF-8
    std::size_t length;  // its bytes in the text
};

// The bidirectional formatting characters, which reorder what a terminal
// shows around them.
bool IsBidiControl(char32_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

std::optional<Control> ControlAt(std::string_view text) {
    const auto byte = static_cast<unsigned char>(text.front());
    if (byte < 0x20 || byte == static_cast<unsigned char>(kDelete)) return Control{byte, 1};
    if (byte < 0x80) return std::nullopt;
    std::size_t length = 0;
    char32_t c = 0;
    // Outside UTF-8, a byte of the C1 range is the control itself to an 8-bit
    // terminal (0x9B is CSI); other such bytes pass as they are.
    if (!DecodeUtf8(text, length, c)) {
        return byte <= kLastC1 ? std::optional<Control>(Control{byte, 1}) : std::nullopt;
    }
    if (c <= kLastC1 || IsBidiControl(c)) return Control{c, length};
    return std::nullopt;
}

// The bytes of the character at the front of `text`, one where ControlAt
// found no control: a whole UTF-8 sequence, or a byte that is no UTF-8.
std::size_t CharacterLength(std::string_view text) {
    std::size_t length = 0;
    char32_t c = 0;
    return static_cast<unsigned char>(text.front()) >= 0x80 && DecodeUtf8(text, length, c) ? length
                                                                                           : 1;
}

// Appends the character at `pos` of `text` as it is, moving `pos` past it.
void AppendCharacter(std::string& shown, std::string_view text, std::size_t& pos) {
    const std::size_t length = CharacterLength(text.substr(pos));
    shown.append(text.substr(pos, length));
    pos += length;
}

std::string Hex(const char* format, unsigned code) {
    char text[8];
    std::snprintf(text, sizeof text, format, code);
    return text;
}

std::string EscapeOf(Control control) {
    if (control.length > 1) return Hex("\\u%04x", control.code);
    switch (static_cast<char>(control.code)) {
        case '\t':
            return "\\t";
        case '\n':
            return "\\n";
        case '\r':
            return "\\r";
        case kEscape:
            return "\\e";
        case kBell:
            return "\\a";
        default:
            return Hex("\\x%02x", control.code);
    }
}

bool IsDumpLayout(char c) { return c == '\t' || c == '\n'; }

bool StartsWithHexDigits(std::string_view text, std::size_t count) {
    if (text.size() < count) return false;
    for (std::size_t i = 0; i < count; ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    return true;
}

// Whether a backslash put before `text` would be read as the start of an escape.
bool ReadsAsEscape(std::string_view text) {
    if (text.empty()) return false;
    if (ControlAt(text) && !IsDumpLayout(text.front())) return true;  // its escape starts with '\'
    // The letters t and n are absent because EscapeListing leaves tabs and line feeds raw and so
    // never writes \t or \n. C:\temp keeps its single backslash, and so does C:\xml, but C:\x86
    // has it doubled.
    switch (text.front()) {
        case 'e':
        case 'a':
        case 'r':
            return true;
        case 'x':
            return StartsWithHexDigits(text.substr(1), 2);
        case 'u':
            return StartsWithHexDigits(text.substr(1), 4);
        default:
            return false;
    }
}

}  // namespace

std::string EscapeField(std::string_view text) {
    std::string shown;
    for (std::size_t i = 0; i < text.size();) {
        if (const std::optional<Control> control = ControlAt(text.substr(i))) {
            shown += EscapeOf(*control);
            i += control->length;
            continue;
        }
        if (text[i] == '\\') shown += '\\';
        AppendCharacter(shown, text, i);
    }
    return shown;
}

std::string EscapeListing(std::string_view text) {
    std::string shown;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '\\') {
            const std::size_t runEnd = std::min(text.find_first_not_of('\\', i), text.size());
            const std::size_t run = runEnd - i;
            shown.append(ReadsAsEscape(text.substr(runEnd)) ? 2 * run : run, '\\');
            i = runEnd;
            continue;
        }
        const std::optional<Control> control = ControlAt(text.substr(i));
        if (control && !IsDumpLayout(text[i])) {
            shown += EscapeOf(*control);
            i += control->length;
            continue;
        }
        AppendCharacter(shown, text, i);
    }
    return shown;
}

std::string EscapeJsonControls(std::string_view json) {
    std::string shown;
    for (std::size_t i = 0; i < json.size();) {
        if (const std::optional<Control> control = ControlAt(json.substr(i))) {
            shown += Hex("\\u%04x", control->code);
            i += control->length;
            continue;
        }
        AppendCharacter(shown, json, i);
    }
    return shown;
}

}  // namespace zembrit
