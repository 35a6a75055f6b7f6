// SPDX-License-Identifier: MIT
#include "profile/LayoutSplice.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>

#include "profile/NameCodec.h"
#include "profile/NameRule.h"
#include "profile/SavedForm.h"
#include "profile/XmlText.h"

namespace zembrit::detail {

namespace {

// The writer's indentation, where the document has none to copy.
constexpr std::string_view kSectionIndent = "\t";
constexpr std::string_view kRecordIndent = "\t\t";

// True for empty text as well.
bool IsBlank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// Why a record cannot be written as it stands, for SplicePlan::refusal.
struct Refusal {
    // Thrown by Splicer::Refuse and caught in Splicer::Plan, so it never leaves this file.
    std::string why;
};

// Text in the document's line end and encoding; a refusal when it cannot be.
class TextWriter {
  public:
    TextWriter(std::string_view lineEnd, const DocumentEncoding& encoding)
        : m_lineEnd(lineEnd), m_encoding(encoding) {}

    std::string_view LineEnd() const { return m_lineEnd; }

    // Character data as the writer escapes it.
    std::optional<std::string> Content(std::string_view value, std::string& why) const {
        if (!IsXmlText(value, why)) return std::nullopt;
        std::string out;
        // Each turn copies a plain stretch, then handles the one character that stopped it, until
        // the value is used up.
        for (;;) {
            const std::size_t plain = PlainValueLength(value);
            out.append(value.substr(0, plain));
            value.remove_prefix(plain);
            if (value.empty()) return out;
            if (value.front() == '\n') {
                out.append(m_lineEnd);
                value.remove_prefix(1);
                continue;
            }
            // TakeEscapedCharacter moves `value` on, so the character is kept here to be decoded
            // below.
            const std::string_view rest = value;
            const std::optional<std::string_view> escaped = TakeEscapedCharacter(value);
            if (!escaped) return std::nullopt;
            std::size_t at = 0;
            char32_t c = 0;
            if (static_cast<unsigned char>(rest.front()) >= 0x80 && DecodeUtf8(rest, at, c) &&
                !m_encoding.Carries(c)) {
                // A character the encoding lacks is written as a decimal reference: U+20AC becomes
                // "&#8364;". This works only in character data, which is why Markup has to refuse
                // instead.
                out += "&#" + std::to_string(static_cast<unsigned>(c)) + ";";
            } else {
                out.append(*escaped);
            }
        }
    }

    // Text of a comment, CDATA section or processing instruction, or a name:
    // as it is, LF in the line end, with nothing the encoding cannot carry.
    std::optional<std::string> Markup(std::string_view text, std::string& why) const {
        if (!IsXmlText(text, why)) return std::nullopt;
        std::string out;
        for (std::size_t pos = 0; pos < text.size();) {
            const std::size_t start = pos;
            char32_t c = 0;
            DecodeUtf8(text, pos, c);
            // References are not recognised in comments, CDATA sections, instructions or names, so
            // there is no other way to write a character the encoding lacks.
            if (!m_encoding.Carries(c)) {
                char where[96];
                std::snprintf(where, sizeof where, "the document's encoding %s has no U+%04X",
                              m_encoding.Name().c_str(), static_cast<unsigned>(c));
                why = where;
                return std::nullopt;
            }
            if (c == '\n') {
                out.append(m_lineEnd);
            } else {
                out.append(text.substr(start, pos - start));
            }
        }
        return out;
    }

    // A plain ASCII name is written as it is. Any other is checked, encoded into an XML name and
    // then tested against the document's encoding, as the encoded name may still hold characters
    // that it lacks.
    std::optional<std::string> ElementName(std::string_view name, std::string& why) const {
        if (IsPlainAsciiName(name)) return std::string(name);
        if (!IsXmlText(name, why)) return std::nullopt;
        return Markup(EncodeElementName(name), why);
    }

    // A record of the writer's own form, without its layout.
    std::optional<std::string> NewRecord(const RecordView& record, std::string& why) const {
        // Some keys and values are written as markup rather than as an element. Their stored forms
        // carry the writer's indentation in front and line end behind, and both are cut off, as
        // the splice adds layout of its own.
        if (const MarkupRecord* markup = MarkupRecordFor(record.key, record.value)) {
            const std::optional<std::string> text = Markup(record.value, why);
            if (!text) return std::nullopt;
            return std::string(markup->start.substr(kRecordIndent.size())) + *text +
                   std::string(markup->end.substr(0, markup->end.size() - kLineEnd.size()));
        }
        const std::optional<std::string> name = ElementName(record.key, why);
        if (!name) return std::nullopt;
        const std::optional<std::string> content = Content(record.value, why);
        if (!content) return std::nullopt;
        return "<" + *name + ">" + *content + "</" + *name + ">";
    }

