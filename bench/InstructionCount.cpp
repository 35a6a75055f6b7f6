// SPDX-License-Identifier: MIT
#include "bench/InstructionCount.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <vector>

namespace zembrit {

namespace {

// Runs `arguments` with its output thrown away; true when it exits with 0.
bool RunQuietly(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments) {
        // posix_spawnp takes non-const pointers but does not change the strings. They point into
        // `arguments`, which outlives the call.
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // The child is waited for only if it was started, and death by a signal counts as failure just
    // as a non-zero exit code does.
    return spawned == 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// The "summary:" line of a callgrind output file: the events it counted.
double Summary(const std::filesystem::path& file) {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        // 9 is the length of "summary: ", so "summary: 12345" yields 12345.
        if (line.starts_with("summary: ")) return std::stod(line.substr(9));
    }
    // A file without a summary adds nothing to the caller's sum.
    return 0;
}

}  // namespace

std::optional<double> CountInstructions(const std::string& subject, const std::string& workload,
                                        std::size_t records, const std::filesystem::path& scratch) {
    const std::filesystem::path counts = scratch / ("callgrind-" + workload + "-" + subject);
    std::filesystem::create_directories(counts);
    // Callgrind replaces %p with the process id, so the parent and its forked child write separate
    // files. The link is resolved here because, inside the new process, /proc/self/exe would name
    // another program. Collection starts switched off and is toggled on around the timed part.
    const bool ran =
        RunQuietly({"valgrind", "--tool=callgrind", "--collect-atstart=no",
                    "--callgrind-out-file=" + (counts / "out.%p").string(),
                    std::filesystem::read_symlink("/proc/self/exe").string(), "--sizes",
                    std::to_string(records), "--runs", "1", "--only", subject, "--workloads",
                    workload, "--dir", (counts / "data").string()});
    // The benchmark's own process and the child that ran the timed part each leave a file.
    double instructions = 0;
    for (const auto& entry : std::filesystem::directory_iterator(counts)) {
        // Skips the data directory, which the nested run puts beside the count files.
        if (entry.path().filename().string().starts_with("out.")) instructions += Summary(entry);
    }
    // Cleans up before the result is judged, so a failed run leaves no files behind either.
    std::filesystem::remove_all(counts);
    // A zero total also counts as failure, since a timed part that ran would have executed some
    // instructions.
    if (!ran || instructions == 0) return std::nullopt;
    return instructions;
}

}  // namespace zembrit
