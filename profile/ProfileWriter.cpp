// SPDX-License-Identifier: MIT
#include <memory>
#include <optional>

#include "profile/AtomicFile.h"
#include "profile/KeptLayout.h"
#include "profile/NameCodec.h"
#include "profile/PieceWriter.h"
#include "profile/Profile.h"
#include "profile/SavedForm.h"
#include "profile/SpeedTricks.h"
#include "profile/UnwritableRecord.h"
#include "profile/XmlText.h"
#include "profile/detail/ProfileEngine.h"

namespace zembrit {

using namespace detail;

namespace {

// The piece being built: text is copied in at a cursor, and the piece handed
// on each time it is full. Two pieces take turns, one built while the other
// is written, each small enough to stay in the cache between the two.
class PieceBuffer {
  public:
    explicit PieceBuffer(const std::function<void(std::string_view)>& write)
        : m_pieces{std::make_unique_for_overwrite<char[]>(kIoPieceSize),
                   std::make_unique_for_overwrite<char[]>(kIoPieceSize)},
          m_data(m_pieces[0].get()),
          m_cursor(m_data),
          m_writer(write) {}

    // The form's own pieces are copied inline, as their lengths are known when compiling.
    template <typename... Pieces>
    void Append(const Pieces&... pieces) {
        if ((std::string_view(pieces).size() + ...) <= Room()) {
            (CopyIn(pieces), ...);
        } else {
            (AppendAcrossPieces(pieces), ...);
        }
    }

    // Writes what the buffer holds after every piece handed on before it.
    void Finish() { m_writer.Finish(Held()); }

  private:
    std::size_t Room() const { return m_data + kIoPieceSize - m_cursor; }
    std::string_view Held() const { return {m_data, static_cast<std::size_t>(m_cursor - m_data)}; }

    void HandOn() {
        m_writer.Hand(Held());
        m_data = m_data == m_pieces[0].get() ? m_pieces[1].get() : m_pieces[0].get();
        m_cursor = m_data;
    }

    void AppendAcrossPieces(std::string_view text) {
        while (text.size() > Room()) {
            const std::size_t room = Room();
            CopyIn(text.substr(0, room));
            text.remove_prefix(room);
            HandOn();
        }
        CopyIn(text);
    }

    void CopyIn(std::string_view text) {
        CopyBytes(m_cursor, text.data(), text.size());
        m_cursor += text.size();
    }

