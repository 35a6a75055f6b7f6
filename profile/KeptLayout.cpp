// SPDX-License-Identifier: MIT
#include "profile/KeptLayout.h"

#include <algorithm>
#include <system_error>

#include "profile/NameCodec.h"
#include "profile/WholeFile.h"
#include "profile/detail/ProfileItems.h"

namespace zembrit::detail {

// Keeps a file's text and layout so that a save can copy the unchanged stretches and write only
// the changes between them. Read loads, decodes and scans the file, and LayoutReader runs it on
// another thread. Bind then matches the layout with the store's records and fills the section
// names Plan passes on, so it has to come before Plan, and only once, since it appends. Write
// carries out a plan made from the same text.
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

bool KeptLayout::Bind(const ProfileItems& records, bool keepValues) {
    const std::string_view text = Text();
    // Equal counts also keep `next` inside the layout's records below.
    if (m_layout.records.size() != records.size() - records.RemovedCount()) return false;
    for (const SectionSpan& section : m_layout.sections) {
        m_sectionNames.push_back(DecodeElementName(WrittenName(text, section.element)));
    }
    if (keepValues) m_values.emplace().reserve(m_layout.records.size());
    // With sections of 2, 0 and 3 records, record 2 is past the end of the first two, so the loop
    // below steps over the empty one to the third.
    std::size_t section = 0;
    std::size_t next = 0;
    bool holds = true;
    records.ForEach([&](const CProfileItem& item) {
        if (!holds) return;
        const auto endOf = [this](std::size_t s) {
            return m_layout.sections[s].firstRecord + m_layout.sections[s].recordCount;
        };
        while (next >= endOf(section)) ++section;
        holds = item.GetSection() == m_sectionNames[section] &&
                IsRecordKey(text, m_layout.records[next], item.GetKey());
        if (m_values) m_values->push_back(item.GetValue());
        ++next;
    });
    return holds;
}

SplicePlan KeptLayout::Plan(const ProfileItems& records,
                            const std::unordered_set<const CProfileItem*>& written) const {
    std::vector<const CProfileItem*> changed(written.begin(), written.end());
    // Sorted by address, so that each lookup below is a binary search for the very same item,
    // whatever it contains.
    std::ranges::sort(changed);
    const TargetRecords target{records.size() - records.RemovedCount(), [&](std::size_t i) {
                                   const CProfileItem& item = records.Live(i);
                                   return RecordView{item.GetSection(), item.GetKey(),
                                                     item.GetValue(),
                                                     std::ranges::binary_search(changed, &item)};
                               }};
    return PlanSplice(Text(), m_layout, {m_sectionNames, m_values ? &*m_values : nullptr}, target,
                      m_encoding);
}

bool KeptLayout::IsOf(const std::string& path) const { return FileHolds(path, m_bytes); }

bool KeptLayout::Write(const SplicePlan& plan,
                       const std::function<void(std::string_view)>& write) const {
    if (!m_encoding.IsUtf8()) {
        // The changes are offsets in the UTF-8 text, not in `m_bytes`; encoding the whole result
        // first means nothing is written when that fails.
        const std::optional<std::string> bytes =
            m_encoding.Encode(ApplyChanges(Text(), plan.changes));
        if (!bytes) return false;
        write(*bytes);
        return true;
    }
    // The changes must stand in ascending order without overlap: with ten bytes and one change
    // from 3 to 5, bytes 0 to 2 are written, then the new text, then bytes 5 to 9.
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
        // The path is copied, as the thread may outlast the caller's string; a future never taken
        // waits for the thread when destroyed.
        m_reading = std::async(std::launch::async, [path] { return KeptLayout::Read(path); });
    } catch (const std::system_error&) {
        // Without a thread the file is saved whole, as without the layout.
    }
}

}  // namespace zembrit::detail
