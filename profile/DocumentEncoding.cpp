// SPDX-License-Identifier: MIT
#include "profile/DocumentEncoding.h"

#include <iconv.h>

#include <algorithm>
#include <array>

#include "platform/XmlByteOrderMark.h"
#include "profile/XmlText.h"

namespace zembrit::detail {

namespace {

// Finds out which encoding a document is in and converts it to UTF-8 and back with iconv.
// DocumentEncoding::Of takes the name from EncodingOf, which goes by the first bytes before the
// declaration, and accepts an encoding other than UTF-8 only when the converted text turns back
// into the same bytes. Carries and Encode then convert by the stored name. Each conversion opens a
// Converter of its own, so no shift state passes from one text to the next.
class Converter {
  public:
    Converter(const std::string& from, const std::string& to)
        : m_handle(iconv_open(to.c_str(), from.c_str())) {}
    ~Converter() {
        if (Valid()) iconv_close(m_handle);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // iconv_open's way of saying it has no such conversion.
    bool Valid() const {
        return m_handle != reinterpret_cast<iconv_t>(-1);  // NOLINT(performance-no-int-to-ptr)
    }

    std::optional<std::string> Convert(std::string_view bytes) {
        // No encoding takes more than four bytes a character, or a shift
        // sequence, where UTF-8 takes one.
        std::string out(bytes.size() * 4 + 64, '\0');
        // iconv takes its input as not const, and never writes to it.
        char* in =
            const_cast<char*>(bytes.data());  // NOLINT(cppcoreguidelines-pro-type-const-cast)
        std::size_t left = bytes.size();
        char* cursor = out.data();
        std::size_t room = out.size();
        constexpr auto kFailed = static_cast<std::size_t>(-1);
        // The second call, without input, has iconv write the sequence that returns a stateful
        // encoding to its initial state; without it the output could end mid-shift.
        if (iconv(m_handle, &in, &left, &cursor, &room) == kFailed ||
            iconv(m_handle, nullptr, nullptr, &cursor, &room) == kFailed) {
            return std::nullopt;
        }
        // One byte of ISO-8859-1 such as 0xE9 gets 4 + 64 = 68 bytes of room, fills two, and is
        // cut to those two here.
        out.resize(static_cast<std::size_t>(cursor - out.data()));
        return out;
    }

  private:
    iconv_t m_handle;
};

std::string Upper(std::string name) {
    // ASCII letters only, whatever the locale, so that a declared "utf-8" matches the "UTF-8" that
    // Of compares with.
    std::ranges::transform(name, name.begin(), [](char c) {
        return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    });
    return name;
}

// The encoding a document declares, from the start of its bytes; empty for none.
std::string DeclaredEncoding(std::string_view bytes) {
    if (!bytes.starts_with("<?xml")) return {};
    const std::string_view declaration = bytes.substr(0, bytes.find("?>"));
    const std::size_t name = declaration.find("encoding");
    if (name == std::string_view::npos) return {};
    const std::size_t quote = declaration.find_first_of("\"'", name);
    if (quote == std::string_view::npos) return {};
    // The value ends at the same kind of quote that opened it: encoding='koi8-r' gives koi8-r, and
    // an unclosed one gives nothing.
    const std::size_t close = declaration.find(declaration[quote], quote + 1);
    if (close == std::string_view::npos) return {};
    return std::string(declaration.substr(quote + 1, close - quote - 1));
}

// The encoding the first bytes give away, or the one declared.
std::string EncodingOf(std::string_view bytes) {
    std::array<unsigned char, 4> start{};
    // A document shorter than four bytes leaves the rest of the array zero.
    std::copy_n(bytes.begin(), std::min(bytes.size(), start.size()), start.begin());
    if (const char* given = EncodingOfStart(start)) return given;
    const std::string declared = Upper(DeclaredEncoding(bytes));
    return declared.empty() ? "UTF-8" : declared;
}

}  // namespace

std::optional<std::string> ConvertText(std::string_view bytes, const std::string& from,
                                       const std::string& to) {
    Converter converter(from, to);
    if (!converter.Valid()) return std::nullopt;
    return converter.Convert(bytes);
}

std::optional<DocumentEncoding> DocumentEncoding::Of(std::string_view bytes, std::string& utf8) {
    const std::string name = EncodingOf(bytes);
    if (name == "UTF-8") return DocumentEncoding({});
    std::optional<std::string> text = ConvertText(bytes, name, "UTF-8");
    // A failed conversion back is an empty optional, which never equals `bytes`, so it is refused
    // just as a changed byte is.
    if (!text || ConvertText(*text, "UTF-8", name) != bytes) return std::nullopt;
    utf8 = std::move(*text);
    return DocumentEncoding(name);
}

bool DocumentEncoding::Carries(char32_t c) const {
    if (IsUtf8()) return true;
    std::string one;
    AppendUtf8(one, c);
    return Encode(one).has_value();
}

std::optional<std::string> DocumentEncoding::Encode(std::string_view utf8) const {
    if (IsUtf8()) return std::string(utf8);
    return ConvertText(utf8, "UTF-8", m_name);
}

}  // namespace zembrit::detail
