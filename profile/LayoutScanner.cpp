// SPDX-License-Identifier: MIT
#include "profile/LayoutScanner.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "profile/NameCodec.h"

namespace zembrit::detail {

namespace {

// Walks a UTF-8 XML document in one pass and records byte offsets for its root, sections and
// records, without building a tree or copying text. The Scanner methods share one position, m_pos,
// which moves only forward: a method that reads something expects the position at its start and on
// success leaves it just past the end. The order is prolog, root start tag, root content, then
// what follows the root, and a false return at any depth ends the scan with no layout. The free
// functions at the end read finished spans against the same text, which must be unchanged since
// the scan.
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// Where a scan stands, as a layout keeps it; ScanLayout takes only texts these hold.
std::uint32_t Offset(std::size_t at) { return static_cast<std::uint32_t>(at); }

// The four characters XML counts as white space. All are ASCII, so no byte of a longer UTF-8
// sequence can match.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Used both to scan tags and by WrittenName, so a name read back later ends where the scan ended
// it. The '?' ends the name in "<?name?>", the '/' the one in "<name/>".
bool IsNameEnd(char c) { return IsSpace(c) || c == '/' || c == '>' || c == '?' || c == '='; }

// Character references standing for white space, which the reader drops as
// layout like the white space itself.
bool IsSpaceReference(std::string_view reference) {
    static constexpr std::array<std::string_view, 8> kSpaces = {
        "&#32;", "&#x20;", "&#9;", "&#x9;", "&#10;", "&#xA;", "&#13;", "&#xD;"};
    return std::ranges::find(kSpaces, reference) != kSpaces.end();
}

// These stand for single characters and can never bring in markup, unlike an entity the document
// declares itself.
bool IsPredefinedEntity(std::string_view reference) {
    return reference == "&amp;" || reference == "&lt;" || reference == "&gt;" ||
           reference == "&quot;" || reference == "&apos;";
}

class Scanner {
  public:
    explicit Scanner(std::string_view text) : m_text(text) {}

    std::optional<DocumentLayout> Scan() {
        DocumentLayout layout{};
        layout.lineEnd = LineEndOf(m_text);
        // The mark is stepped over but not cut off: offsets still count its three bytes, as
        // callers apply them to the whole text.
        if (m_text.starts_with(kUtf8Mark)) m_pos = kUtf8Mark.size();
        if (!SkipProlog()) return std::nullopt;
        const std::size_t rootBegin = m_pos;
        if (!StartTag(layout.root, rootBegin)) return std::nullopt;
        if (!layout.root.emptyTag && !RootContent(layout)) return std::nullopt;
        // After the root only comments, processing instructions and white space may follow;
        // anything left over rejects the text.
        if (!SkipMisc() || m_pos != m_text.size()) return std::nullopt;
        return layout;
    }

  private:
    // Only the first line end decides: "a\nb\r\n" gives LF. The results are literals, so they do
    // not depend on how long the text lives.
    static std::string_view LineEndOf(std::string_view text) {
        const std::size_t at = text.find_first_of("\r\n");
        if (at == std::string_view::npos) return "\r\n";
        if (text[at] == '\n') return "\n";
        return text.substr(at + 1, 1) == "\n" ? "\r\n" : "\r";
    }

    bool At(std::string_view what) const { return m_text.substr(m_pos).starts_with(what); }

    // Moves past the next `what`.
    bool SkipPast(std::string_view what) {
        const std::size_t at = m_text.find(what, m_pos);
        if (at == std::string_view::npos) return false;
        m_pos = at + what.size();
        return true;
    }

    void SkipSpace() {
        while (m_pos < m_text.size() && IsSpace(m_text[m_pos])) ++m_pos;
    }

    // Comments, processing instructions and white space.
    bool SkipMisc() {
        for (;;) {
            SkipSpace();
            if (At("<!--")) {
                if (!SkipPast("-->")) return false;
            } else if (At("<?")) {
                if (!SkipPast("?>")) return false;
            } else {
                return true;
            }
        }
    }

    bool SkipProlog() {
        if (!SkipMisc()) return false;
        if (At("<!DOCTYPE")) {
            if (!SkipDocumentType() || !SkipMisc()) return false;
        }
        return m_pos < m_text.size() && m_text[m_pos] == '<';
    }

