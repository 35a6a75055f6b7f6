// SPDX-License-Identifier: MIT
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/ToolError.h"

namespace zembrit {

// zembrit-profile's command line: the commands with their arguments, help and
// examples, and the parse that picks one of them.
class CommandLine {
  public:
    CommandLine();
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    // The exit status when the invocation ends with the parse (help, the
    // version, a usage error, which is reported on stderr); nothing when a
    // command is to run.
    std::optional<int> Parse(int argc, char** argv);
    // Runs the command that Parse picked.
    ExitCode Run() const;

  private:
    // What the arguments said; each command reads its own fields.
    struct Arguments {
        std::string file;
        std::optional<std::string> app;  // the program whose profile FILE is
        std::string section;
        std::string key;
        std::optional<std::string> value;
        std::optional<std::string> optionalSection;
        std::optional<std::string> optionalKey;
        std::optional<std::string> defaultValue;
        std::optional<double> lockTimeout;
        bool fromStdin = false;
        bool all = false;
        bool json = false;
    };
    using Runner = std::function<ExitCode(const Arguments&)>;
    struct Command {
        CLI::App* app;
        Runner run;
    };

    CLI::App& Define(const std::string& name, const std::string& description,
                     const std::string& examples, Runner run);
    void DefineGet();
    void DefineEditingCommands();
    void DefineListings();
    void DefineWatch();
    void AddSection(CLI::App& command, const std::string& what);
    void AddOptionalSection(CLI::App& command, const std::string& what);
    void AddKey(CLI::App& command);
    void AddValue(CLI::App& command);
    void AddLockTimeout(CLI::App& command);
    void AddJson(CLI::App& command, const std::string& what);

    const CLI::App* FindCommand(const std::string& name) const;
    void CheckWords(const std::vector<std::string>& words) const;
    static void InsertAppFile(std::vector<std::string>& words);
    void CheckValueSource() const;

    CLI::App m_app{"Reads and changes Zembrit profile files.", "zembrit-profile"};
    Arguments m_args;
    std::vector<Command> m_commands;
};

}  // namespace zembrit
