#include "profile/KeptLayout.h"

#include <system_error>

#include "profile/NameCodec.h"
#include "profile/WholeFile.h"
#include "profile/detail/ProfileItems.h"

namespace {

// The key the reader names a record of this node by.
bool IsKeyOf(std::string_view text, const NodeSpan& node, std::string_view key) {
    switch (node.kind) {
        case NodeKind::element: {
            const std::string_view name = WrittenName(text, node);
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

std::vector<RecordView> ViewsOf(const ProfileItems& records) {
    std::vector<RecordView> views;
    views.reserve(records.size() - records.RemovedCount());
    records.ForEach([&views](const CProfileItem& item) {
        // The writer leaves records without a section out of the file.
        if (!item.GetSection().empty()) {
            views.push_back({item.GetSection(), item.GetKey(), item.GetValue()});
        }
    });
    return views;
}

}  // namespace

std::unique_ptr<KeptLayout> KeptLayout::Read(const std::string& path) {
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) return nullptr;
    std::string utf8;
    std::optional<DocumentEncoding> encoding = DocumentEncoding::Of(bytes, utf8);
    if (!encoding) return nullptr;
    std::unique_ptr<KeptLayout> kept(new KeptLayout(std::move(bytes), std::move(*encoding)));
    kept->m_utf8 = std::move(utf8);
    std::optional<DocumentLayout> layout = ScanLayout(kept->Text());
    if (!layout) return nullptr;
    kept->m_layout = std::move(*layout);
    return kept;
}

bool KeptLayout::Bind(const ProfileItems& records) {
    KeepRecords(records);
    return LaysOutTheRecords();
}

void KeptLayout::KeepRecords(const ProfileItems& records) {
    std::size_t size = 0;
    records.ForEach([&size](const CProfileItem& item) {
        size += item.GetSection().size() + item.GetKey().size() + item.GetValue().size();
    });
    m_recordText.reserve(size);
    m_records.reserve(records.size() - records.RemovedCount());
    const auto keep = [this](std::string_view text) {
        const std::size_t at = m_recordText.size();
        m_recordText.append(text);
        return std::string_view(m_recordText).substr(at, text.size());
    };
    records.ForEach([&](const CProfileItem& item) {
        // Records of one section share the text of its name.
        const std::string_view section =
            !m_records.empty() && m_records.back().section == item.GetSection()
                ? m_records.back().section
                : keep(item.GetSection());
        const std::string_view key = keep(item.GetKey());
        m_records.push_back({section, key, keep(item.GetValue())});
    });
}

bool KeptLayout::LaysOutTheRecords() const {
    const std::string_view text = Text();
    if (m_layout.records.size() != m_records.size()) return false;
    for (const SectionSpan& section : m_layout.sections) {
        if (section.recordCount == 0) continue;
        const std::string_view written = WrittenName(text, section.element);
        const std::string_view name = m_records[section.firstRecord].section;
        if (written != name && DecodeElementName(written) != name) return false;
        for (std::size_t i = section.firstRecord; i < section.firstRecord + section.recordCount;
             ++i) {
            const RecordView& record = m_records[i];
            if (record.section.data() != name.data() && record.section != name) return false;
            if (!IsKeyOf(text, m_layout.records[i], record.key)) return false;
        }
    }
    return true;
}

SplicePlan KeptLayout::Plan(const ProfileItems& records) const {
    return PlanSplice(Text(), m_layout, m_records, ViewsOf(records), m_encoding);
}

bool KeptLayout::Write(const SplicePlan& plan,
                       const std::function<void(std::string_view)>& write) const {
    if (!m_encoding.IsUtf8()) {
        const std::optional<std::string> bytes =
            m_encoding.Encode(ApplyChanges(Text(), plan.changes));
        if (!bytes) return false;
        write(*bytes);
        return true;
    }
    std::size_t at = 0;
    for (const TextChange& change : plan.changes) {
        write(std::string_view(m_bytes).substr(at, change.begin - at));
        write(change.text);
        at = change.end;
    }
    write(std::string_view(m_bytes).substr(at));
    return true;
}

LayoutReader::LayoutReader(const std::string& path) {
    try {
        m_reading = std::async(std::launch::async, [path] { return KeptLayout::Read(path); });
    } catch (const std::system_error&) {
        // Without a thread the file is saved whole, as without the layout.
    }
}
