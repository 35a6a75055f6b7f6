#pragma once

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "profile/Profile.h"

namespace test {

// A directory of its own for each test, removed afterwards.
class TempDir {
  public:
    TempDir() {
        std::random_device seed;
        m_path = std::filesystem::temp_directory_path() /
                 ("zembrit-test-" + std::to_string(seed()) + std::to_string(seed()));
        std::filesystem::create_directories(m_path);
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(m_path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string operator/(const std::string& name) const { return (m_path / name).string(); }
    const std::filesystem::path& path() const { return m_path; }

  private:
    std::filesystem::path m_path;
};

// The names in a directory, sorted: shows stray temporary files.
inline std::vector<std::string> FileNamesIn(const TempDir& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// Everything that comes through `fd` until its writers close it; closes it.
inline std::string ReadToEndAndClose(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<std::size_t>(got));
    }
    close(fd);
    return text;
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Records every message box instead of showing it.
struct Box {
    std::string caption;
    std::string text;
    unsigned type;
};

class BoxRecorder {
  public:
    BoxRecorder() {
        m_previous = AfxSetMessageBoxHandler(
            [this](const std::string& caption, const std::string& text, unsigned type) {
                boxes.push_back({caption, text, type});
                return IDOK;
            });
    }
    ~BoxRecorder() { AfxSetMessageBoxHandler(std::move(m_previous)); }
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;

    std::vector<Box> boxes;

  private:
    MessageBoxHandler m_previous;
};

using Record = std::tuple<std::string, std::string, std::string>;

inline std::vector<Record> RecordsOf(const CProfile& profile) {
    std::vector<Record> records;
    for (std::size_t i = 0; i < profile.GetCount(); ++i) {
        const CProfileItem& item = profile.GetItem(i);
        records.emplace_back(item.GetSection(), item.GetKey(), item.GetValue());
    }
    return records;
}

// A store that never writes on destruction, filled with `records`.
inline void Fill(CProfile& profile, const std::vector<Record>& records) {
    for (const auto& [section, key, value] : records) profile.AddItem(section, key, value);
}

}  // namespace test
