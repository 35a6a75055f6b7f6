#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "profile/DocumentEncoding.h"
#include "profile/LayoutScanner.h"
#include "profile/LayoutSplice.h"

class ProfileItems;

// A profile file as a store read it: its bytes, where each of its sections
// and records stands in them, and the records it held, so that a save can
// change only what the store changed.
class KeptLayout {
  public:
    // Nothing when the layout of `bytes` cannot be told record by record:
    // where it is not what the reader read from them as `records`, or where
    // its encoding does not convert both ways exactly.
    static std::unique_ptr<KeptLayout> Take(std::string bytes, const ProfileItems& records);

    bool Holds(std::string_view bytes) const { return bytes == m_bytes; }

    // How the file comes to hold `records` instead.
    SplicePlan Plan(const ProfileItems& records) const;
    // Hands the file as `plan` makes it to `write`; false when its encoding
    // cannot carry what the plan adds.
    bool Write(const SplicePlan& plan, const std::function<void(std::string_view)>& write) const;

  private:
    KeptLayout(std::string bytes, DocumentEncoding encoding)
        : m_bytes(std::move(bytes)), m_encoding(std::move(encoding)) {}

    std::string_view Text() const { return m_encoding.IsUtf8() ? m_bytes : m_utf8; }
    void KeepRecords(const ProfileItems& records);
    bool LaysOutTheRecords() const;

    std::string m_bytes;
    DocumentEncoding m_encoding;
    std::string m_utf8;  // the text, when the bytes are not UTF-8
    DocumentLayout m_layout;
    std::string m_recordText;  // what m_records view
    std::vector<RecordView> m_records;
};
