#include "profile/PageMemory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <new>
#include <utility>

namespace {

constexpr std::size_t kHugePageSize = std::size_t{2} << 20;

std::size_t RoundUp(std::size_t bytes, std::size_t unit) {
    return (bytes + unit - 1) / unit * unit;
}

void* MapAnonymous(std::size_t bytes) {
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) throw std::bad_alloc();
    return memory;
}

// Huge pages can only back whole, aligned huge pages: map more than asked,
// keep an aligned run of `bytes` and give the ends back.
void* MapHugePageAligned(std::size_t bytes) {
    auto* const mapped = static_cast<std::byte*>(MapAnonymous(bytes + kHugePageSize));
    const auto address = reinterpret_cast<std::uintptr_t>(mapped);
    const std::size_t head = RoundUp(address, kHugePageSize) - address;
    if (head != 0) munmap(mapped, head);
    munmap(mapped + head + bytes, kHugePageSize - head);
    // Only advice: where the system has no huge pages to spare, small ones serve.
    madvise(mapped + head, bytes, MADV_HUGEPAGE);
    return mapped + head;
}

}  // namespace

PageMemory::PageMemory(std::size_t bytes) {
    if (bytes == 0) return;
    const auto pageSize = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    m_size = bytes >= kHugePageSize ? RoundUp(bytes, kHugePageSize) : RoundUp(bytes, pageSize);
    m_data = m_size >= kHugePageSize ? MapHugePageAligned(m_size) : MapAnonymous(m_size);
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

void PageMemory::Release() noexcept {
    if (m_data) munmap(m_data, m_size);
}
