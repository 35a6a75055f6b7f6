// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

namespace zembrit::detail {

// Memory taken from the system in whole pages, for large arrays filled front
// to back: a page is backed only once it is touched, or when Prepare backs a
// run of pages ahead in one call. Throws std::bad_alloc when the system has no
// memory to give.
class PageMemory {
  public:
    PageMemory() = default;
    explicit PageMemory(std::size_t bytes);
    ~PageMemory();
    PageMemory(PageMemory&& other) noexcept;
    PageMemory& operator=(PageMemory&& other) noexcept;
    PageMemory(const PageMemory&) = delete;
    PageMemory& operator=(const PageMemory&) = delete;

    void* data() const { return m_data; }
    std::size_t size() const { return m_size; }

    // Backs the pages under `bytes` from `offset` (clipped to the end) now,
    // instead of one page fault at a time as they are first written. Only a
    // hint: where the system cannot, the pages fault in as usual.
    void Prepare(std::size_t offset, std::size_t bytes) const noexcept;

  private:
    void Release() noexcept;

    void* m_data = nullptr;
    std::size_t m_size = 0;
};

}  // namespace zembrit::detail
