// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "profile/SpeedTricks.h"

namespace zembrit::detail {

// A file read a piece at a time into one buffer, which keeps the part its
// reader has yet to take at its start. Only a few pieces' worth of the file
// is held at once, however large it is. A file that is not a regular file or
// cannot be read ends early and counts as failed; opening one never waits.
class FileWindow {
  public:
    // Reads at least `pieceSize` bytes at a time, where the file has them.
    explicit FileWindow(const std::string& path, std::size_t pieceSize = kIoPieceSize);
    ~FileWindow();
    FileWindow(const FileWindow&) = delete;
    FileWindow& operator=(const FileWindow&) = delete;

    // Nothing is read before the first Fill.
    static std::string_view Start() { return {}; }
    // Whether all of the file is in the window, or reading it failed.
    bool AtEnd() const { return m_atEnd || m_failed; }
    bool Failed() const { return m_failed; }

    // `rest`, the end of the last window that is still to be taken, followed by
    // more of the file: at least `wanted` bytes in all, or all that is left.
    std::string_view Fill(std::string_view rest, std::size_t wanted);

    // How far ahead a reader should ask to see before each item it takes.
    std::size_t Lookahead() const { return std::max<std::size_t>(1, m_pieceSize / 4); }

  private:
    // Moves `rest` to the start of a buffer of at least `capacity` bytes.
    void Keep(std::string_view rest, std::size_t capacity);

    int m_file;
    std::size_t m_pieceSize;
    std::size_t m_unread = 0;  // by the file's size when it was opened
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_capacity = 0;
    bool m_atEnd = false;
    bool m_failed = false;
};

}  // namespace zembrit::detail