  private:
    std::string_view m_lineEnd;
    const DocumentEncoding& m_encoding;
};

// NewRecord cuts these two parts off by length alone, so a form without them would lose real
// markup. This stops the build instead.
static_assert(std::ranges::all_of(kMarkupRecords, [](const MarkupRecord& markup) {
    return markup.start.starts_with(kRecordIndent) && markup.end.ends_with(kLineEnd);
}));

// What becomes of each record the document holds.
struct Fate {
    enum class Kind { kept, replaced, removed };
    Kind kind = Kind::removed;
    std::size_t target = 0;  // the record it becomes, unless removed
};

// A piece of a section's content: white space that lays it out, a text
// record, another node, or one added.
struct Piece {
    enum class Kind { layout, text, node };
    Kind kind;
    std::size_t begin;
    std::size_t end;
    bool removed;
    bool isAdded;
    std::string added;  // the text of a piece added at `begin`, which == end
};

Piece Original(Piece::Kind kind, std::size_t begin, std::size_t end, bool removed = false) {
    return {kind, begin, end, removed, false, {}};
}

Piece Added(Piece::Kind kind, std::size_t at, std::string text) {
    return {kind, at, at, false, true, std::move(text)};
}

// Works out the edits that turn the document's records into the target's. Match pairs old records
// with new, ChangeValue edits values in place, PlaceAdded finds a home for the rest,
// ResolveSection handles removals and insertions section by section, and AddSections writes new
// sections. All edits go to m_changes as offsets into the original text, so no step shifts the
// positions another one uses. The layout, records and encoding are held by reference and must
// outlive the object.
class Splicer {
  public:
    Splicer(std::string_view text, const DocumentLayout& layout, const LaidOutRecords& base,
            const TargetRecords& target, const DocumentEncoding& encoding)
        : m_text(text),
          m_layout(layout),
          m_base(base),
          m_target(target),
          m_writer(layout.lineEnd, encoding),
          m_fates(layout.records.size()) {}

    SplicePlan Plan() {
        SplicePlan plan;
        try {
            // The order matters: value changes and placement need the fates set here, and
            // resolving sections needs the insertions that PlaceAdded collects.
            Match();
            for (const std::size_t i : m_replaced) ChangeValue(i);
            PlaceAdded();
            for (const SectionSpan& section : m_layout.sections) {
                if (!ResolveSection(section)) {
                    // The section cannot be patched without two texts running together. The
                    // changes gathered so far are left out of the plan, so no half-finished edit
                    // gets out.
                    plan.outcome = SplicePlan::Outcome::rewritten;
                    return plan;
                }
            }
            AddSections();
        } catch (const Refusal& refusal) {
            // As with a rewrite, the plan carries no changes, only the reason.
            plan.outcome = SplicePlan::Outcome::refused;
            plan.refusal = refusal.why;
            return plan;
        }
        // ApplyChanges needs the edits in text order. At the same begin an insertion, having no
        // width, comes before a deletion, and the stable sort keeps several insertions at one
        // point in the order they were made.
        std::ranges::stable_sort(m_changes, [](const TextChange& a, const TextChange& b) {
            return a.begin != b.begin ? a.begin < b.begin : a.end < b.end;
        });
        for (std::size_t i = 1; i < m_changes.size(); ++i) {
            // Edits may touch but not overlap: an insertion exactly where a deletion ends is fine.
            // An overlap gives up the splice, as applying it would drop or repeat text.
            if (m_changes[i].begin < m_changes[i - 1].end) {
                plan.outcome = SplicePlan::Outcome::rewritten;
                return plan;
            }
        }
        plan.changes = std::move(m_changes);
        return plan;
    }

  private:
    [[noreturn]] static void Refuse(const RecordView& record, const std::string& why) {
        throw Refusal{"record [" + std::string(record.section) + "] " + std::string(record.key) +
                      ": " + why};
    }