    std::unique_ptr<char[]> m_pieces[2];
    char* m_data;  // the piece being built
    char* m_cursor;
    PieceWriter m_writer;  // last, so that it is done with the pieces before they go
};

// Appends text as is, LF written as CR LF.
void AppendWithCrLf(PieceBuffer& out, std::string_view text) {
    for (std::size_t lf = text.find('\n'); lf != std::string_view::npos; lf = text.find('\n')) {
        out.Append(text.substr(0, lf), kLineEnd);
        text.remove_prefix(lf + 1);
    }
    out.Append(text);
}

// Appends a value as element content. False, with only part of it appended,
// when XML cannot carry it.
bool AppendEscapedValue(PieceBuffer& out, std::string_view value) {
    for (;;) {
        const std::size_t plainLength = PlainValueLength(value);
        out.Append(value.substr(0, plainLength));
        value.remove_prefix(plainLength);
        if (value.empty()) return true;
        const std::optional<std::string_view> escaped = TakeEscapedCharacter(value);
        if (!escaped) return false;
        out.Append(*escaped);
    }
}

// The element name of `name`: the name itself when it is written unchanged,
// else its encoding, kept in `scratch`; false when XML cannot carry the name
// or its element name is longer than any reader takes.
bool TakeElementName(std::string_view name, std::string& scratch, std::string_view& element) {
    if (IsPlainAsciiName(name)) {
        element = name;
    } else {
        if (!IsXmlText(name)) return false;
        scratch = EncodeElementName(name);
        element = scratch;
    }
    return element.size() <= kMaxElementNameLength;
}

// False, with part of the record appended, when XML cannot carry it.
bool AppendRecord(PieceBuffer& out, const CProfileItem& item, std::string& scratch) {
    const std::string& key = item.GetKey();
    const std::string_view value = item.GetValue();
    if (const MarkupRecord* markup = MarkupRecordFor(key, value)) {
        if (!IsXmlText(value)) return false;
        out.Append(markup->start);
        AppendWithCrLf(out, value);
        out.Append(markup->end);
        return true;
    }
    std::string_view element;
    if (!TakeElementName(key, scratch, element)) return false;
    const std::size_t plainLength = PlainValueLength(value);
    if (plainLength == value.size()) {
        out.Append(kRecordStart, element, kTagEnd, value, kEndTagStart, element, kTagEndLine);
        return true;
    }
    out.Append(kRecordStart, element, kTagEnd, value.substr(0, plainLength));
    if (!AppendEscapedValue(out, value.substr(plainLength))) return false;
    out.Append(kEndTagStart, element, kTagEndLine);
    return true;
}

// Where the writer stopped: the record, and which of its fields XML cannot carry and why.
UnwritableRecord StoppedAt(const CProfileItem& item) {
    return FindUnwritableField(item.GetSection(), item.GetKey(), item.GetValue()).value();
}

}  // namespace

std::optional<UnwritableRecord> CProfile::WriteDocument(
    const std::function<void(std::string_view)>& write) const {
    PieceBuffer out(write);
    std::string sectionScratch;
    std::string keyScratch;
    out.Append(kRootStart);
    for (const ProfileEngine::SectionGroup& group : m_engine->GroupBySection()) {
        std::string_view element;
        if (!TakeElementName(*group.name, sectionScratch, element)) {
            return StoppedAt(m_engine->items[group.positions->front()]);
        }
        out.Append(kSectionStart, element, kTagEndLine);
        for (const std::size_t position : *group.positions) {
            const CProfileItem& item = m_engine->items[position];
            if (!AppendRecord(out, item, keyScratch)) return StoppedAt(item);
        }
        out.Append(kSectionEnd, element, kTagEndLine);
    }
    out.Append(kRootEnd);
    out.Finish();
    return std::nullopt;
}

bool CProfile::Save() { return static_cast<bool>(Write()); }

zembrit::Result<void> CProfile::Write() { return m_bMergeOnSave ? Merge() : WriteWholeFile(); }

zembrit::Result<void> CProfile::WriteWholeFile() {
    const FileTie& tie = m_engine->tie;
    // A file whose layout is kept gets only the changes; one whose layout
    // cannot hold them is written whole.
    std::unique_ptr<KeptLayout> freshLayout;
    const KeptLayout* layout = m_bKeepLayout ? LayoutOfFileNow(freshLayout) : nullptr;
    SplicePlan plan;
    if (layout != nullptr) plan = PlanKeepingLayout(*layout);
    if (layout != nullptr && plan.outcome == SplicePlan::Outcome::refused) {
        m_strError = tie.Path() + ": not saved: " + plan.refusal;
        return Failure(zembrit::ErrorKind::unwritableRecord);
    }
    if (plan.outcome == SplicePlan::Outcome::rewritten) layout = nullptr;
    // The old content of a file that failed to load is kept aside only once the
    // new content is complete, so a refused save leaves no copy behind.
    bool unwritableRecord = false;
    const ContentWriter writeDocument = [&](const auto& write, std::string& error) {
        if (layout != nullptr) {
            if (!layout->Write(plan, write)) {
                error = tie.Path() + ": not saved: its encoding cannot carry the change";
                unwritableRecord = true;
                return false;
            }
        } else if (const std::optional<UnwritableRecord> stop = WriteDocument(write)) {
            error = DescribeUnwritableRecord(tie.Path(), *stop);
            unwritableRecord = true;
            return false;
        }
        return !tie.KeepsContentBeforeReplacing() ||
               KeepCopyOfFile(tie.Path(), BadCopyPath(), error);
    };
    std::string why;
    FileStamp written;
    if (!ReplaceFileContent(tie.Path(), writeDocument, why, &written)) {
        m_strError = why;
        return Failure(unwritableRecord ? zembrit::ErrorKind::unwritableRecord
                                        : zembrit::ErrorKind::notWritable);
    }
    m_strError.clear();
    // The file now holds every edit, in a layout read afresh when next needed.
    m_engine->journal.Clear();
    m_engine->layout.reset();
    m_engine->tie.Saved(written);
    return {};
}

}  // namespace zembrit
