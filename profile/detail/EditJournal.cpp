// SPDX-License-Identifier: MIT
#include "profile/detail/EditJournal.h"

#include <cstring>

#include "profile/Profile.h"

namespace zembrit::detail {

namespace {

using Length = std::uint64_t;

// Reads the edits back in the order they were packed.
class Reader {
  public:
    // Only views the bytes, so the journal's buffer must outlive the reader and stay unchanged
    // meanwhile.
    explicit Reader(std::string_view bytes) : m_bytes(bytes) {}

    bool AtEnd() const { return m_bytes.empty(); }
    // Call only when AtEnd is false, and then read exactly the texts that kind was packed with;
    // otherwise the next kind would be taken from the middle of an edit.
    char Kind() {
        const char kind = m_bytes.front();
        m_bytes.remove_prefix(1);
        return kind;
    }
    std::string Text() {
        Length length = 0;
        // Copied out bytewise because a length can start at any offset in the buffer, aligned or
        // not.
        std::memcpy(&length, m_bytes.data(), sizeof length);
        std::string text(m_bytes.substr(sizeof length, length));
        m_bytes.remove_prefix(sizeof length + length);
        return text;
    }

  private:
    std::string_view m_bytes;
};

}  // namespace

// Packs one kind byte, then an eight-byte length and the bytes of each text: deleting section "ab"
// takes 1 + 8 + 2 = 11 bytes. Reader depends on this layout.
void EditJournal::Append(Kind kind, std::initializer_list<std::string_view> texts) {
    m_bytes.push_back(static_cast<char>(kind));
    for (const std::string_view text : texts) {
        const Length length = text.size();
        m_bytes.append(reinterpret_cast<const char*>(&length), sizeof length);
        m_bytes.append(text);
    }
}

void EditJournal::Clear() {
    m_bytes.clear();
    // Numbering restarts with the buffer, since ApplyTo counts the packed writes from zero.
    m_writes = 0;
    m_laterValues.clear();
    ForgetWrites();
}

void EditJournal::WriteString(const std::string& section, const std::string& key,
                              const std::string& value, std::size_t record) {
    // Entries are one more than the write's number, so 1 means write 0 and 0 means no write. A
    // repeated write packs nothing; its value replaces any later value already kept for that
    // number.
    if (record < m_writeAt.size() && m_writeAt[record] != 0) {
        m_laterValues[m_writeAt[record] - 1] = value;
        return;
    }
    Append(Kind::writeString, {section, key, value});
    // Counted even when no record is named, so that the numbers stay in step with ApplyTo's count.
    const std::uint32_t write = m_writes++;
    if (record == kNoRecord || m_writes == 0) return;  // past what a position can name
    // Positions skipped by the growth are filled with 0, meaning no write has set them.
    if (record >= m_writeAt.size()) m_writeAt.resize(record + 1);
    m_writeAt[record] = write + 1;
}

void EditJournal::AddItem(const std::string& section, const std::string& key,
                          const std::string& value) {
    Append(Kind::addItem, {section, key, value});
}

void EditJournal::DeleteSection(const std::string& section) {
    // A write after the deletion must be replayed after it. Were it folded into an earlier write
    // of the same pair, the replayed deletion would remove its value too.
    ForgetWrites();
    Append(Kind::deleteSection, {section});
}

void EditJournal::DeleteKey(const std::string& section, const std::string& key) {
    ForgetWrites();
    Append(Kind::deleteKey, {section, key});
}

void EditJournal::RemoveAll() {
    // What came before is gone whatever the file holds, so it need not be made again.
    Clear();
    Append(Kind::removeAll, {});
}

void EditJournal::ApplyTo(CProfile& store) const {
    Reader edits(m_bytes);
    std::uint32_t write = 0;
    while (!edits.AtEnd()) {
        switch (static_cast<Kind>(edits.Kind())) {
            case Kind::writeString: {
                std::string section = edits.Text();
                std::string key = edits.Text();
                std::string value = edits.Text();
                // The number advances for each packed write, whether or not it has a later value,
                // because m_laterValues is keyed by that count.
                const auto later = m_laterValues.find(write++);
                store.WriteString(section, key,
                                  later == m_laterValues.end() ? value : later->second);
                break;
            }
            case Kind::addItem: {
                // Texts are read into locals first because C++ leaves the order of evaluating
                // arguments open, and they must come off the buffer in packed order.
                const std::string section = edits.Text();
                const std::string key = edits.Text();
                store.AddItem(section, key, edits.Text());
                break;
            }
            case Kind::deleteSection:
                store.DeleteSection(edits.Text());
                break;
            case Kind::deleteKey: {
                std::string section = edits.Text();
                store.DeleteKey(section, edits.Text());
                break;
            }
            case Kind::removeAll:
                store.RemoveAll();
                break;
        }
    }
}

std::vector<std::pair<std::string, std::string>> EditJournal::WrittenPairs() const {
    std::vector<std::pair<std::string, std::string>> pairs;
    Reader edits(m_bytes);
    while (!edits.AtEnd()) {
        const auto kind = static_cast<Kind>(edits.Kind());
        // Edits that are not writes still have their texts read, as that is the way to reach the
        // next edit. The counts must match what each operation passes to Append.
        const int texts = kind == Kind::removeAll       ? 0
                          : kind == Kind::deleteSection ? 1
                          : kind == Kind::deleteKey     ? 2
                                                        : 3;
        std::vector<std::string> read;
        read.reserve(texts);
        for (int i = 0; i < texts; ++i) read.push_back(edits.Text());
        // A pair written again after a deletion appears twice.
        if (kind == Kind::writeString) pairs.emplace_back(read[0], read[1]);
    }
    return pairs;
}

}  // namespace zembrit::detail
