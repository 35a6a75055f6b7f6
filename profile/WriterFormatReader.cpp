#include <array>

#include "profile/NameCodec.h"
#include "profile/ProfileIndex.h"
#include "profile/ProfileItems.h"
#include "profile/ProfileReader.h"
#include "profile/XmlText.h"

namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool IsAsciiNameChar(char c) {
    return IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
}

// Bytes a value holds as they are: everything but markup, CR and control characters.
constexpr std::array<bool, 256> kPlainValueBytes = [] {
    std::array<bool, 256> plain{};
    for (std::size_t byte = 0x20; byte < plain.size(); ++byte) plain[byte] = true;
    plain['\t'] = true;
    plain['<'] = plain['>'] = plain['&'] = false;
    return plain;
}();

bool IsPlain(char c) { return kPlainValueBytes[static_cast<unsigned char>(c)]; }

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

// A cursor over the text; every Take* moves past what it matched, or fails.
class WriterFormatParser {
  public:
    explicit WriterFormatParser(std::string_view text) : m_text(text) {}

    // `add(section, key, value)` takes each record; the names are views that
    // last only for the call. `endSection()` follows the last record of each section.
    template <typename Add, typename EndSection>
    bool Parse(const Add& add, const EndSection& endSection) {
        if (!Take("<xml>\r\n")) return false;
        while (Take("\t<")) {
            std::string_view name;
            if (!TakeName(name) || !Take(">\r\n") || !ParseRecords(name, add) ||
                !TakeClosingTag(name))
                return false;
            endSection();
        }
        return Take("</xml>\r\n") && m_text.empty();
    }

  private:
    template <typename Add>
    bool ParseRecords(std::string_view sectionElement, const Add& add) {
        const std::string section = DecodeElementName(sectionElement);
        std::string decodedKey;
        while (Take("\t\t<")) {
            std::string_view key;
            std::string value;
            if (!TakeName(key) || !Take(">") || !TakeValue(value) || !Take("<") ||
                !TakeClosingTag(key))
                return false;
            add(section, KeyName(key, decodedKey), std::move(value));
        }
        return Take("\t<");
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
    bool TakeClosingTag(std::string_view name) { return Take("/") && Take(name) && Take(">\r\n"); }

    // An element name the writer leaves as it is: ASCII, no colon.
    bool TakeName(std::string_view& name) {
        if (m_text.empty() || !(IsAsciiLetter(m_text[0]) || m_text[0] == '_')) return false;
        std::size_t length = 1;
        while (length < m_text.size() && IsAsciiNameChar(m_text[length])) ++length;
        name = m_text.substr(0, length);
        m_text.remove_prefix(length);
        return true;
    }

    // Character data up to the next '<', with the references and line ends the writer uses.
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
            else if (!TakeEntityReference(value))
                return false;
            value.append(TakePlain());
            if (m_text.empty() || m_text[0] == '<') return true;
        }
    }

    std::string_view TakePlain() {
        // What the writer leaves unescaped is plain here too: a fast start.
        std::size_t length = PlainValueLength(m_text);
        while (length < m_text.size() && IsPlain(m_text[length])) ++length;
        const std::string_view plain = m_text.substr(0, length);
        m_text.remove_prefix(length);
        return plain;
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

    std::string_view m_text;
};

}  // namespace

bool ReadWriterFormat(std::string_view text, const AddRecord& add) {
    return WriterFormatParser(text).Parse(add, [] {});
}

bool ReadWriterFormat(std::string_view text, ProfileItems& items, ProfileIndex& index) {
    // Each section is indexed as soon as it is read, while its records are in the cache.
    std::size_t sectionStart = items.size();
    return WriterFormatParser(text).Parse(
        [&items](std::string_view section, std::string_view key, std::string&& value) {
            items.Append(section, key, std::move(value));
        },
        [&] {
            index.AddRun(sectionStart, items.size());
            sectionStart = items.size();
        });
}