    // Needs the position on the opening quote. It jumps to the next quote of the same sort, so a
    // '>' or the other quote inside the value is passed over unread.
    bool SkipQuoted() {
        const char quote = m_text[m_pos];
        const std::size_t close = m_text.find(quote, m_pos + 1);
        if (close == std::string_view::npos) return false;
        m_pos = close + 1;
        return true;
    }

    // Only a '>' outside quoted literals and outside the bracketed subset ends the declaration;
    // one inside an entity's value or an inner declaration must not.
    bool SkipDocumentType() {
        m_pos += std::strlen("<!DOCTYPE");
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos];
            if (c == '"' || c == '\'') {
                if (!SkipQuoted()) return false;
            } else if (c == '[') {
                ++m_pos;
                if (!SkipInternalSubset()) return false;
            } else if (c == '>') {
                ++m_pos;
                return true;
            } else {
                ++m_pos;
            }
        }
        return false;
    }

    bool SkipInternalSubset() {
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos];
            // Comments and instructions are tested before quotes, as the apostrophe in "<!-- don't
            // -->" would otherwise open a literal and swallow the text after it.
            if (At("<!--")) {
                if (!SkipPast("-->")) return false;
            } else if (At("<?")) {
                if (!SkipPast("?>")) return false;
            } else if (c == '"' || c == '\'') {
                if (!SkipQuoted()) return false;
            } else if (c == ']') {
                ++m_pos;
                return true;
            } else {
                ++m_pos;
            }
        }
        return false;
    }

    // Reads the start tag at `begin` into `node`, leaving the position after it.
    bool StartTag(NodeSpan& node, std::size_t layoutBegin) {
        // The end stays 0 for an element with content until EndTag fills it in; only an
        // empty-element tag is complete when StartTag returns.
        node = {Offset(layoutBegin), Offset(m_pos), 0, 0, 0, NodeKind::element, false};
        ++m_pos;
        while (m_pos < m_text.size() && !IsNameEnd(m_text[m_pos])) ++m_pos;
        if (m_pos == node.begin + 1) return false;
        for (;;) {
            SkipSpace();
            if (m_pos >= m_text.size()) return false;
            const char c = m_text[m_pos];
            if (c == '>') {
                // The content end is provisional here, and EndTag moves it to the "</".
                node.contentBegin = node.contentEnd = Offset(++m_pos);
                return true;
            }
            if (At("/>")) {
                // For "<a/>" at offset 10 both content offsets are 12 and the end is 14, so
                // replacing [12, 14) can turn the tag into one with content.
                node.contentBegin = node.contentEnd = Offset(m_pos);
                m_pos += 2;
                node.end = Offset(m_pos);
                node.emptyTag = true;
                return true;
            }
            if (!SkipAttribute()) return false;
        }
    }

    bool SkipAttribute() {
        const std::size_t equals = m_text.find('=', m_pos);
        if (equals == std::string_view::npos) return false;
        m_pos = equals + 1;
        SkipSpace();
        if (m_pos >= m_text.size() || (m_text[m_pos] != '"' && m_text[m_pos] != '\'')) {
            return false;
        }
        // The value is skipped as a quoted whole, so a '>' in it does not end the tag in StartTag.
        return SkipQuoted();
    }

    // Moves past the end tag at the position, which must close `node`.
    bool EndTag(NodeSpan& node) {
        node.contentEnd = Offset(m_pos);
        const std::string_view name = WrittenName(m_text, node);
        // A longer name passes this prefix test but fails below: for element a, "</ab>" matches
        // "a", and then 'b' stands where the '>' must be.
        if (m_text.substr(m_pos + 2, name.size()) != name) return false;
        m_pos += 2 + name.size();
        SkipSpace();
        if (!At(">")) return false;
        node.end = Offset(++m_pos);
        return true;
    }

    // The comment, CDATA section or processing instruction at the position.
    bool Markup(NodeSpan& node, std::size_t layoutBegin) {
        struct Form {
            std::string_view open;
            std::string_view close;
            NodeKind kind;
        };
        static constexpr std::array<Form, 3> kForms = {{{"<!--", "-->", NodeKind::comment},
                                                        {"<![CDATA[", "]]>", NodeKind::cdata},
                                                        {"<?", "?>", NodeKind::instruction}}};
        for (const Form& form : kForms) {
            if (!At(form.open)) continue;
            node = {Offset(layoutBegin), Offset(m_pos), Offset(m_pos + form.open.size()), 0, 0,
                    form.kind,           false};
            // The search starts after the opening mark, so the dashes of "<!--" cannot count as
            // part of the closing "-->".
            const std::size_t close = m_text.find(form.close, node.contentBegin);
            if (close == std::string_view::npos) return false;
            node.contentEnd = Offset(close);
            m_pos = close + form.close.size();
            node.end = Offset(m_pos);
            return true;
        }
        return false;
    }

    // Moves past the end tag at the position, of an element inside a record.
    bool SkipEndTag() {
        // An end tag has no quoted values, so the next '>' closes it. Its name is not compared;
        // SkipElement relies on the nesting being well-formed.
        const std::size_t close = m_text.find('>', m_pos);
        if (close == std::string_view::npos) return false;
        m_pos = close + 1;
        return true;
    }

    // Moves past the element at the position, with all it holds.
    bool SkipElement(NodeSpan& node, std::size_t layoutBegin) {
        if (!StartTag(node, layoutBegin)) return false;
        if (node.emptyTag) return true;
        // Depth counts open elements, the record itself included. In "<a><b><c/></b></a>" it goes
        // to 2 at b, stays at c, falls to 1 at "</b>" and reaches 0 at "</a>", which EndTag then
        // checks against the record's name.
        for (std::size_t depth = 1;;) {
            const std::size_t lt = m_text.find('<', m_pos);
            if (lt == std::string_view::npos) return false;
            m_pos = lt;
            NodeSpan inner{};
            if (At("</")) {
                if (--depth == 0) return EndTag(node);
                if (!SkipEndTag()) return false;
            } else if (At("<!") || At("<?")) {
                // Taken as a whole, so a '<' inside a comment or CDATA section changes no depth.
                // The inner span is thrown away, since only direct children of a section become
                // records.
                if (!Markup(inner, m_pos)) return false;
            } else {
                if (!StartTag(inner, m_pos)) return false;
                if (!inner.emptyTag) ++depth;
            }
        }
    }

    // What a run of text holds: false for an entity the reader would expand.
    struct Run {
        bool blank = true;
    };
    // Sets `blank` to false at the first real character and leaves it true for an empty run. A
    // false return means the text cannot be laid out, not that the run is blank.
    bool ReadRun(std::size_t begin, std::size_t end, Run& run) const {
        for (std::size_t pos = begin; pos < end; ++pos) {
            const char c = m_text[pos];
            if (IsSpace(c)) continue;
            if (c != '&') {
                run.blank = false;
                continue;
            }
            const std::size_t semicolon = m_text.find(';', pos);
            // The semicolon must lie inside the run; one found beyond `end` belongs to later text.
            if (semicolon == std::string_view::npos || semicolon >= end) return false;
            const std::string_view reference = m_text.substr(pos, semicolon + 1 - pos);
            if (!IsSpaceReference(reference)) {
                // Other numeric references are characters and so content, but a named entity
                // outside the predefined ones could expand to markup, so the scan gives up.
                if (!reference.starts_with("&#") && !IsPredefinedEntity(reference)) return false;
                run.blank = false;
            }
            // The loop's own increment then steps past the semicolon.
            pos = semicolon;
        }
        return true;
    }

    // The white space at the end of [begin, end).
    std::size_t SpaceSuffix(std::size_t begin, std::size_t end) const {
        while (end > begin && IsSpace(m_text[end - 1])) --end;
        return end;
    }

    bool RootContent(DocumentLayout& layout) {
        for (;;) {
            const std::size_t runBegin = m_pos;
            const std::size_t lt = m_text.find('<', m_pos);
            Run run;
            // Text between sections makes no record, but it is still checked for entities that
            // could hide a section.
            if (lt == std::string_view::npos || !ReadRun(runBegin, lt, run)) return false;
            m_pos = lt;
            if (At("</")) return EndTag(layout.root);
            NodeSpan node{};
            if (At("<!") || At("<?")) {
                if (!Markup(node, lt)) return false;
                // Comments and instructions between sections are not recorded, so they are never
                // part of a section's layout and stay when a section goes.
                continue;
            }
            // Only the white space directly before the tag belongs to the section; any text before
            // it in the run is left out.
            if (!Section(layout, SpaceSuffix(runBegin, lt))) return false;
        }
    }

    bool Section(DocumentLayout& layout, std::size_t layoutBegin) {
        // The records of a section are pushed while its content is read, so the current size is
        // the index of its first one and each section owns one unbroken range.
        SectionSpan section{{}, layout.records.size(), 0};
        if (!StartTag(section.element, layoutBegin)) return false;
        if (!section.element.emptyTag && !SectionContent(layout, section.element)) return false;
        section.recordCount = layout.records.size() - section.firstRecord;
        layout.sections.push_back(section);
        return true;
    }

    bool SectionContent(DocumentLayout& layout, NodeSpan& element) {
        for (;;) {
            const std::size_t runBegin = m_pos;
            const std::size_t lt = m_text.find('<', m_pos);
            Run run;
            if (lt == std::string_view::npos || !ReadRun(runBegin, lt, run)) return false;
            // Without a run before it, or after a text record, a node has no layout of its own:
            // the white space at the end of such a run is part of the text.
            std::size_t layoutBegin = lt;
            if (runBegin < lt) {
                if (run.blank) {
                    // A blank run lays out the node after it. Before the section's end tag it
                    // belongs to no record, and a caller must work it out from the offsets.
                    layoutBegin = runBegin;
                } else {
                    const std::uint32_t text = Offset(runBegin);
                    // A text record has no layout, so its layout, begin and content offsets are
                    // the same and it never counts as starting a line.
                    layout.records.push_back(
                        {text, text, text, Offset(lt), Offset(lt), NodeKind::text, false});
                }
            }
            m_pos = lt;
            if (At("</")) return EndTag(element);
            NodeSpan node{};
            if (At("<!") || At("<?")) {
                if (!Markup(node, layoutBegin)) return false;
            } else if (!SkipElement(node, layoutBegin)) {
                return false;
            }
            layout.records.push_back(node);
        }
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
};

}  // namespace

