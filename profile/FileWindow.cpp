// SPDX-License-Identifier: MIT
#include "profile/FileWindow.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace zembrit::detail {

FileWindow::FileWindow(const std::string& path, std::size_t pieceSize)
    // Not blocking: a FIFO without a writer must not hold the reader up.
    : m_file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)), m_pieceSize(pieceSize) {
    struct stat info {};
    m_failed = m_file < 0 || fstat(m_file, &info) != 0 || !S_ISREG(info.st_mode);
    if (!m_failed) m_unread = static_cast<std::size_t>(info.st_size);
}

FileWindow::~FileWindow() {
    if (m_file >= 0) close(m_file);
}

std::string_view FileWindow::Fill(std::string_view rest, std::size_t wanted) {
    if (rest.size() >= wanted || AtEnd()) return rest;
    // Room for a few times what is wanted, but, for a small file, not much
    // more than it holds: one byte beyond it sees the end.
    Keep(rest,
         std::min(std::max(m_pieceSize, 2 * wanted), std::max(wanted, rest.size() + m_unread + 1)));
    std::size_t filled = rest.size();
    while (filled < m_capacity && !AtEnd()) {
        const ssize_t got = read(m_file, m_buffer.get() + filled, m_capacity - filled);
        if (got < 0 && errno == EINTR) continue;
        m_atEnd = got == 0;
        m_failed = got < 0;
        if (got > 0) {
            filled += static_cast<std::size_t>(got);
            m_unread -= std::min(m_unread, static_cast<std::size_t>(got));
        }
    }
    return {m_buffer.get(), filled};
}

void FileWindow::Keep(std::string_view rest, std::size_t capacity) {
    if (capacity > m_capacity) {
        // Not zeroed: only what is read into it is ever looked at.
        auto larger = std::make_unique_for_overwrite<char[]>(capacity);
        std::ranges::copy(rest, larger.get());
        m_buffer = std::move(larger);
        m_capacity = capacity;
    } else if (!rest.empty() && rest.data() != m_buffer.get()) {
        std::memmove(m_buffer.get(), rest.data(), rest.size());
    }
}

}  // namespace zembrit::detail
