// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

namespace zembrit::detail {

// Record positions in order, as a section's index holds them: the first two
// in place, more in one array of their own. Most sections of a hand-made
// profile hold a record or two, and each of those then costs no allocation.
class PositionList {
  public:
    using value_type = std::uint32_t;

    PositionList() = default;
    ~PositionList() { Release(); }
    PositionList(const PositionList& other) { *this = other; }
    PositionList(PositionList&& other) noexcept { TakeFrom(other); }
    PositionList& operator=(const PositionList& other) {
        if (this == &other) return *this;
        PositionList copy;
        copy.reserve(other.size());
        std::copy(other.begin(), other.end(), copy.Data());
        copy.m_size = other.m_size;
        return *this = std::move(copy);
    }
    PositionList& operator=(PositionList&& other) noexcept {
        if (this != &other) {
            Release();
            TakeFrom(other);
        }
        return *this;
    }

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    std::uint32_t front() const { return *begin(); }
    const std::uint32_t* begin() const { return Data(); }
    const std::uint32_t* end() const { return Data() + m_size; }
    std::uint32_t* begin() { return Data(); }
    std::uint32_t* end() { return Data() + m_size; }

    void reserve(std::size_t count) {
        if (count > m_capacity) MoveTo(count);
    }
    void push_back(std::uint32_t position) {
        if (m_size == m_capacity) MoveTo(2 * std::size_t{m_capacity});
        Data()[m_size++] = position;
    }
    void erase(const std::uint32_t* at) {
        std::uint32_t* const from = begin() + (at - begin());
        std::move(from + 1, end(), from);
        --m_size;
    }
    // Drops each position for which `drop(position)` holds, in order.
    template <typename Drop>
    void EraseIf(Drop drop) {
        m_size = static_cast<std::uint32_t>(std::remove_if(begin(), end(), drop) - begin());
    }

  private:
    static constexpr std::uint32_t kInPlace = 2;

    bool OnHeap() const { return m_capacity > kInPlace; }
    const std::uint32_t* Data() const { return OnHeap() ? m_heap : m_inPlace; }
    std::uint32_t* Data() { return OnHeap() ? m_heap : m_inPlace; }

    // Into an array of `capacity`, which must hold them all.
    void MoveTo(std::size_t capacity) {
        auto larger = std::make_unique_for_overwrite<std::uint32_t[]>(capacity);
        std::copy(begin(), end(), larger.get());
        Release();
        m_heap = larger.release();
        m_capacity = static_cast<std::uint32_t>(capacity);
    }
    void Release() noexcept {
        if (OnHeap()) std::unique_ptr<std::uint32_t[]> owned(m_heap);
        m_capacity = kInPlace;
    }
    void TakeFrom(PositionList& other) noexcept {
        m_size = std::exchange(other.m_size, 0);
        m_capacity = std::exchange(other.m_capacity, kInPlace);
        if (OnHeap()) {
            m_heap = other.m_heap;
        } else {
            std::copy(other.m_inPlace, other.m_inPlace + kInPlace, m_inPlace);
        }
    }

    union {
        std::uint32_t* m_heap;
        std::uint32_t m_inPlace[kInPlace] = {};
    };
    std::uint32_t m_size = 0;
    std::uint32_t m_capacity = kInPlace;
};

}  // namespace zembrit::detail
