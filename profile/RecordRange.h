// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Export.h"
#include "profile/Profile.h"

namespace zembrit {

// One record as a RecordRange gives it: views into the store, which stay
// valid until the next call that changes the store.
struct Record {
    std::string_view section;
    std::string_view key;
    std::string_view value;
};

// The records of a store in store order, or those of one section only, for
// range-for and the std::ranges algorithms. Its iterators live no longer than
// the range they came from.
class ZEMBRIT_API RecordRange {
  public:
    class Iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Record;
        using difference_type = std::ptrdiff_t;
        using reference = Record;

        Iterator() = default;
        Iterator(ProfileIterator at, ProfileIterator end, const std::string* section)
            : m_at(at), m_end(end), m_section(section) {
            SkipOtherSections();
        }

        Record operator*() const {
            const CProfileItem& item = *m_at;
            return {item.GetSection(), item.GetKey(), item.GetValue()};
        }
        Iterator& operator++() {
            ++m_at;
            SkipOtherSections();
            return *this;
        }
        Iterator operator++(int) {
            const Iterator before = *this;
            ++*this;
            return before;
        }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.m_at == b.m_at; }

      private:
        void SkipOtherSections();

        ProfileIterator m_at;
        ProfileIterator m_end;
        const std::string* m_section = nullptr;  // every section when null
    };

    explicit RecordRange(const CProfile& profile, std::optional<std::string> section = {})
        : m_profile(&profile), m_section(std::move(section)) {}

    Iterator begin() const {
        return {m_profile->begin(), m_profile->end(), m_section ? &*m_section : nullptr};
    }
    Iterator end() const { return {m_profile->end(), m_profile->end(), nullptr}; }

  private:
    const CProfile* m_profile;
    std::optional<std::string> m_section;
};

}  // namespace zembrit
