// SPDX-License-Identifier: MIT
#include "profile/SavedFormReader.h"

#include <algorithm>
#include <atomic>

#include "profile/ByteClasses.h"
#include "profile/FileWindow.h"
#include "profile/NameCodec.h"
#include "profile/SavedForm.h"
#include "profile/XmlText.h"
#include "profile/detail/ProfileIndex.h"
#include "profile/detail/ProfileItems.h"

namespace zembrit::detail {

namespace {

// The files a load found not in the saved form (SavedFormRefusals).
std::atomic<std::size_t> refusals{0};

// All of the text at once.
class WholeText {
  public:
    explicit WholeText(std::string_view text) : m_text(text) {}
    std::string_view Start() const { return m_text; }
    static bool AtEnd() { return true; }
    static std::string_view Fill(std::string_view rest, std::size_t /*wanted*/) { return rest; }
    std::size_t Lookahead() const { return m_text.size(); }

  private:
    std::string_view m_text;
};

// A cursor over the text; every Take* moves past what it matched, or fails.
// The text comes from `Source` in pieces: each item of the file (a line that
// opens or closes a section, or a record) is taken whole, with the window
// grown and the item taken again when it ran past what had been read.
template <typename Source>
class SavedFormParser {
  public:
    explicit SavedFormParser(Source& source) : m_source(source), m_text(source.Start()) {}

    // `add(section, key, value)` takes each record; the names are views that
    // last only for the call. `endSection()` follows the last record of each section.
    template <typename Add, typename EndSection>
    bool Parse(const Add& add, const EndSection& endSection) {
        if (!TakeItem([&] { return Take(kRootStart); })) return false;
        for (;;) {
            std::string sectionElement;
            bool ended = false;
            if (!TakeItem([&] { return TakeSectionStart(sectionElement, ended); })) return false;
            if (ended) break;
            if (!ParseRecords(sectionElement, add)) return false;
            endSection();
        }
        m_text = m_source.Fill(m_text, 1);
        return m_text.empty();
    }

  private:
    // Runs `step`, which takes one item, with at least the source's lookahead
    // or the rest of the file ahead. When it fails for want of text, short of
    // the file's end, again from the item's start with twice as much ahead;
    // when it fails at bytes it had in full, the file is not in the form.
    template <typename Step>
    bool TakeItem(const Step& step) {
        for (std::size_t wanted = m_source.Lookahead();; wanted *= 2) {
            m_text = m_source.Fill(m_text, wanted);
            const std::string_view start = m_text;
            m_itemStart = start.data();
            m_needed = 0;
            if (step()) return true;
            if (m_source.AtEnd() || m_needed <= start.size()) return false;
            m_text = start;
        }
    }

    // Fails a step that wanted `bytes` bytes from where it stands to tell.
    bool Fail(std::size_t bytes) {
        m_needed =
            std::max(m_needed, static_cast<std::size_t>(m_text.data() - m_itemStart) + bytes);
        return false;
    }

    // The line that starts a section, or the end of the root.
    bool TakeSectionStart(std::string& element, bool& ended) {
        if (Take(kRootEnd)) return ended = true;
        std::string_view name;
        if (!Take(kSectionStart) || !TakeName(name) || !Take(kTagEndLine)) return false;
        element = name;
        return true;
    }

    template <typename Add>
    bool ParseRecords(const std::string& sectionElement, const Add& add) {
        const std::string section = DecodeElementName(sectionElement);
        std::string decodedKey;
        for (;;) {
            bool closed = false;
            const auto takeRecordOrEnd = [&] {
                if (Take(kSectionEnd)) return closed = TakeNameAndLineEnd(sectionElement);
                std::string_view key;
                std::string value;
                if (!Take(kRecordStart) || !TakeName(key) || !Take(kTagEnd) || !TakeValue(value) ||
                    !Take(kEndTagStart) || !TakeNameAndLineEnd(key)) {
                    return false;
                }
                add(section, KeyName(key, decodedKey), std::move(value));
                return true;
            };
            if (!TakeItem(takeRecordOrEnd)) return false;
            if (closed) return true;
        }
    }

    // The key an element name stands for, decoded into `scratch` only when it holds an escape.
    static std::string_view KeyName(std::string_view element, std::string& scratch) {
        if (element.find('_') == std::string_view::npos) return element;
        scratch = DecodeElementName(element);
        return scratch;
    }

    bool Take(std::string_view expected) {
        if (!m_text.starts_with(expected)) return Fail(expected.size());
        m_text.remove_prefix(expected.size());
        return true;
    }

