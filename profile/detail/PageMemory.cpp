// SPDX-License-Identifier: MIT
#include "profile/detail/PageMemory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <new>
#include <utility>

namespace zembrit::detail {

namespace {

// Owns one anonymous private mapping, sized in whole pages. The constructor maps it, moves hand it
// over and leave the source empty, and the destructor unmaps it through Release.
std::size_t PageSize() {
    static const auto size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return size;
}

std::size_t RoundUp(std::size_t bytes, std::size_t unit) {
    // With 4096-byte units, 5000 becomes 8192, while 4096 stays as it is.
    return (bytes + unit - 1) / unit * unit;
}

}  // namespace

PageMemory::PageMemory(std::size_t bytes) {
    // mmap refuses a length of zero, so an empty object holds a null pointer instead.
    if (bytes == 0) return;
    const std::size_t size = RoundUp(bytes, PageSize());
    void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) throw std::bad_alloc();
    m_data = memory;
    m_size = size;
}

PageMemory::~PageMemory() { Release(); }

PageMemory::PageMemory(PageMemory&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)) {}

PageMemory& PageMemory::operator=(PageMemory&& other) noexcept {
    if (this != &other) {
        Release();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

void PageMemory::Prepare(std::size_t offset, std::size_t bytes) const noexcept {
#ifdef MADV_POPULATE_WRITE
    // Widened to whole pages, as madvise needs an aligned start: with 4096-byte pages, 100 bytes
    // from offset 5000 cover 4096 to 8192.
    const std::size_t start = offset / PageSize() * PageSize();
    const std::size_t end = std::min(m_size, RoundUp(offset + bytes, PageSize()));
    if (start < end) {
        madvise(static_cast<std::byte*>(m_data) + start, end - start, MADV_POPULATE_WRITE);
    }
#else
    static_cast<void>(offset);
    static_cast<void>(bytes);
#endif
}

void PageMemory::Release() noexcept {
    // Leaves the fields as they are; callers overwrite them or are being destroyed.
    if (m_data) munmap(m_data, m_size);
}

}  // namespace zembrit::detail
