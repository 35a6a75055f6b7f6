#include "profile/detail/EditJournal.h"

#include <cstring>

#include "profile/Profile.h"

namespace {

using Length = std::uint64_t;

// Reads the edits back in the order they were packed.
class Reader {
  public:
    explicit Reader(std::string_view bytes) : m_bytes(bytes) {}

    bool AtEnd() const { return m_bytes.empty(); }
    char Kind() {
        const char kind = m_bytes.front();
        m_bytes.remove_prefix(1);
        return kind;
    }
    std::string Text() {
        Length length = 0;
        std::memcpy(&length, m_bytes.data(), sizeof length);
        std::string text(m_bytes.substr(sizeof length, length));
        m_bytes.remove_prefix(sizeof length + length);
        return text;
    }
    // A number packed as the text of its bytes (BytesOf).
    Length Number() {
        Length number = 0;
        std::memcpy(&number, Text().data(), sizeof number);
        return number;
    }

  private:
    std::string_view m_bytes;
};

std::string_view BytesOf(const Length& number) {
    return {reinterpret_cast<const char*>(&number), sizeof number};
}

// The pair as spelled, in one text that no other spelling gives.
std::string PairText(const std::string& section, const std::string& key) {
    const Length length = section.size();
    return std::string(BytesOf(length)).append(section).append(key);
}

}  // namespace

void EditJournal::Append(Kind kind, std::initializer_list<std::string_view> texts) {
    m_bytes.push_back(static_cast<char>(kind));
    for (const std::string_view text : texts) {
        const Length length = text.size();
        m_bytes.append(BytesOf(length));
        m_bytes.append(text);
    }
}

void EditJournal::Clear() {
    m_bytes.clear();
    m_values.clear();
    ForgetWrites();
}

void EditJournal::WriteString(const std::string& section, const std::string& key,
                              const std::string& value) {
    const auto [write, isNew] = m_writeOf.try_emplace(PairText(section, key), m_values.size());
    if (!isNew) {
        m_values[write->second] = value;
        return;
    }
    m_values.push_back(value);
    Append(Kind::writeString, {section, key, BytesOf(write->second)});
}

void EditJournal::AddItem(const std::string& section, const std::string& key,
                          const std::string& value) {
    Append(Kind::addItem, {section, key, value});
}

void EditJournal::DeleteSection(const std::string& section) {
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
    while (!edits.AtEnd()) {
        switch (static_cast<Kind>(edits.Kind())) {
            case Kind::writeString: {
                std::string section = edits.Text();
                std::string key = edits.Text();
                store.WriteString(section, key, m_values[edits.Number()]);
                break;
            }
            case Kind::addItem: {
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
