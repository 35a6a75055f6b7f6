// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "platform/Export.h"
#include "profile/SectionName.h"

namespace zembrit {

// One record of a profile: a (section, key, value) triple, stored exactly as
// given (case kept, nothing trimmed).
class ZEMBRIT_API CProfileItem {
  public:
    CProfileItem() = default;
    CProfileItem(std::string section, std::string key, std::string value)
        : m_strValue(std::move(value)), m_strKey(std::move(key)), m_section(std::move(section)) {}
    // A record in a section whose name it shares; the key copied straight from where it was read.
    CProfileItem(SectionName section, std::string_view key, std::string value)
        : m_strValue(std::move(value)), m_strKey(key), m_section(std::move(section)) {}
    virtual ~CProfileItem() = default;
    // Records are held by value, so moving one must not copy its strings.
    CProfileItem(const CProfileItem&) = default;
    CProfileItem(CProfileItem&&) noexcept = default;
    CProfileItem& operator=(const CProfileItem&) = default;
    CProfileItem& operator=(CProfileItem&&) noexcept = default;

    void SetSection(std::string section) { m_section = SectionName(std::move(section)); }
    void SetKey(std::string key) { m_strKey = std::move(key); }
    void SetValue(std::string value) { m_strValue = std::move(value); }

    const std::string& GetSection() const { return m_section.Text(); }
    const std::string& GetKey() const { return m_strKey; }
    const std::string& GetValue() const { return m_strValue; }

  private:
    std::string m_strValue;
    std::string m_strKey;
    SectionName m_section;
};

}  // namespace zembrit

// The names callers know, without the namespace.
using zembrit::CProfileItem;