    // Records keep their place while their names follow in the same order;
    // those left over at the end of the target are added.
    void Match() {
        // `next` only moves forward through the target. With a, b, c in the document and a, c, d
        // in the target, a matches, b differs from c and stays removed, c matches, and d is left
        // to be added.
        std::size_t next = 0;
        for (std::size_t s = 0; s < m_layout.sections.size(); ++s) {
            const SectionSpan& section = m_layout.sections[s];
            for (std::size_t i = section.firstRecord; i < section.firstRecord + section.recordCount;
                 ++i) {
                while (next < m_target.count && m_target.at(next).section.empty()) ++next;
                // Target records have run out, so the remaining document records keep the fate
                // removed.
                if (next == m_target.count) break;
                const RecordView now = m_target.at(next);
                if (m_base.sectionNames[s] != now.section ||
                    !IsRecordKey(m_text, m_layout.records[i], now.key)) {
                    // The document record is passed over but `next` stays, so the same target
                    // record is tried against the following one. A new record in the middle of the
                    // target therefore holds up matching until its name turns up, and records
                    // after it may be removed and added again.
                    continue;
                }
                // With the old values at hand the values are compared, by the record's index in
                // the layout. Without them the target record's `written` flag decides.
                const bool changed =
                    m_base.values != nullptr ? (*m_base.values)[i] != now.value : now.written;
                m_fates[i] = {changed ? Fate::Kind::replaced : Fate::Kind::kept, next};
                if (changed) m_replaced.push_back(i);
                ++next;
            }
        }
        // Everything in the target from here on found no partner.
        m_firstAdded = next;
    }

    void Change(std::size_t begin, std::size_t end, std::string text) {
        m_changes.push_back({begin, end, std::move(text)});
    }

    // `why` has to be a reference: callers fill it in another argument of the same call, and a
    // copy might be made before that happens.
    std::string Checked(std::optional<std::string> text, const RecordView& record,
                        const std::string& why) {
        if (!text) Refuse(record, why);
        return std::move(*text);
    }

    void ChangeValue(std::size_t i) {
        const NodeSpan& node = m_layout.records[i];
        const RecordView record = m_target.at(m_fates[i].target);
        const std::string_view value = record.value;
        std::string why;
        switch (node.kind) {
            case NodeKind::element: {
                const std::string content = Checked(m_writer.Content(value, why), record, why);
                // The whole content goes, child elements included, while the tags and their
                // attributes stay as written.
                if (!node.emptyTag) return Change(node.contentBegin, node.contentEnd, content);
                const std::string_view name = WrittenName(m_text, node);
                // An empty-element tag has no content range to fill, so its "/>" is replaced: with
                // the value x, "<a/>" becomes "<a>x</a>". The name is taken as written, so the end
                // tag matches the start tag.
                return Change(node.contentBegin, node.end,
                              ">" + content + "</" + std::string(name) + ">");
            }
            case NodeKind::text:
                // A text record of white space alone would be read back as layout, and the record
                // would vanish.
                if (IsBlank(value)) Refuse(record, "a text record cannot hold white space alone");
                return Change(node.begin, node.end,
                              Checked(m_writer.Content(value, why), record, why));
            case NodeKind::comment:
                if (!FitsComment(value)) {
                    Refuse(record, R"(a comment cannot hold "--", end in "-" or hold a CR)");
                }
                break;
            case NodeKind::cdata:
                if (!FitsCdata(value)) {
                    Refuse(record, R"(a CDATA section cannot hold "]]>" or a CR)");
                }
                break;
            case NodeKind::instruction:
                return ChangeInstruction(node, record);
        }
        // Reached by comments and CDATA sections whose value has passed its check; the other kinds
        // have returned by now.
        Change(node.contentBegin, node.contentEnd,
               Checked(m_writer.Markup(value, why), record, why));
    }

    void ChangeInstruction(const NodeSpan& node, const RecordView& record) {
        const std::string_view value = record.value;
        // A "?>" would end the instruction early, and leading white space could not be told from
        // the gap between name and value.
        if (value.find("?>") != std::string_view::npos ||
            value.find('\r') != std::string_view::npos ||
            (!value.empty() && IsBlank(value.substr(0, 1)))) {
            Refuse(
                record,
                "a processing instruction cannot hold \"?>\" or a CR, or start with white space");
        }
        const std::size_t nameEnd = node.begin + 2 + WrittenName(m_text, node).size();
        std::size_t valueBegin = nameEnd;
        while (valueBegin < node.contentEnd && IsBlank(m_text.substr(valueBegin, 1))) ++valueBegin;
        std::string why;
        std::string text = Checked(m_writer.Markup(value, why), record, why);
        // "<?n old?>" keeps its gap and only "old" is replaced. "<?n?>" has none, so a space goes
        // in front, or name and value would run together; an empty value needs no gap.
        if (valueBegin == nameEnd && !text.empty()) text.insert(0, " ");
        Change(valueBegin, node.contentEnd, std::move(text));
    }