std::optional<DocumentLayout> ScanLayout(std::string_view text) {
    // Keeps each offset within 32 bits, the one just past the last byte included.
    if (text.size() >= std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    return Scanner(text).Scan();
}

std::string_view WrittenName(std::string_view text, const NodeSpan& node) {
    const std::size_t first = node.begin + (node.kind == NodeKind::instruction ? 2 : 1);
    std::size_t last = first;
    while (last < text.size() && !IsNameEnd(text[last])) ++last;
    return text.substr(first, last - first);
}

bool IsRecordKey(std::string_view text, const NodeSpan& node, std::string_view key) {
    switch (node.kind) {
        case NodeKind::element: {
            const std::string_view name = WrittenName(text, node);
            // An element matches by its name as written or as decoded, so a key that had to be
            // encoded to make an XML name still finds its record.
            return name == key || DecodeElementName(name) == key;
        }
        case NodeKind::instruction:
            return WrittenName(text, node) == key;
        case NodeKind::text:
            return key == "#text";
        case NodeKind::cdata:
            return key == "#cdata-section";
        case NodeKind::comment:
            return key == "#comment";
    }
    return false;
}

std::size_t LineStart(std::string_view text, const NodeSpan& node) {
    const std::string_view layout = text.substr(node.layoutBegin, node.begin - node.layoutBegin);
    const std::size_t last = layout.find_last_of("\r\n");
    if (last == std::string_view::npos) return node.layoutBegin;
    // A CR LF pair is one line end, so the line begins at the CR. For the layout "\r\n\r\n\t" this
    // gives offset 2: the first pair, an empty line, stays outside the node's own line.
    const bool crlf = layout[last] == '\n' && last > 0 && layout[last - 1] == '\r';
    return node.layoutBegin + (crlf ? last - 1 : last);
}

bool StartsLine(std::string_view text, const NodeSpan& node) {
    return text.substr(node.layoutBegin, node.begin - node.layoutBegin).find_first_of("\r\n") !=
           std::string_view::npos;
}

}  // namespace zembrit::detail
