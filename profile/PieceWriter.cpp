// SPDX-License-Identifier: MIT
#include "profile/PieceWriter.h"

#include <system_error>

namespace zembrit::detail {

// Passes pieces from a builder thread to one writing thread through a single slot, m_piece,
// guarded by m_mutex. Both sides wait on m_changed: the builder for an empty slot, the writer for
// a full one or for m_stopping. What a write throws is parked in m_failure until the builder next
// waits.
PieceWriter::~PieceWriter() {
    {
        const std::scoped_lock lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

void PieceWriter::WaitForWritten(std::unique_lock<std::mutex>& lock) {
    m_changed.wait(lock, [this] { return !m_piece; });
    if (m_failure) std::rethrow_exception(m_failure);
}

void PieceWriter::Hand(std::string_view piece) {
    if (m_alone) {
        m_write(piece);
        return;
    }
    {
        std::unique_lock lock(m_mutex);
        WaitForWritten(lock);
        m_piece = piece;
    }
    if (m_thread.joinable()) {
        m_changed.notify_all();
        return;
    }
    try {
        m_thread = std::thread([this] { WritePieces(); });
    } catch (const std::system_error&) {
        // No thread to be had (a limit on processes or on address space):
        // the builder writes each piece itself.
        m_alone = true;
        // The slot must be emptied, or the wait in Finish would never end.
        m_piece.reset();
        m_write(piece);
    }
}

void PieceWriter::Finish(std::string_view last) {
    {
        std::unique_lock lock(m_mutex);
        WaitForWritten(lock);
    }
    m_write(last);
}

void PieceWriter::WritePieces() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_piece || m_stopping; });
        // Testing the slot, not m_stopping, lets a piece handed on before destruction still be
        // written.
        if (!m_piece) return;
        // m_piece stays set during the unlocked write, which keeps the builder waiting.
        lock.unlock();
        std::exception_ptr failure;
        try {
            m_write(*m_piece);
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        m_failure = failure;
        m_piece.reset();
        m_changed.notify_all();
        if (m_failure) return;
    }
}

}  // namespace zembrit::detail
