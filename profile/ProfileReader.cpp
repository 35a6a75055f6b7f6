// SPDX-License-Identifier: MIT
#include "profile/ProfileReader.h"
#include "platform/Com.h"
#include "platform/MessageBox.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "platform/XmlParser.h"
#include "profile/KeptLayout.h"
#include "profile/NameCodec.h"
#include "profile/Profile.h"
#include "profile/SavedFormReader.h"
#include "profile/detail/ProfileEngine.h"

namespace zembrit {

using namespace detail;

namespace {

bool IsBlank(std::string_view text) {
    return std::ranges::all_of(
        text, [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

// Turns a document into records as it is parsed. The root is level 1, a
// section level 2, an item of a section, which becomes a record, level 3.
//
// White space alone in a section only lays the file out, also where it is the
// section's whole content: it is no record. In the value of a record element,
// the DOM's rule holds at every depth: a run of white space alone beside an
// element's element children is left out of the text, and kept where the
// element has none. Whether an element has any is known only once it has one
// or has ended, so its runs of white space are taken into the value and taken
// out again should a child element come.
class RecordReader final : public XmlContent {
  public:
    RecordReader(const AddRecord& add, const EndSection& endSection, std::vector<FileSpan>* spans)
        : m_add(add), m_endSection(endSection), m_spans(spans) {}

    bool OffsetsKnown() const { return m_offsetsKnown; }

    void StartElement(std::string_view prefix, std::string_view localName,
                      std::size_t tagEnd) override {
        const ItemStart start = BeginItem();
        if (m_level == kInRoot) {
            DecodeName(prefix, localName, m_section);
            StartSectionSpan(start, tagEnd);
        } else if (m_level == kInSection) {
            DecodeName(prefix, localName, m_key);
            m_value.clear();
            m_blankRuns.clear();
            m_innermostHasElements = false;
            m_record = {FileSpan::Kind::Record, start.space, {start.begin, 0}, {tagEnd, 0}};
        } else if (m_level > kInSection) {
            if (!m_innermostHasElements) DropBlankRuns();
            m_innermostHasElements = false;
        }
        ++m_level;
        Reached(tagEnd);
    }

    void EndElement(std::size_t end) override {
        BeginItem();
        const std::size_t contentEnd = m_lastEnd;
        --m_level;
        if (m_level == kInRoot) {
            if (m_spans != nullptr) {
                FileSpan& section = (*m_spans)[m_sectionSpan];
                section.whole.end = end;
                section.content.end = contentEnd;
            }
            if (m_endSection) m_endSection();
        } else if (m_level == kInSection) {
            m_record.whole.end = end;
            m_record.content.end = contentEnd;
            if (m_spans != nullptr) m_spans->push_back(m_record);
            m_add(m_section, m_key, std::move(m_value));
        } else if (m_level > kInSection) {
            // The runs of white space of an element without element children are its text.
            m_blankRuns.clear();
            m_innermostHasElements = true;
        }
        Reached(end);
    }

    void Characters(std::string_view text, std::size_t end) override {
        if (!m_inRun) {
            m_inRun = true;
            m_runBlank = true;
            m_runStart = m_lastEnd;
            m_runValueStart = m_value.size();
            m_text.clear();
        }
        m_runBlank = m_runBlank && IsBlank(text);
        if (m_level == kInSection) m_text.append(text);
        if (m_level > kInSection) {
            // Most values come in one piece: made at their exact size.
            if (m_value.empty()) {
                m_value.assign(text);
            } else {
                m_value.append(text);
            }
        }
        Reached(end);
    }

    void CDataSection(std::string_view text, std::size_t end) override {
        const ItemStart start = BeginItem();
        if (m_level == kInSection) AddNode(start, "#cdata-section", std::string(text), end, 9, 3);
        if (m_level > kInSection) m_value.append(text);
        Reached(end);
    }

    void Comment(std::string_view text, std::size_t end) override {
        const ItemStart start = BeginItem();
        if (m_level == kInSection) AddNode(start, "#comment", std::string(text), end, 4, 3);
        Reached(end);
    }

    void ProcessingInstruction(std::string_view target, std::string_view data,
                               std::size_t end) override {
        const ItemStart start = BeginItem();
        if (m_level == kInSection) AddNode(start, target, std::string(data), end, 2, 2);
        Reached(end);
    }

  private:
    static constexpr std::size_t kInRoot = 1;
    static constexpr std::size_t kInSection = 2;

    // Where an item other than character data starts, and the white space before it.
    struct ItemStart {
        std::size_t begin;
        ByteSpan space;
    };

    // Ends the run of character data before an item that is not.
    ItemStart BeginItem() {
        ItemStart start{m_lastEnd, {m_lastEnd, m_lastEnd}};
        if (!m_inRun) return start;
        m_inRun = false;
        if (m_runBlank) start.space = {m_runStart, m_lastEnd};
        if (m_level == kInSection && !m_runBlank) {
            AddNode({m_runStart, {m_runStart, m_runStart}}, "#text", std::move(m_text), m_lastEnd,
                    0, 0);
        }
        if (m_level > kInSection && m_runBlank) {
            if (m_innermostHasElements) {
                m_value.resize(m_runValueStart);
            } else {
                m_blankRuns.push_back({m_runValueStart, m_value.size()});
            }
        }
        return start;
    }

    // The innermost element turns out to have an element child: its runs of
    // white space so far were layout.
    void DropBlankRuns() {
        if (m_blankRuns.empty()) return;
        std::size_t kept = m_blankRuns.front().begin;
        for (std::size_t run = 0; run < m_blankRuns.size(); ++run) {
            const std::size_t next =
                run + 1 < m_blankRuns.size() ? m_blankRuns[run + 1].begin : m_value.size();
            const std::size_t from = m_blankRuns[run].end;
            m_value.replace(kept, next - from, m_value, from, next - from);
            kept += next - from;
        }
        m_value.resize(kept);
        m_blankRuns.clear();
    }

    // A node of a section, which is one record; `open` and `close` are the
    // lengths of its delimiters.
    void AddNode(const ItemStart& start, std::string_view key, std::string value, std::size_t end,
                 std::size_t open, std::size_t close) {
        if (m_spans != nullptr) {
            m_spans->push_back({FileSpan::Kind::Record,
                                start.space,
                                {start.begin, end},
                                {start.begin + open, end - close}});
        }
        m_add(m_section, key, std::move(value));
    }

    // A section element's span, its end to come with its end tag.
    void StartSectionSpan(const ItemStart& start, std::size_t tagEnd) {
        if (m_spans == nullptr) return;
        m_sectionSpan = m_spans->size();
        m_spans->push_back({FileSpan::Kind::Section, start.space, {start.begin, 0}, {tagEnd, 0}});
    }

    // The name an element's name stands for; most hold no escape to decode.
    static void DecodeName(std::string_view prefix, std::string_view localName, std::string& name) {
        if (prefix.empty() && localName.find('_') == std::string_view::npos) {
            name.assign(localName);
            return;
        }
        name.assign(prefix);
        if (!prefix.empty()) name += ':';
        name = DecodeElementName(name.append(localName));
    }

    void Reached(std::size_t end) {
        m_offsetsKnown = m_offsetsKnown && end != kNoOffset;
        m_lastEnd = end;
    }

    const AddRecord& m_add;
    const EndSection& m_endSection;
    std::vector<FileSpan>* m_spans;

    std::size_t m_level = 0;
    std::string m_section;  // of the section element being read
    std::size_t m_sectionSpan = 0;

    // The record element being read, and its innermost open element.
    std::string m_key;
    std::string m_value;
    FileSpan m_record{};
    bool m_innermostHasElements = false;
    // Runs of white space in m_value of the innermost element, while it has no element child.
    std::vector<ByteSpan> m_blankRuns;

    // The run of character data being read.
    bool m_inRun = false;
    bool m_runBlank = true;
    std::size_t m_runStart = 0;
    std::size_t m_runValueStart = 0;
    std::string m_text;  // in a section, where it may be a record

    std::size_t m_lastEnd = 0;  // where the last item reported ended in the file
    bool m_offsetsKnown = true;
};

ErrorKind KindOf(const XmlParseError& error) {
    if (error.notRegularFile) return ErrorKind::notAFile;
    switch (error.osError) {
        case 0:
            return ErrorKind::notXml;
        case ENOENT:
        case ENOTDIR:
            return ErrorKind::notFound;
        case EACCES:
        case EPERM:
            return ErrorKind::noPermission;
        default:
            return ErrorKind::io;
    }
}

}  // namespace

bool ReadXmlFile(const std::string& path, const AddRecord& add, const EndSection& endSection,
                 XmlParseError& error, std::vector<FileSpan>* spans) {
    if (spans != nullptr) spans->clear();
    RecordReader reader(add, endSection, spans);
    const bool read = ParseXmlFile(path, reader, spans != nullptr, error);
    if (spans != nullptr && !reader.OffsetsKnown()) spans->clear();
    return read;
}

bool CProfile::Load(const std::string& name) { return ShownLoadOutcome(ResolveAndRead(name)); }

bool CProfile::LoadFile(const std::string& path) { return ShownLoadOutcome(ReadPath(path)); }

bool CProfile::ShownLoadOutcome(const Result<void>& outcome) const {
    if (outcome) return true;
    if (outcome.error().kind == ErrorKind::noRuntime) {
        AfxMessageBox("Failed to load DOM. Missing MSXML.DLL?", MB_OK);
    } else {
        AfxMessageBox(
            "Unable to load file:  " + GetFile() + "\n\nPlease verify that the file exists.",
            MB_OK);
    }
    return false;
}

Result<void> CProfile::ResolveAndRead(const std::string& name) {
    return ReadFile(ResolvePath(name));
}

Result<void> CProfile::ReadPath(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
        StartFile(path);
        return {};
    }
    return ReadFile(path);
}

Result<void> CProfile::ReadFile(const std::string& path) {
    ForgetRecords();
    // Taken before reading: a change made meanwhile is seen again, not missed.
    const std::optional<FileStamp> stamp = FileStamp::Of(path);
    // Until the records are read, the store holds none of the file's.
    m_engine->tie.FailedToLoad(path, stamp, std::nullopt);

    // Read beside the records, the layout costs little more than they do.
    std::optional<LayoutReader> layout;
    if (m_bKeepLayout) layout.emplace(path);
    if (!CoIsInitialized()) {
        m_strError =
            "the XML document cannot be created: the component runtime is not "
            "initialised on this thread";
        return Failure(ErrorKind::noRuntime);
    }
    try {
        std::optional<LoadFailure> failure;
        if (Result<void> read = ReadRecords(failure); !read) {
            m_engine->tie.FailedToLoad(path, stamp, std::move(failure));
            return Failure(read.error().kind, read.error().code);
        }
    } catch (...) {
        // The records read before the failure stay, each found by its names;
        // when not even that is possible, none do.
        try {
            m_engine->index.Clear();
            m_engine->index.AddFrom(0);
        } catch (...) {
            ForgetRecords();
        }
        throw;
    }
    m_engine->tie.Loaded(path, stamp);
    m_strError.clear();
    if (layout) KeepLayoutOfFile(*layout);
    return {};
}

Result<void> CProfile::ReadRecords(std::optional<LoadFailure>& failure) {
    const std::string& path = GetFile();
    ProfileItems& items = m_engine->items;
    ProfileIndex& index = m_engine->index;
    // Files the writer wrote, the usual case, are read the fastest way.
    if (ReadSavedFormFile(path, items, index)) return {};
    items.Clear();
    index.Clear();
    // Each section is indexed as soon as it is read, while its records are in the cache.
    std::size_t sectionStart = 0;
    XmlParseError error;
    const bool read = ReadXmlFile(
        path,
        [&items](std::string_view section, std::string_view key, std::string value) {
            items.Append(section, key, std::move(value));
        },
        [&] {
            index.AddRun(sectionStart, items.size());
            sectionStart = items.size();
        },
        error);
    if (read) return {};
    items.Clear();
    index.Clear();
    // An empty path is a name that could not be resolved: keep the reason why.
    if (path.empty()) return Failure(ErrorKind::badPath);
    failure = LoadFailure{path, error.line, error.column, error.reason};
    m_strError = DescribeLoadFailure(*failure, BadCopyPath());
    return Failure(KindOf(error), std::error_code(error.osError, std::system_category()));
}

}  // namespace zembrit
