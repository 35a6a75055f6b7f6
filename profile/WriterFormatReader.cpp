#include <array>

#include "profile/FileWindow.h"
#include "profile/NameCodec.h"
#include "profile/ProfileReader.h"
#include "profile/XmlText.h"
#include "profile/detail/ProfileIndex.h"
#include "profile/detail/ProfileItems.h"

namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

struct EntityReference {
    std::string_view text;
    char character;
};
constexpr std::array<EntityReference, 6> kEntityReferences = {{{"&amp;", '&'},
                                                               {"&lt;", '<'},
                                                               {"&gt;", '>'},
                                                               {"&quot;", '"'},
                                                               {"&apos;", '\''},
                                                               {"&#13;", '\r'}}};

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
class WriterFormatParser {
  public:
    explicit WriterFormatParser(Source& source) : m_source(source), m_text(source.Start()) {}

    // `add(section, key, value)` takes each record; the names are views that
    // last only for the call. `endSection()` follows the last record of each section.
    template <typename Add, typename EndSection>
    bool Parse(const Add& add, const EndSection& endSection) {
        if (!TakeItem([&] { return Take("<xml>\r\n"); })) return false;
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
    // or the rest of the file ahead; when it fails short of the file's end,
    // again from the item's start with twice as much ahead.
    template <typename Step>
    bool TakeItem(const Step& step) {
        for (std::size_t wanted = m_source.Lookahead();; wanted *= 2) {
            m_text = m_source.Fill(m_text, wanted);
            const std::string_view start = m_text;
            if (step()) return true;
            if (m_source.AtEnd()) return false;
            m_text = start;
        }
    }

    // "\t<" NAME ">\r\n", or the end of the root.
    bool TakeSectionStart(std::string& element, bool& ended) {
        if (Take("</xml>\r\n")) return ended = true;
        std::string_view name;
        if (!Take("\t<") || !TakeName(name) || !Take(">\r\n")) return false;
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
                if (Take("\t<")) return closed = TakeClosingTag(sectionElement);
                std::string_view key;
                std::string value;
                if (!Take("\t\t<") || !TakeName(key) || !Take(">") || !TakeValue(value) ||
                    !Take("<") || !TakeClosingTag(key))
                    return false;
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
        if (!m_text.starts_with(expected)) return false;
        m_text.remove_prefix(expected.size());
        return true;
    }

    // "/" NAME ">\r\n", with the name of the opening tag.
    bool TakeClosingTag(std::string_view name) {
        const std::size_t size = name.size() + 4;
        if (m_text.size() < size || m_text[0] != '/' || m_text.substr(1, name.size()) != name ||
            m_text.substr(size - 3, 3) != ">\r\n")
            return false;
        m_text.remove_prefix(size);
        return true;
    }

    // An element name the writer leaves as it is: ASCII, no colon.
    bool TakeName(std::string_view& name) {
        if (m_text.empty() || !(IsAsciiLetter(m_text[0]) || m_text[0] == '_')) return false;
        std::size_t length = 1;
        while (length < m_text.size() && IsPlainNameByte(m_text[length])) ++length;
        name = m_text.substr(0, length);
        m_text.remove_prefix(length);
        return true;
    }

    // Character data up to the next '<', with the references and line ends the
    // writer uses, and beyond ASCII only characters of valid UTF-8 that XML allows.
    bool TakeValue(std::string& value) {
        const std::string_view plain = TakePlain();
        // Most values are plain text: made at their exact size, in one allocation.
        if (m_text.empty() || m_text[0] == '<') {
            value = std::string(plain);
            return true;
        }
        value.append(plain);
        for (;;) {
            if (Take("\r\n"))
                value += '\n';
            else if (!TakeEntityReference(value) && !TakeCharacterBeyondAscii(value))
                return false;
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
            !DecodeUtf8(m_text, length, c) || !IsXmlChar(c))
            return false;
        value.append(m_text.substr(0, length));
        m_text.remove_prefix(length);
        return true;
    }

    bool TakeEntityReference(std::string& value) {
        for (const EntityReference& reference : kEntityReferences) {
            if (Take(reference.text)) {
                value += reference.character;
                return true;
            }
        }
        return false;
    }

    Source& m_source;
    std::string_view m_text;
};

}  // namespace

bool ReadWriterFormat(std::string_view text, const AddRecord& add) {
    WholeText whole(text);
    return WriterFormatParser(whole).Parse(add, [] {});
}

bool ReadWriterFormatFile(const std::string& path, const AddRecord& add, std::size_t pieceSize) {
    FileWindow window(path, pieceSize);
    return WriterFormatParser(window).Parse(add, [] {}) && !window.Failed();
}

bool ReadWriterFormatFile(const std::string& path, ProfileItems& items, ProfileIndex& index) {
    FileWindow window(path);
    // Each section is indexed as soon as it is read, while its records are in the cache.
    std::size_t sectionStart = items.size();
    return WriterFormatParser(window).Parse(
               [&items](std::string_view section, std::string_view key, std::string&& value) {
                   items.Append(section, key, std::move(value));
               },
               [&] {
                   index.AddRun(sectionStart, items.size());
                   sectionStart = items.size();
               }) &&
           !window.Failed();
}