    // Each added record goes after the last record its section keeps, or
    // into a new section.
    void PlaceAdded() {
        for (std::size_t t = m_firstAdded; t < m_target.count; ++t) {
            const std::string_view section = m_target.at(t).section;
            if (section.empty()) continue;
            // Groups are kept in a list and searched with SameName, so they stay in the order
            // their sections first appear, and spellings that count as the same name share one
            // group.
            const auto known = std::ranges::find_if(
                m_added, [section](const auto& group) { return SameName(group.first, section); });
            if (known != m_added.end()) {
                known->second.push_back(t);
            } else {
                m_added.emplace_back(section, std::vector<std::size_t>{t});
            }
        }
        for (auto& [section, records] : m_added) {
            const std::optional<std::size_t> last = LastKeptOf(section);
            if (!last) {
                // No record of that section is kept, so a new section is opened, even where an old
                // one of that name stands in the document. If all records of the old one were
                // removed, ResolveSection deletes it.
                m_newSections.emplace_back(section, records);
                continue;
            }
            std::vector<std::size_t>& after = m_insertions[*last];
            after.insert(after.end(), records.begin(), records.end());
        }
    }

    // Searches backwards, so of several sections with one name the last that keeps a record is
    // used. Sections without records are passed over. The result is an index into the layout's
    // records.
    std::optional<std::size_t> LastKeptOf(std::string_view section) const {
        for (std::size_t s = m_layout.sections.size(); s-- > 0;) {
            const SectionSpan& span = m_layout.sections[s];
            if (span.recordCount == 0 || !SameName(m_base.sectionNames[s], section)) {
                continue;
            }
            for (std::size_t i = span.firstRecord + span.recordCount; i-- > span.firstRecord;) {
                if (m_fates[i].kind != Fate::Kind::removed) return i;
            }
        }
        return std::nullopt;
    }

    // Changed values do not count, since ChangeValue has already dealt with them inside the
    // record. Sections that are not touched get no edit of their layout.
    bool Touched(const SectionSpan& section) const {
        const std::size_t end = section.firstRecord + section.recordCount;
        // The map is ordered by record index, so the first insertion at or after the section's
        // first record tells whether the section has any.
        const auto inserted = m_insertions.lower_bound(section.firstRecord);
        if (inserted != m_insertions.end() && inserted->first < end) return true;
        for (std::size_t i = section.firstRecord; i < end; ++i) {
            if (m_fates[i].kind == Fate::Kind::removed) return true;
        }
        return false;
    }

    const std::vector<std::size_t>* InsertionsAfter(std::size_t i) const {
        const auto found = m_insertions.find(i);
        return found == m_insertions.end() ? nullptr : &found->second;
    }

    // The layout a record added after record `last` gets: that of the nearest
    // record before it that starts a line, or the writer's.
    std::string RecordLayoutBefore(const SectionSpan& section, std::size_t last) const {
        // Starts with record `last` itself and stays within the section. A removed record can
        // still serve as the model, as its layout is read from the original text.
        for (std::size_t i = last + 1; i-- > section.firstRecord;) {
            const NodeSpan& node = m_layout.records[i];
            if (StartsLine(m_text, node)) {
                return std::string(
                    m_text.substr(LineStart(m_text, node), node.begin - LineStart(m_text, node)));
            }
        }
        return std::string(m_writer.LineEnd()) + std::string(kRecordIndent);
    }

    std::string NewRecord(std::size_t t) const {
        std::string why;
        std::optional<std::string> text = m_writer.NewRecord(m_target.at(t), why);
        if (!text) Refuse(m_target.at(t), why);
        return std::move(*text);
    }

