// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>

namespace zembrit {

// The text of a record's section name, held once for all the records the
// store appends to a section under the same spelling, so that a store's memory
// grows with its records and not with the length of their section names.
//
// The store shares a name only through Share(); a copy gets a text of its own.
// So copying a record only reads it, and the count of holders, which only the
// store's own editing changes, needs no atomic operations.
class SectionName {
  public:
    SectionName() = default;
    explicit SectionName(std::string text)
        : m_shared(text.empty() ? nullptr : std::make_unique<Shared>(std::move(text)).release()) {}
    ~SectionName() { Release(); }
    SectionName(const SectionName& other) : SectionName(other.Text()) {}
    SectionName(SectionName&& other) noexcept : m_shared(std::exchange(other.m_shared, nullptr)) {}
    SectionName& operator=(const SectionName& other) {
        if (this != &other) *this = SectionName(other);
        return *this;
    }
    SectionName& operator=(SectionName&& other) noexcept {
        if (this != &other) {
            Release();
            m_shared = std::exchange(other.m_shared, nullptr);
        }
        return *this;
    }

    // Another holder of this very text.
    SectionName Share() {
        SectionName other;
        if (m_shared) {
            ++m_shared->holders;
            other.m_shared = m_shared;
        }
        return other;
    }

    const std::string& Text() const {
        static const std::string empty;
        return m_shared ? m_shared->text : empty;
    }

  private:
    struct Shared {
        explicit Shared(std::string name) : text(std::move(name)) {}
        std::string text;
        std::size_t holders = 1;
    };

    void Release() noexcept {
        // The last holder takes the text back into a unique_ptr, which frees it.
        if (m_shared && --m_shared->holders == 0) std::unique_ptr<Shared> last(m_shared);
        m_shared = nullptr;
    }

    Shared* m_shared = nullptr;  // null for the empty name
};

}  // namespace zembrit
