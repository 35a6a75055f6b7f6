// zembrit-profile: reads and changes profile files from scripts and the shell.

#include <CLI/CLI.hpp>
#include <csignal>
#include <exception>
#include <iostream>
#include <optional>
#include <string>

#include "framework/Com.h"
#include "tools/Commands.h"
#include "tools/Console.h"

namespace {

// The XML document the store loads with needs the component runtime on this thread.
class ComRuntime {
  public:
    ComRuntime() { CoInitialize(nullptr); }
    ~ComRuntime() { CoUninitialize(); }
    ComRuntime(const ComRuntime&) = delete;
    ComRuntime& operator=(const ComRuntime&) = delete;
};

struct Arguments {
    std::string file;
    std::string section;
    std::string key;
    std::string value;
    std::optional<std::string> optionalSection;
    std::optional<std::string> optionalKey;
    std::optional<double> lockTimeout;
    bool json = false;
};

struct Commands {
    CLI::App* get;
    CLI::App* set;
    CLI::App* erase;
    CLI::App* list;
    CLI::App* dump;
};

CLI::App* AddCommand(CLI::App& app, const std::string& name, const std::string& description,
                     Arguments& args) {
    CLI::App* command = app.add_subcommand(name, description);
    command->add_option("FILE", args.file, "profile file, relative to the working directory")
        ->required();
    return command;
}

void AddLockTimeout(CLI::App& command, Arguments& args) {
    command
        .add_option("--timeout", args.lockTimeout,
                    "give up (exit status 2) when another process holds the lock this long")
        ->option_text("SECONDS")
        ->check(CLI::NonNegativeNumber);
}

Commands DefineCommands(CLI::App& app, Arguments& args) {
    Commands commands{};
    commands.get = AddCommand(app, "get", "print the value of the first matching record", args);
    commands.get->add_option("SECTION", args.section, "section name, any letter case")->required();
    commands.get->add_option("KEY", args.key, "key name, any letter case")->required();

    commands.set = AddCommand(app, "set", "set or append the value, then save", args);
    commands.set->add_option("SECTION", args.section, "section name, any letter case")->required();
    commands.set->add_option("KEY", args.key, "key name, any letter case")->required();
    commands.set->add_option("VALUE", args.value, "the new value")->required();
    AddLockTimeout(*commands.set, args);

    commands.erase = AddCommand(app, "delete",
                                "delete the section, or every record of the key, then save", args);
    commands.erase->add_option("SECTION", args.section, "section name, any letter case")
        ->required();
    commands.erase->add_option("KEY", args.optionalKey, "only the records of this key");
    AddLockTimeout(*commands.erase, args);

    commands.list = AddCommand(app, "list", "the records in store order", args);
    commands.list->add_option("SECTION", args.optionalSection, "only this section's records");
    commands.list->add_flag("--json", args.json, "one JSON array of records");

    commands.dump = AddCommand(app, "dump", "the text the store's dump shows", args);
    commands.dump->add_option("SECTION", args.optionalSection, "only this section's records");
    return commands;
}

std::optional<ProfileLock::Seconds> LockTimeout(const Arguments& args) {
    if (!args.lockTimeout) return std::nullopt;
    return ProfileLock::Seconds(*args.lockTimeout);
}

ExitCode Run(const Commands& commands, const Arguments& args) {
    if (commands.get->parsed()) return GetCommand(args.file, args.section, args.key, std::cout);
    if (commands.set->parsed())
        return SetCommand(args.file, args.section, args.key, args.value, LockTimeout(args));
    if (commands.erase->parsed())
        return DeleteCommand(args.file, args.section, args.optionalKey, LockTimeout(args));
    if (commands.list->parsed())
        return ListCommand(args.file, args.optionalSection, args.json, std::cout);
    return DumpCommand(args.file, args.optionalSection);
}

}  // namespace

int main(int argc, char** argv) {
    // Beyond a file-size limit a write then fails with EFBIG, which the save
    // reports and cleans up after, instead of the signal ending the tool mid-save.
    std::signal(SIGXFSZ, SIG_IGN);
    CLI::App app{"Reads and changes Zembrit profile files.", "zembrit-profile"};
    app.set_version_flag("--version", ZEMBRIT_VERSION);
    app.require_subcommand(1);
    app.footer(
        "Exit status: 0 done; 1 nothing matched (get, delete); 2 usage error, or a file that "
        "cannot be read, parsed or written.");
    Arguments args;
    const Commands commands = DefineCommands(app, args);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success))
            return WithOutputFlushed(app.exit(e));
        ReportError(std::string(e.what()) + " (see zembrit-profile --help)");
        return static_cast<int>(ExitCode::failure);
    }

    AfxSetMessageBoxHandler(ShowMessageBoxOnConsole);
    const ComRuntime com;
    try {
        return WithOutputFlushed(static_cast<int>(Run(commands, args)));
    } catch (const std::exception& e) {
        ReportError(e.what());
        return static_cast<int>(ExitCode::failure);
    }
}
