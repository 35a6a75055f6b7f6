#include <algorithm>

#include "profile/AtomicFile.h"
#include "profile/NameCodec.h"
#include "profile/Profile.h"
#include "profile/XmlText.h"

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

// Appends the pieces to `out`, growing it once; literal pieces are copied
// inline, as their lengths are known when compiling.
template <typename... Pieces>
void AppendAll(std::string& out, const Pieces&... pieces) {
    const std::size_t at = out.size();
    out.resize(at + (std::string_view(pieces).size() + ...));
    char* to = out.data() + at;
    ((to = std::ranges::copy(std::string_view(pieces), to).out), ...);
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
bool AppendRecord(std::string& out, const CProfileItem& item, std::string& scratch) {
    const std::string& key = item.GetKey();
    const std::string& value = item.GetValue();
    if (key == kCommentKey && FitsComment(value)) {
        out += "\t\t<!--";
        AppendWithCrLf(out, value);
        out += "-->\r\n";
        return IsXmlText(value);
    }
    if (key == kCdataKey && FitsCdata(value)) {
        out += "\t\t<![CDATA[";
        AppendWithCrLf(out, value);
        out += "]]>\r\n";
        return IsXmlText(value);
    }
    const std::string_view element = ElementName(key, scratch);
    if (element.empty()) return false;
    const std::string_view plain = std::string_view(value).substr(0, PlainValueLength(value));
    if (plain.size() == value.size()) {
        AppendAll(out, "\t\t<", element, ">", value, "</", element, ">\r\n");
        return true;
    }
    AppendAll(out, "\t\t<", element, ">", plain);
    if (!AppendEscapedValue(out, std::string_view(value).substr(plain.size()))) return false;
    AppendAll(out, "</", element, ">\r\n");
    return true;
}

}  // namespace

bool CProfile::WriteDocument(const std::function<void(std::string_view)>& write) const {
    // Pieces small enough to stay in the cache between being built and written.
    constexpr std::size_t kPieceSize = 256 * 1024;
    std::string text;
    text.reserve(kPieceSize + kPieceSize / 4);
    std::string sectionScratch;
    std::string keyScratch;
    text += "<xml>\r\n";
    for (const SectionGroup& group : GroupBySection()) {
        const std::string_view element = ElementName(*group.name, sectionScratch);
        if (element.empty()) return false;
        AppendAll(text, "\t<", element, ">\r\n");
        for (const std::size_t position : *group.positions) {
            if (!AppendRecord(text, m_items[position], keyScratch)) return false;
            if (text.size() >= kPieceSize) {
                write(text);
                text.clear();
            }
        }
        AppendAll(text, "\t</", element, ">\r\n");
    }
    text += "</xml>\r\n";
    write(text);
    return true;
}

bool CProfile::FindUnwritable(std::string& why) const {
    std::string reason;
    for (std::size_t position = 0; position < m_items.size(); ++position) {
        const CProfileItem& item = m_items[position];
        if (m_items.IsRemoved(position) || item.GetSection().empty()) continue;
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

bool CProfile::Save() {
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
    return true;
}
