#pragma once

#include <cstddef>

// Memory taken from the system in whole pages, for large arrays filled front
// to back: a page is backed only once it is touched, and regions of a few
// megabytes ask for huge pages, which take far fewer page faults to fill.
// Throws std::bad_alloc when the system has no memory to give.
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

  private:
    void Release() noexcept;

    void* m_data = nullptr;
    std::size_t m_size = 0;
};
