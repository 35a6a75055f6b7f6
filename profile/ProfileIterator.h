// SPDX-License-Identifier: MIT
#pragma once

#include <compare>
#include <cstddef>
#include <iterator>

#include "platform/Export.h"

namespace zembrit {

// Gives random access to a profile's records through a pointer to the store and a position in it.
// Every move, indexing included, ends in operator+=, and operator* alone turns the position into a
// record. Moving checks no bounds, so callers must stay between the first record and one past the
// last. The store is not owned and must outlive the iterator.
class CProfile;
class CProfileItem;

// Walks the records of a CProfile in store order, as GetItem gives them.
class ZEMBRIT_API ProfileIterator {
  public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = CProfileItem;
    using difference_type = std::ptrdiff_t;
    using pointer = const CProfileItem*;
    using reference = const CProfileItem&;

    ProfileIterator() = default;
    ProfileIterator(const CProfile* profile, std::size_t index)
        : m_profile(profile), m_index(index) {}

    reference operator*() const;
    pointer operator->() const { return &**this; }
    reference operator[](difference_type offset) const { return *(*this + offset); }

    ProfileIterator& operator+=(difference_type offset) {
        // A negative offset becomes a huge unsigned value and the sum wraps back into range:
        // position 5 with offset -2 gives 3.
        m_index += offset;
        return *this;
    }
    ProfileIterator& operator-=(difference_type offset) { return *this += -offset; }
    ProfileIterator& operator++() { return *this += 1; }
    ProfileIterator& operator--() { return *this -= 1; }
    ProfileIterator operator++(int) {
        const ProfileIterator before = *this;
        ++*this;
        return before;
    }
    ProfileIterator operator--(int) {
        const ProfileIterator before = *this;
        --*this;
        return before;
    }

    friend ProfileIterator operator+(ProfileIterator it, difference_type offset) {
        return it += offset;
    }
    friend ProfileIterator operator+(difference_type offset, ProfileIterator it) {
        return it += offset;
    }
    friend ProfileIterator operator-(ProfileIterator it, difference_type offset) {
        return it -= offset;
    }
    friend difference_type operator-(const ProfileIterator& a, const ProfileIterator& b) {
        // Both positions are made signed before subtracting, so a distance backwards comes out
        // negative: 2 minus 5 gives -3.
        return static_cast<difference_type>(a.m_index) - static_cast<difference_type>(b.m_index);
    }
    // Iterators of one store compare by position.
    friend bool operator==(const ProfileIterator& a, const ProfileIterator& b) {
        return a.m_index == b.m_index;
    }
    friend std::strong_ordering operator<=>(const ProfileIterator& a, const ProfileIterator& b) {
        return a.m_index <=> b.m_index;
    }

  private:
    // Null after default construction: such an iterator must be assigned before it is
    // dereferenced.
    const CProfile* m_profile = nullptr;
    std::size_t m_index = 0;
};

}  // namespace zembrit