    std::vector<Piece> PiecesOf(const SectionSpan& section) const {
        std::vector<Piece> pieces;
        // `at` marks where the pieces so far end.
        std::size_t at = section.element.contentBegin;
        for (std::size_t i = section.firstRecord; i < section.firstRecord + section.recordCount;
             ++i) {
            const NodeSpan& node = m_layout.records[i];
            const bool removed = m_fates[i].kind == Fate::Kind::removed;
            const std::size_t line = LineStart(m_text, node);
            // Empty lines above the record's own line are a piece of their own and stay when the
            // record goes. For "\n\n\t\t<a/>" the first line end is kept, and the second goes with
            // the record and its indentation.
            if (node.layoutBegin < line) pieces.push_back(Original(Piece::Kind::layout, at, line));
            if (line < node.begin) {
                pieces.push_back(Original(Piece::Kind::layout, line, node.begin, removed));
            }
            pieces.push_back(
                Original(node.kind == NodeKind::text ? Piece::Kind::text : Piece::Kind::node,
                         node.begin, node.end, removed));
            at = node.end;
            // Added records hang on the document record before them, each with a layout piece
            // first, all at that record's end offset.
            const std::vector<std::size_t>* added = InsertionsAfter(i);
            if (added == nullptr) continue;
            const std::string layout = RecordLayoutBefore(section, i);
            for (const std::size_t t : *added) {
                pieces.push_back(Added(Piece::Kind::layout, at, layout));
                pieces.push_back(Added(Piece::Kind::node, at, NewRecord(t)));
            }
        }
        // The white space before the section's end tag, which belongs to no record.
        if (at < section.element.contentEnd) {
            pieces.push_back(Original(Piece::Kind::layout, at, section.element.contentEnd));
        }
        return pieces;
    }

    // Text left beside text would read as one record: white space beside a
    // text record goes, and two text records meeting cannot be kept apart.
    static bool SeparateTexts(std::vector<Piece>& pieces) {
        // Each turn takes the pieces up to the next node that stays, since only such a node keeps
        // texts apart. Removed pieces are passed over, as what stood on either side of them will
        // now meet.
        for (std::size_t first = 0; first < pieces.size();) {
            std::size_t last = first;
            std::size_t texts = 0;
            for (; last < pieces.size(); ++last) {
                if (pieces[last].removed) continue;
                if (pieces[last].kind == Piece::Kind::node) break;
                texts += pieces[last].kind == Piece::Kind::text ? 1 : 0;
            }
            // Removing b from "one<b/>two" would leave "onetwo", a single record where the target
            // has two.
            if (texts > 1) return false;
            for (std::size_t i = first; texts == 1 && i < last; ++i) {
                // Added layout goes as well: a record added after a text is written right against
                // it, because a line end between them would become part of the text's value.
                if (pieces[i].kind == Piece::Kind::layout) pieces[i].removed = true;
            }
            first = last + 1;
        }
        return true;
    }

    bool ResolveSection(const SectionSpan& section) {
        if (!Touched(section)) return true;
        std::vector<Piece> pieces = PiecesOf(section);
        const bool holdsRecords = std::ranges::any_of(
            pieces, [](const Piece& p) { return !p.removed && p.kind != Piece::Kind::layout; });
        // A section left with nothing but white space is deleted with the line it stands on. No
        // value change can lie inside, since a replaced record counts as held.
        if (!holdsRecords) {
            Change(LineStart(m_text, section.element), section.element.end, {});
            return true;
        }
        // Must run before any change is recorded, as it can still mark layout removed or give the
        // section up.
        if (!SeparateTexts(pieces)) return false;
        for (const Piece& piece : pieces) {
            if (piece.isAdded) {
                if (!piece.removed) Change(piece.begin, piece.begin, piece.added);
            } else if (piece.removed) {
                Change(piece.begin, piece.end, {});
            }
        }
        return true;
    }

