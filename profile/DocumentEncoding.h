// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zembrit::detail {

// The encoding a document's bytes are in, found as a parser finds it: by its
// byte-order mark, by how its first '<' is written, or by its declaration.
// A document in any other encoding than UTF-8 is laid out and edited as UTF-8
// text and turned back into its encoding as a whole.
class DocumentEncoding {
  public:
    // The encoding of `bytes` and, unless that is UTF-8, their text as UTF-8.
    // Nothing when the bytes cannot be converted, or do not come back from
    // UTF-8 exactly as they are.
    static std::optional<DocumentEncoding> Of(std::string_view bytes, std::string& utf8);

    bool IsUtf8() const { return m_name.empty(); }
    const std::string& Name() const { return m_name; }
    // Whether the encoding has a character for code point `c`.
    bool Carries(char32_t c) const;
    // `utf8` in this encoding; nothing when it holds a character it has not.
    std::optional<std::string> Encode(std::string_view utf8) const;

  private:
    explicit DocumentEncoding(std::string name) : m_name(std::move(name)) {}

    std::string m_name;  // empty for UTF-8
};

// `bytes` in `from` as `to`; nothing when a character does not convert.
std::optional<std::string> ConvertText(std::string_view bytes, const std::string& from,
                                       const std::string& to);

}  // namespace zembrit::detail
