// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "profile/DocumentEncoding.h"
#include "profile/LayoutScanner.h"
#include "profile/LayoutSplice.h"

namespace zembrit {
class CProfileItem;
}  // namespace zembrit

namespace zembrit::detail {

class ProfileItems;

// A profile file as a store read it: its bytes, where each of its sections
// and records stands in them, and the records it held, so that a save can
// change only what the store changed.
class KeptLayout {
  public:
    // The layout of the file at `path`; nothing when it cannot be read or
    // its encoding does not convert both ways exactly.
    static std::unique_ptr<KeptLayout> Read(const std::string& path);
    // Whether the layout holds `records`, which the reader read from these
    // bytes, record by record where it finds them. With `keepValues`, their
    // values are kept too, for a store that holds other records than these
    // and their edits.
    bool Bind(const ProfileItems& records, bool keepValues);

    // Whether the file at `path` still holds the bytes laid out.
    bool IsOf(const std::string& path) const;

    // How the file comes to hold `records` instead. Unless the values were
    // kept, the records read from the file are those `records` holds, and
    // only those in `written` may hold other values.
    SplicePlan Plan(const ProfileItems& records,
                    const std::unordered_set<const CProfileItem*>& written) const;
    // Hands the file as `plan` makes it to `write`; false when its encoding
    // cannot carry what the plan adds.
    bool Write(const SplicePlan& plan, const std::function<void(std::string_view)>& write) const;

  private:
    KeptLayout(std::string bytes, DocumentEncoding encoding)
        : m_bytes(std::move(bytes)), m_encoding(std::move(encoding)) {}

    std::string_view Text() const { return m_encoding.IsUtf8() ? m_bytes : m_utf8; }

    std::string m_bytes;
    DocumentEncoding m_encoding;
    std::string m_utf8;  // the text, when the bytes are not UTF-8
    DocumentLayout m_layout;
    std::vector<std::string> m_sectionNames;  // of each section element, as the reader names it
    std::optional<std::vector<std::string>> m_values;  // of the records, where kept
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

}  // namespace zembrit::detail
