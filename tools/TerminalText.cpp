/*
 * Rewrites text so that control characters appear as printable escapes. The three public functions
 * share one scan: ControlAt recognises a control at the current position and tells how many bytes
 * to skip, and other bytes are copied unchanged. They differ in how they treat backslashes, tabs
 * and line feeds, and in which escape forms they write. No state is kept between calls.
 */
#include "tools/TerminalText.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>

namespace {

constexpr char kEscape = '\x1b';
constexpr char kBell = '\a';
constexpr char kDelete = '\x7f';

// UTF-8 puts U+0080 to U+009F in two bytes, C2 and then 80 to 9F.
constexpr unsigned char kC1Lead = 0xC2;
constexpr unsigned char kC1First = 0x80;
constexpr unsigned char kC1Last = 0x9F;

struct Control {
    unsigned code;       // the character, U+0000 to U+009F
    std::size_t length;  // its bytes in the text
};

// `text` must not be empty. For the two-byte form the second byte is already the code: C2 9B is
// U+009B, so it gives {0x9B, 2}.
std::optional<Control> ControlAt(std::string_view text) {
    const auto byte = static_cast<unsigned char>(text.front());
    if (byte < 0x20 || byte == static_cast<unsigned char>(kDelete)) return Control{byte, 1};
    if (byte == kC1Lead && text.size() > 1) {
        const auto next = static_cast<unsigned char>(text[1]);
        if (next >= kC1First && next <= kC1Last) return Control{next, 2};
    }
    return std::nullopt;
}

std::string Hex(const char* format, unsigned code) {
    char text[8];
    std::snprintf(text, sizeof text, format, code);
    return text;
}

std::string EscapeOf(Control control) {
    // The length decides the form, so only single-byte codes reach the switch; DEL falls to the
    // default as \x7f.
    if (control.length == 2) return Hex("\\u%04x", control.code);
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
        shown += text[i++];
    }
    return shown;
}

std::string EscapeListing(std::string_view text) {
    std::string shown;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '\\') {
            // A run is doubled whole or not at all. Doubling just its last backslash would turn
            // two backslashes and an e into three and an e, which is also what one backslash and a
            // real ESC give. A run that ends the text stays as it is.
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
        shown += text[i++];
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
        shown += json[i++];
    }
    return shown;
}
