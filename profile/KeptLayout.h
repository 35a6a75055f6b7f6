#pragma once

#include <functional>
#include <future>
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
    // The layout of the file at `path`; nothing when it cannot be read or
    // its encoding does not convert both ways exactly.
    static std::unique_ptr<KeptLayout> Read(const std::string& path);
    // Keeps `records`, which the reader read from these bytes; false when
    // the layout cannot be told record by record, as they are not where it
    // finds them.
    bool Bind(const ProfileItems& records);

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

// Reads a file's layout on a thread of its own while the store reads its
// records, so that keeping it costs little more than the read.
class LayoutReader {
  public:
    explicit LayoutReader(const std::string& path);

    // The layout, once read: null when it cannot be told, or no thread could read it.
    std::unique_ptr<KeptLayout> Take() { return m_reading.valid() ? m_reading.get() : nullptr; }

  private:
    std::future<std::unique_ptr<KeptLayout>> m_reading;
};