    // The name of the start tag, then the end of the tag and of the line.
    bool TakeNameAndLineEnd(std::string_view name) {
        if (!m_text.starts_with(name) ||
            m_text.substr(name.size(), kTagEndLine.size()) != kTagEndLine) {
            return Fail(name.size() + kTagEndLine.size());
        }
        m_text.remove_prefix(name.size() + kTagEndLine.size());
        return true;
    }

    // An element name as the writer writes one: no colon, beyond ASCII only
    // characters that every edition of XML allows in a name, and no longer
    // than any reader takes.
    bool TakeName(std::string_view& name) {
        std::size_t length = 0;
        if (!m_text.empty() && IsInByteClass(m_text[0], kNameStartByte)) {
            length = 1;
            while (length < m_text.size() && IsInByteClass(m_text[length], kPlainNameByte)) {
                ++length;
            }
        }
        // Most names are ASCII; the others are taken apart.
        if (length < m_text.size() && static_cast<unsigned char>(m_text[length]) >= 0x80) {
            length = UnescapedNameLength(m_text, length);
        }
        if (length > kMaxElementNameLength) return false;
        // A name that ends where the text read so far does may go on beyond it.
        if (length == 0 || length + kLongestCharacter > m_text.size()) {
            return Fail(length + kLongestCharacter);
        }
        name = m_text.substr(0, length);
        m_text.remove_prefix(length);
        return true;
    }

    // Character data up to the next '<', with the escapes of kValueEscapes,
    // and beyond ASCII only characters of valid UTF-8 that XML allows.
    bool TakeValue(std::string& value) {
        const std::string_view plain = TakePlain();
        // Most values are plain text: made at their exact size, in one allocation.
        if (m_text.empty() || m_text[0] == '<') {
            value = std::string(plain);
            return true;
        }
        value.append(plain);
        for (;;) {
            if (!TakeEscape(value) && !TakeCharacterBeyondAscii(value)) return false;
            value.append(TakePlain());
            if (m_text.empty() || m_text[0] == '<') return true;
        }
    }

    // What the writer leaves unescaped: printable ASCII and TAB, no markup.
    std::string_view TakePlain() {
        const std::string_view plain = m_text.substr(0, PlainValueLength(m_text));
        m_text.remove_prefix(plain.size());
        return plain;
    }

    bool TakeCharacterBeyondAscii(std::string& value) {
        std::size_t length = 0;
        char32_t c = 0;
        if (m_text.empty() || static_cast<unsigned char>(m_text[0]) < 0x80 ||
            !DecodeUtf8(m_text, length, c) || !IsXmlChar(c)) {
            return Fail(kLongestCharacter);
        }
        value.append(m_text.substr(0, length));
        m_text.remove_prefix(length);
        return true;
    }

    bool TakeEscape(std::string& value) {
        for (const ValueEscape& escape : kValueEscapes) {
            if (Take(escape.text)) {
                value += escape.character;
                return true;
            }
        }
        return false;
    }

    // Of a character in UTF-8.
    static constexpr std::size_t kLongestCharacter = 4;

    Source& m_source;
    std::string_view m_text;
    const char* m_itemStart = nullptr;  // where the item being taken starts
    std::size_t m_needed = 0;           // bytes from there the failed steps wanted to tell
};

}  // namespace

bool ReadSavedForm(std::string_view text, const AddRecord& add) {
    WholeText whole(text);
    return SavedFormParser(whole).Parse(add, [] {});
}

bool ReadSavedFormFile(const std::string& path, const AddRecord& add, std::size_t pieceSize) {
    FileWindow window(path, pieceSize);
    return SavedFormParser(window).Parse(add, [] {}) && !window.Failed();
}

bool ReadSavedFormFile(const std::string& path, ProfileItems& items, ProfileIndex& index) {
    FileWindow window(path);
    // Each section is indexed as soon as it is read, while its records are in the cache.
    std::size_t sectionStart = items.size();
    const bool read =
        SavedFormParser(window).Parse(
            [&items](std::string_view section, std::string_view key, std::string&& value) {
                items.Append(section, key, std::move(value));
            },
            [&] {
                index.AddRun(sectionStart, items.size());
                sectionStart = items.size();
            }) &&
        !window.Failed();
    if (!read) refusals.fetch_add(1, std::memory_order_relaxed);
    return read;
}

std::size_t SavedFormRefusals() { return refusals.load(std::memory_order_relaxed); }

}  // namespace zembrit::detail
