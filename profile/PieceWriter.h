// SPDX-License-Identifier: MIT
#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>

namespace zembrit::detail {

// Hands a document's pieces, in order, to `write` on a thread of its own, so
// that the next piece is built while the last one is copied to the system and
// on towards the disk. The thread starts with the first piece handed over, so
// a document of one piece is written without it; where the system cannot start
// a thread, every piece is written on the builder's own. What `write` throws is thrown
// again to the builder at its next Hand or at Finish; after that nothing more
// is written.
class PieceWriter {
  public:
    using Write = std::function<void(std::string_view)>;

    explicit PieceWriter(const Write& write) : m_write(write) {}
    // Waits for the piece being written, then lets the thread go.
    ~PieceWriter();
    PieceWriter(const PieceWriter&) = delete;
    PieceWriter& operator=(const PieceWriter&) = delete;

    // Waits until the piece handed before is written, then hands on `piece`,
    // whose bytes must stay as they are until the next Hand or Finish returns.
    void Hand(std::string_view piece);
    // Waits until every piece handed on is written, then writes `last` here.
    void Finish(std::string_view last);

  private:
    // Waits, under `lock`, until no piece is waiting to be written; throws what writing threw.
    void WaitForWritten(std::unique_lock<std::mutex>& lock);
    void WritePieces();

    const Write& m_write;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<std::string_view> m_piece;  // handed on, not yet written
    std::exception_ptr m_failure;
    bool m_stopping = false;
    bool m_alone = false;  // no thread could be started: the builder writes
    std::thread m_thread;  // last, so that it ends before the rest goes
};

}  // namespace zembrit::detail