    // How new sections are laid out: as the last section, and their records
    // and end tags as those of the last section whose records start lines.
    struct SectionLayout {
        std::string section;
        std::string record;
        std::string end;
    };
    SectionLayout NewSectionLayout() const {
        const std::string lineEnd(m_writer.LineEnd());
        SectionLayout layout{lineEnd + std::string(kSectionIndent),
                             lineEnd + std::string(kRecordIndent),
                             lineEnd + std::string(kSectionIndent)};
        const auto& sections = m_layout.sections;
        if (!sections.empty() && StartsLine(m_text, sections.back().element)) {
            const NodeSpan& last = sections.back().element;
            // Taken from the last line end on, so empty lines above the model section are not
            // copied.
            layout.section =
                m_text.substr(LineStart(m_text, last), last.begin - LineStart(m_text, last));
        }
        // Searches from the last section back, judging each by its last record, since the white
        // space after that record is what lays out the end tag.
        for (std::size_t s = sections.size(); s-- > 0;) {
            const SectionSpan& model = sections[s];
            if (model.recordCount == 0) continue;
            const NodeSpan& record = m_layout.records[model.firstRecord + model.recordCount - 1];
            if (!StartsLine(m_text, record) || record.kind == NodeKind::text) continue;
            layout.record =
                m_text.substr(LineStart(m_text, record), record.begin - LineStart(m_text, record));
            const std::string_view closing =
                m_text.substr(record.end, model.element.contentEnd - record.end);
            const std::size_t closingLine = closing.find_first_of("\r\n");
            // Taken from the first line end after the record. When the end tag follows on the same
            // line, the writer's own form stays.
            if (closingLine != std::string_view::npos) layout.end = closing.substr(closingLine);
            return layout;
        }
        return layout;
    }

    void AddSections() {
        if (m_newSections.empty()) return;
        const SectionLayout layout = NewSectionLayout();
        std::string text;
        for (const auto& [section, records] : m_newSections) {
            std::string why;
            const std::optional<std::string> name = m_writer.ElementName(section, why);
            // The section has no record of its own to name, so the refusal names the first one
            // added to it; a group is never empty.
            if (!name) Refuse(m_target.at(records.front()), why);
            text += layout.section + "<" + *name + ">";
            for (const std::size_t t : records) text += layout.record + NewRecord(t);
            text += layout.end + "</" + *name + ">";
        }
        const NodeSpan& root = m_layout.root;
        if (!m_layout.sections.empty()) {
            // New sections follow the last one directly, before any comment after it. This also
            // holds when that section is being deleted, as the insertion starts just where the
            // deletion ends.
            const std::uint32_t after = m_layout.sections.back().element.end;
            return Change(after, after, text);
        }
        const std::string lineEnd(m_writer.LineEnd());
        if (root.emptyTag) {
            // A root written as "<r/>" is opened up: its "/>" becomes ">", the sections, a line
            // end and "</r>".
            return Change(
                root.contentBegin, root.end,
                ">" + text + lineEnd + "</" + std::string(WrittenName(m_text, root)) + ">");
        }
        // The insertion goes before the white space at the end of the root, so that space still
        // lays out the root's end tag.
        std::size_t at = root.contentEnd;
        while (at > root.contentBegin && IsBlank(m_text.substr(at - 1, 1))) --at;
        const std::string_view trailing = m_text.substr(at, root.contentEnd - at);
        // Without a line end there, as in "<r></r>", one is added so that the end tag gets its own
        // line.
        if (trailing.find_first_of("\r\n") == std::string_view::npos) text += lineEnd;
        Change(at, at, text);
    }

    std::string_view m_text;
    const DocumentLayout& m_layout;
    const LaidOutRecords& m_base;
    const TargetRecords& m_target;
    TextWriter m_writer;
    // One for each record of the layout, under the same index.
    std::vector<Fate> m_fates;
    std::vector<std::size_t> m_replaced;  // the records whose values change
    std::size_t m_firstAdded = 0;
    // Records added, by section in order of first addition.
    std::vector<std::pair<std::string_view, std::vector<std::size_t>>> m_added;
    std::vector<std::pair<std::string_view, std::vector<std::size_t>>> m_newSections;
    // By record of the document, the records added right after it.
    std::map<std::size_t, std::vector<std::size_t>> m_insertions;
    std::vector<TextChange> m_changes;
};

}  // namespace

SplicePlan PlanSplice(std::string_view text, const DocumentLayout& layout,
                      const LaidOutRecords& base, const TargetRecords& target,
                      const DocumentEncoding& encoding) {
    return Splicer(text, layout, base, target, encoding).Plan();
}

// Needs changes that are sorted and do not overlap, as Plan leaves them; otherwise `change.begin -
// at` would wrap around. For "abcdef" and a change of [1, 3) to "X", it copies "a", adds "X",
// moves to 3 and ends with "def", giving "aXdef". Without changes the text comes back as it was.
std::string ApplyChanges(std::string_view text, const std::vector<TextChange>& changes) {
    std::string out;
    std::size_t at = 0;
    for (const TextChange& change : changes) {
        out.append(text.substr(at, change.begin - at));
        out.append(change.text);
        at = change.end;
    }
    out.append(text.substr(at));
    return out;
}

}  // namespace zembrit::detail
