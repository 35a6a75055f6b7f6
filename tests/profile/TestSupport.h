// SPDX-License-Identifier: MIT
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "profile/Legacy.h"

namespace zembrit {

namespace test {

// A directory of its own for each test, removed afterwards.
class TempDir {
  public:
    TempDir() {
        std::random_device seed;
        // Two draws make a clash with another test's directory unlikely; create_directories would
        // accept an existing one without complaint.
        m_path = std::filesystem::temp_directory_path() /
                 ("zembrit-test-" + std::to_string(seed()) + std::to_string(seed()));
        std::filesystem::create_directories(m_path);
    }
    ~TempDir() {
        // A throw from a destructor would end the process, so both calls report into an error
        // code. Rights come first: a test may have taken them from the directory, and its entries
        // cannot be removed without them.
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
    // read gives 0 at the end and -1 on error; both end the loop. A pipe ends only when every
    // write end is closed, the caller's own included.
    for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<std::size_t>(got));
    }
    close(fd);
    return text;
}

// What the program `words[0]` prints when run from `cwd` with the arguments that follow.
inline std::string OutputOf(const std::string& cwd, const std::vector<std::string>& words) {
    int out[2];
    if (pipe(out) != 0) return "pipe failed";
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        std::vector<char*> argv;
        for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        if (chdir(cwd.c_str()) == 0) execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    std::string result = ReadToEndAndClose(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return result;
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    // Opening truncates the file. The stream is a temporary that closes at the end of this
    // statement, so the bytes can be read back once the call returns.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Records every message box instead of showing it.
struct Box {
    std::string caption;
    std::string text;
    unsigned type;
};

// The handler holds `this`, so a recorder must stay where it is, and nested ones must end in
// reverse order for the right handler to come back.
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

// The tuples own their strings, so the result stays usable after the store changes or is gone.
inline std::vector<Record> RecordsOf(const CProfile& profile) {
    std::vector<Record> records;
    for (std::size_t i = 0; i < profile.GetCount(); ++i) {
        const CProfileItem& item = profile.GetItem(i);
        records.emplace_back(item.GetSection(), item.GetKey(), item.GetValue());
    }
    return records;
}

// The order the writer gives: sections by first occurrence, each with its
// records in store order; records without a section are not written.
inline std::vector<Record> InWriterOrder(const std::vector<Record>& records) {
    auto fold = [](std::string s) {
        for (char& c : s) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        }
        return s;
    };
    std::vector<std::string> order;
    std::map<std::string, std::vector<Record>> bySection;
    for (const auto& record : records) {
        const std::string& section = std::get<0>(record);
        if (section.empty()) continue;
        auto& group = bySection[fold(section)];
        if (group.empty()) order.push_back(fold(section));
        // The file holds one element per section, named as its first record has it.
        group.emplace_back(group.empty() ? section : std::get<0>(group.front()),
                           std::get<1>(record), std::get<2>(record));
    }
    std::vector<Record> result;
    for (const auto& name : order) {
        result.insert(result.end(), bySection[name].begin(), bySection[name].end());
    }
    return result;
}

// The run of bytes in which `before` and `after` differ: [begin, end) of
// `before` gave way to [begin, end + after.size() - before.size()) of `after`.
inline std::pair<std::size_t, std::size_t> DifferingRun(const std::string& before,
                                                        const std::string& after) {
    std::size_t prefix = 0;
    while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix]) {
        ++prefix;
    }
    std::size_t suffix = 0;
    while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) {
        ++suffix;
    }
    return {prefix, before.size() - suffix};
}

// A store that never writes on destruction, filled with `records`.
inline void Fill(CProfile& profile, const std::vector<Record>& records) {
    // Adds to what the store already holds. m_bAutoSave is left as it is, so a caller that wants
    // no save on destruction clears it itself.
    for (const auto& [section, key, value] : records) profile.AddItem(section, key, value);
}

}  // namespace test

}  // namespace zembrit
