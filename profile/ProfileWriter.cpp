#include <cstring>
#include <memory>

#include "profile/AtomicFile.h"
#include "profile/NameCodec.h"
#include "profile/PieceWriter.h"
#include "profile/Profile.h"
#include "profile/XmlText.h"
#include "profile/detail/ProfileEngine.h"

namespace {

constexpr std::string_view kCommentKey = "#comment";
constexpr std::string_view kCdataKey = "#cdata-section";

bool FitsComment(std::string_view text) {
    return text.find("--") == std::string_view::npos && !text.ends_with('-') &&
           text.find('\r') == std::string_view::npos;
}

bool FitsCdata(std::string_view text) {
    return text.find("]]>") == std::string_view::npos && text.find('\r') == std::string_view::npos;
}

// The document is handed on in pieces of this size, small enough for the two
// that take turns to stay in the cache between being built and written.
constexpr std::size_t kPieceSize = std::size_t{256} * 1024;

// Copies `size` bytes, at least N and at most 2 N, as two N-byte moves that may overlap.
template <std::size_t N>
void CopyAsTwoMoves(char* to, const char* from, std::size_t size) {
    std::memcpy(to, from, N);
    std::memcpy(to + size - N, from + size - N, N);
}

// memcpy, with the short names and values most records are made of copied
// inline rather than by a call.
void CopyBytes(char* to, const char* from, std::size_t size) {
    if (size > 16)
        std::memcpy(to, from, size);
    else if (size >= 8)
        CopyAsTwoMoves<8>(to, from, size);
    else if (size >= 4)
        CopyAsTwoMoves<4>(to, from, size);
    else if (size >= 2)
        CopyAsTwoMoves<2>(to, from, size);
    else if (size == 1)
        *to = *from;
}

// The piece being built: text is copied in at a cursor, and the piece handed
// on each time it is full. Two pieces take turns, one built while the other is written.
class PieceBuffer {
  public:
    explicit PieceBuffer(const std::function<void(std::string_view)>& write)
        : m_pieces{std::make_unique_for_overwrite<char[]>(kPieceSize),
                   std::make_unique_for_overwrite<char[]>(kPieceSize)},
          m_data(m_pieces[0].get()),
          m_cursor(m_data),
          m_writer(write) {}

    // Literal pieces are copied inline, as their lengths are known when compiling.
    template <typename... Pieces>
    void Append(const Pieces&... pieces) {
        if ((std::string_view(pieces).size() + ...) <= Room())
            (CopyIn(pieces), ...);
        else
            (AppendAcrossPieces(pieces), ...);
    }

    // Writes what the buffer holds after every piece handed on before it.
    void Finish() { m_writer.Finish(Held()); }

  private:
    std::size_t Room() const { return m_data + kPieceSize - m_cursor; }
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
        out.Append(text.substr(0, lf), "\r\n");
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
        const std::string_view escaped = TakeEscapedCharacter(value);
        if (escaped.empty()) return false;
        out.Append(escaped);
    }
}

// The element name of `name`: the name itself when it is written unchanged,
// else its encoding, kept in `scratch`; empty when XML cannot carry the name.
std::string_view ElementName(std::string_view name, std::string& scratch) {
    if (IsPlainAsciiName(name)) return name;
    if (!IsXmlText(name)) return {};
    scratch = EncodeElementName(name);
    return scratch;
}

// False, with part of the record appended, when XML cannot carry it.
bool AppendRecord(PieceBuffer& out, const CProfileItem& item, std::string& scratch) {
    const std::string& key = item.GetKey();
    const std::string_view value = item.GetValue();
    if (key == kCommentKey && FitsComment(value)) {
        out.Append("\t\t<!--");
        AppendWithCrLf(out, value);
        out.Append("-->\r\n");
        return IsXmlText(value);
    }
    if (key == kCdataKey && FitsCdata(value)) {
        out.Append("\t\t<![CDATA[");
        AppendWithCrLf(out, value);
        out.Append("]]>\r\n");
        return IsXmlText(value);
    }
    const std::string_view element = ElementName(key, scratch);
    if (element.empty()) return false;
    const std::size_t plainLength = PlainValueLength(value);
    if (plainLength == value.size()) {
        out.Append("\t\t<", element, ">", value, "</", element, ">\r\n");
        return true;
    }
    out.Append("\t\t<", element, ">", value.substr(0, plainLength));
    if (!AppendEscapedValue(out, value.substr(plainLength))) return false;
    out.Append("</", element, ">\r\n");
    return true;
}

}  // namespace

bool CProfile::WriteDocument(const std::function<void(std::string_view)>& write) const {
    PieceBuffer out(write);
    std::string sectionScratch;
    std::string keyScratch;
    out.Append("<xml>\r\n");
    for (const ProfileEngine::SectionGroup& group : m_engine->GroupBySection()) {
        const std::string_view element = ElementName(*group.name, sectionScratch);
        if (element.empty()) return false;
        out.Append("\t<", element, ">\r\n");
        for (const std::size_t position : *group.positions)
            if (!AppendRecord(out, m_engine->items[position], keyScratch)) return false;
        out.Append("\t</", element, ">\r\n");
    }
    out.Append("</xml>\r\n");
    out.Finish();
    return true;
}

bool CProfile::FindUnwritable(std::string& why) const {
    std::string reason;
    for (std::size_t position = 0; position < m_engine->items.size(); ++position) {
        const CProfileItem& item = m_engine->items[position];
        if (m_engine->items.IsRemoved(position) || item.GetSection().empty()) continue;
        const char* field = !IsXmlText(item.GetSection(), reason) ? "section name"
                            : !IsXmlText(item.GetKey(), reason)   ? "key"
                            : !IsXmlText(item.GetValue(), reason) ? "value"
                                                                  : nullptr;
        if (field) {
            why = m_strFile + ": not saved: record [" + item.GetSection() + "] " + item.GetKey() +
                  ": the " + field + " cannot be written as XML (" + reason + ")";
            return true;
        }
    }
    return false;
}

bool CProfile::Save() { return m_bMergeOnSave ? Sync() : WriteWholeFile(); }

bool CProfile::WriteWholeFile() {
    // The old content of a file that failed to load is kept aside only once the
    // new content is complete, so a refused save leaves no copy behind.
    const ContentWriter writeDocument = [this](const auto& write, std::string& error) {
        return WriteDocument(write) &&
               (!m_bLoadFailed || KeepCopyOfFile(m_strFile, BadCopyPath(), error));
    };
    std::string why;
    bool saved = false;
    try {
        saved = ReplaceFileContent(m_strFile, writeDocument, why);
    } catch (const CFileException&) {
        if (!FindUnwritable(why)) throw;
    }
    // Whatever else went wrong, a record that cannot be written is what a failed save reports.
    if (!saved) {
        FindUnwritable(why);
        m_strError = why;
        return false;
    }
    m_strError.clear();
    m_bLoadFailed = false;
    // The file now holds every edit.
    m_engine->journal.Clear();
    m_fileStamp = FileStamp::Of(m_strFile);
    return true;
}
