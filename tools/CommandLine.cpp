// SPDX-License-Identifier: MIT
#include "tools/CommandLine.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <iostream>
#include <new>

#include "tools/Commands.h"
#include "tools/Console.h"
#include "tools/ProfilePath.h"

namespace zembrit {

namespace {

// Closes the general help as well as the help of each command, so a change to what an exit status
// means has to be made here too.
constexpr const char* kExitStatus =
    "Exit status: 0 done; 1 what was asked for does not exist (get of a missing key; list, keys "
    "or dump of a missing section; delete that matched nothing); 2 usage error, or a file that "
    "cannot be read, parsed or written.";

// An absent --timeout stays absent instead of becoming zero: "--timeout 0" gives a wait of zero
// seconds, which is a different request.
std::optional<ProfileLock::Seconds> LockTimeout(const std::optional<double>& seconds) {
    if (!seconds) return std::nullopt;
    return ProfileLock::Seconds(*seconds);
}

// "-10", "-2.5": a value, never an option.
bool IsNegativeNumber(const std::string& word) {
    // A lone "-" has no digits to judge and is no number.
    if (word.size() < 2 || word.front() != '-') return false;
    const auto point = word.find('.');
    // The digits with the first point taken out: "-2.5" gives "25", "-.5" gives "5".
    const std::string digits = point == std::string::npos
                                   ? word.substr(1)
                                   : word.substr(1, point - 1) + word.substr(point + 1);
    // Without a point, point + 1 wraps round to 0 and the search covers the whole word, again
    // finding none. "-1.2.3" fails on its second point, "-." for want of digits, and "-1e5" on its
    // letter, so that one counts as an option.
    return !digits.empty() && word.find('.', point + 1) == std::string::npos &&
           std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "--" passes this test too, so callers that treat it as the end of the options have to compare
// for it themselves.
bool LooksLikeOption(const std::string& word) {
    return word.size() > 1 && word.front() == '-' && !IsNegativeNumber(word);
}

// The number of single-letter edits, a swap of neighbours included, between two words.
std::size_t EditDistance(const std::string& a, const std::string& b) {
    // d[i][j] is the distance between the first i letters of a and the first j letters of b; each
    // cell is worked out from shorter beginnings, so the answer ends up in the last one.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    // Against an empty word each letter costs one edit, which fills the first column and row.
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
            // The cheapest of dropping a letter of a, adding a letter of b, or replacing one by
            // the other, which is free where they are equal.
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
            // A swap costs one edit instead of two replacements: for "no" and "on", d[2][2] falls
            // from 2 to d[0][0] + 1 = 1.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

// The command's long option that `name` is most likely a slip of the finger
// for: one edit away, two for a name of six letters or more.
std::optional<std::string> NearestOption(const CLI::App& command, const std::string& name) {
    std::optional<std::string> nearest;
    // One more than the largest distance allowed below, so the first option near enough is taken;
    // after that only a strictly nearer one replaces it, and a tie keeps the earlier.
    std::size_t fewest = 3;
    for (const CLI::Option* option : command.get_options()) {
        for (const std::string& longName : option->get_lnames()) {
            // The name comes with its dashes, so a missing dash counts as an edit: "-json" is one
            // away from "--json".
            const std::size_t edits = EditDistance(name, "--" + longName);
            // The length is counted without the dashes: "timeout" allows two edits, "stdin" and
            // "json" one.
            const std::size_t mostEdits = longName.size() >= 6 ? 2 : 1;
            if (edits <= mostEdits && edits < fewest) {
                fewest = edits;
                nearest = "--" + longName;
            }
        }
    }
    return nearest;
}

// The longest wait a clock can count from now without overflowing.
const double kMostSeconds =
    std::chrono::duration<double>(std::chrono::steady_clock::duration::max()).count() / 2;

std::string CheckSeconds(const std::string& text) {
    double seconds = 0;
    // from_chars stops at the first character that does not fit, so "5s" is caught by comparing
    // end with the end of the text. It also reads "inf" and "nan" as numbers, hence the isfinite
    // test.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    const bool valid = error == std::errc() && end == text.data() + text.size() &&
                       std::isfinite(seconds) && seconds >= 0 && seconds <= kMostSeconds;
    // CLI11 takes an empty string from a validator as approval and any other text as the error.
    return valid ? "" : "not a number of seconds";
}

// A flag has a type size of 0 in CLI11. CheckWords needs the difference to know whether the next
// word belongs to the option.
bool TakesArgument(const CLI::Option& option) { return option.get_type_size_max() > 0; }

std::string Joined(std::vector<std::string>::const_iterator begin,
                   std::vector<std::string>::const_iterator end) {
    std::string joined;
    for (auto it = begin; it != end; ++it) joined += (joined.empty() ? "" : " ") + *it;
    return joined;
}

}  // namespace

// The options bind to members of m_args by reference, so this object has to stay in place for as
// long as m_app may parse. The order of the Define calls is also the order in which CheckWords
// lists the commands.
CommandLine::CommandLine() {
    m_app.set_version_flag("--version", "zembrit-profile " ZEMBRIT_VERSION);
    // Exactly one command has to be given, which Run relies on when it looks for the parsed one.
    m_app.require_subcommand(1);
    m_app.footer(std::string("Run zembrit-profile COMMAND --help for a command's arguments and "
                             "examples.\n\n") +
                 kExitStatus);
    DefineGet();
    DefineEditingCommands();
    DefineListings();
    DefineWatch();
}

// Sets up what the commands share and returns the new command for its own options. CLI11 fills
// positional arguments in the order they are added, so FILE, added here, comes before any SECTION,
// KEY or VALUE added by the caller.
CLI::App& CommandLine::Define(const std::string& name, const std::string& description,
                              const std::string& examples, Runner run) {
    CLI::App* command = m_app.add_subcommand(name, description);
    command->footer("Examples:\n" + examples + "\n" + kExitStatus);
    // FILE stays required even with --app, because InsertAppFile has put a path among the words
    // before CLI11 sees them.
    command
        ->add_option("FILE", m_args.file,
                     "profile file, relative to the working directory; or --app NAME")
        ->required();
    // Only the name is stored by this option; the path comes from InsertAppFile. The editing
    // runners test m_args.app to see whether a folder has to be made.
    command
        ->add_option("--app", m_args.app,
                     "instead of FILE: the profile of the program NAME in the user's "
                     "configuration folder, NAME/NAME.xml")
        ->option_text("NAME");
    // m_app owns the command, so the pointer kept here is good only while m_app lives.
    m_commands.push_back({command, std::move(run)});
    return *command;
}

// Fills m_args.section, while AddOptionalSection fills m_args.optionalSection. A command's runner
// has to read the member that matches the call made for it, or it sees an empty field.
void CommandLine::AddSection(CLI::App& command, const std::string& what) {
    command.add_option("SECTION", m_args.section, what + ", any letter case")->required();
}

void CommandLine::AddOptionalSection(CLI::App& command, const std::string& what) {
    command.add_option("SECTION", m_args.optionalSection, what + ", any letter case");
}

void CommandLine::AddKey(CLI::App& command) {
    command.add_option("KEY", m_args.key, "key name, any letter case")->required();
}

// VALUE is not marked as required, since --stdin may stand in for it; CheckValueSource settles
// that after the parse.
void CommandLine::AddValue(CLI::App& command) {
    command.add_option("VALUE", m_args.value,
                       R"(the value; after "--" when it starts with "-" and is no number)");
    command.add_flag("--stdin", m_args.fromStdin,
                     "the value is all of standard input, byte for byte, instead of VALUE");
}

// CheckSeconds runs during the parse, so a bad number ends in Parse as a usage error before any
// command has started.
void CommandLine::AddLockTimeout(CLI::App& command) {
    command
        .add_option("--timeout", m_args.lockTimeout,
                    "give up (exit status 2) when another process holds the lock this long")
        ->option_text("SECONDS")
        ->check(CLI::Validator(CheckSeconds, "SECONDS"));
}

void CommandLine::AddJson(CLI::App& command, const std::string& what) {
    command.add_flag("--json", m_args.json, what);
}

// The runner captures nothing and takes its values from the Arguments handed over by Run, since
// nothing has been parsed yet when it is defined.
void CommandLine::DefineGet() {
    CLI::App& get =
        Define("get", "print the value of the first matching record",
               "  zembrit-profile get settings.xml general SEAGULL      # tastes like chicken\n"
               "  zembrit-profile get settings.xml Window Left --default 10\n"
               "  zembrit-profile get settings.xml \"Recent File List\" File --all\n",
               [](const Arguments& args) {
                   return GetCommand(args.file, args.section, args.key,
                                     {args.defaultValue, args.all, args.json}, std::cout);
               });
    // The section has to be added before the key, or the two words would change places on the
    // command line.
    AddSection(get, "section name");
    AddKey(get);
    get.add_option("--default", m_args.defaultValue,
                   "print TEXT, exit status 0, when there is no such record")
        ->option_text("TEXT");
    get.add_flag("--all", m_args.all, "every value of the key, in store order, one a line");
    AddJson(get, "the value as a JSON string (with --all, a JSON array of them)");
}

// Of these four, keys cannot do without a section, list and dump take one if given, and sections
// has none.
void CommandLine::DefineListings() {
    CLI::App& list =
        Define("list", "the records in store order, one a line: section<TAB>key<TAB>value",
               "  zembrit-profile list settings.xml General --json\n", [](const Arguments& args) {
                   return ListCommand(args.file, args.optionalSection, args.json, std::cout);
               });
    AddOptionalSection(list, "only this section's records");
    AddJson(list, R"(one JSON array of {"section","key","value"} objects)");

    CLI::App& sections = Define(
        "sections", "the section names, in order of first occurrence, one a line",
        "  zembrit-profile sections settings.xml --json\n",
        [](const Arguments& args) { return SectionsCommand(args.file, args.json, std::cout); });
    AddJson(sections, "one JSON array of names");

    CLI::App& keys =
        Define("keys", "the key names of a section, in order of first occurrence, one a line",
               "  zembrit-profile keys settings.xml General\n", [](const Arguments& args) {
                   return KeysCommand(args.file, args.section, args.json, std::cout);
               });
    AddSection(keys, "section name");
    AddJson(keys, "one JSON array of names");

    CLI::App& dump =
        Define("dump", "the text the store's dump shows",
               "  zembrit-profile dump settings.xml General\n", [](const Arguments& args) {
                   return DumpCommand(args.file, args.optionalSection, std::cout);
               });
    AddOptionalSection(dump, "only this section's records");
}

// Takes no section or key: WatchCommand gets only the file and the choice of JSON.
void CommandLine::DefineWatch() {
    CLI::App& watch = Define(
        "watch",
        "print each change of the file as it happens, until interrupted: a pair set as list "
        "prints it, a pair removed as section<TAB>key",
        "  zembrit-profile watch settings.xml\n  zembrit-profile watch settings.xml --json\n",
        [](const Arguments& args) { return WatchCommand(args.file, args.json, std::cout); });
    AddJson(watch, R"(one JSON object a line: {"change":"set"|"removed","section","key","value"})");
}

void CommandLine::DefineEditingCommands() {
    // Builds the runner for set and add, which differ only in the kind. The inner lambda keeps its
    // own copy of kind, as the parameter is gone by the time Run calls it.
    const auto edit = [](Edit::Kind kind) {
        return [kind](const Arguments& args) {
            // The value may be taken without a test because CheckValueSource has refused a command
            // line with neither VALUE nor --stdin. Input is read before the folder is made, so an
            // exception from the reading leaves no new folder behind.
            const std::string value = args.fromStdin ? ReadStandardInput() : *args.value;
            if (args.app) CreateAppFolder(*args.app);
            return EditCommand(args.file, {kind, args.section, args.key, value},
                               LockTimeout(args.lockTimeout));
        };
    };
    CLI::App& set =
        Define("set", "set the value of the first matching record, or append one; then save",
               "  zembrit-profile set settings.xml General Seagull \"tastes like chicken\"\n"
               "  zembrit-profile set settings.xml Window Left -10\n"
               "  zembrit-profile set settings.xml Notes Flag -- --on\n"
               "  zembrit-profile set settings.xml Notes Text --stdin <notes.txt\n",
               edit(Edit::Kind::set));
    AddSection(set, "section name");
    AddKey(set);
    AddValue(set);
    AddLockTimeout(set);

    CLI::App& add = Define("add", "append a record, even where the key exists; then save",
                           "  zembrit-profile add settings.xml \"Recent File List\" File a.txt\n",
                           edit(Edit::Kind::add));
    AddSection(add, "section name");
    AddKey(add);
    AddValue(add);
    AddLockTimeout(add);

    // Unlike set, add and batch, this runner does not create the folder for --app.
    CLI::App& erase =
        Define("delete", "delete the section, or every record of the key; then save",
               "  zembrit-profile delete settings.xml Window Left\n", [](const Arguments& args) {
                   return DeleteCommand(args.file, args.section, args.optionalKey,
                                        LockTimeout(args.lockTimeout));
               });
    AddSection(erase, "section name");
    // Bound to m_args.optionalKey and not through AddKey, so that leaving it out reaches
    // DeleteCommand as "no key" and the whole section is meant.
    erase.add_option("KEY", m_args.optionalKey, "only the records of this key");
    AddLockTimeout(erase);

    CLI::App& batch = Define(
        "batch",
        "apply the edits on standard input, one JSON array a line, in one save or not at all",
        "  printf '%s\\n' '[\"set\",\"Window\",\"Left\",\"10\"]' '[\"add\",\"Recent\",\"File\","
        "\"a.txt\"]' \\\n"
        "      '[\"delete\",\"Window\",\"Top\"]' '[\"delete\",\"Old\"]' |\n"
        "      zembrit-profile batch settings.xml\n",
        [](const Arguments& args) {
            // Comes before BatchCommand, as the profile named by --app lies in this folder.
            if (args.app) CreateAppFolder(*args.app);
            return BatchCommand(args.file, STDIN_FILENO, LockTimeout(args.lockTimeout));
        });
    AddLockTimeout(batch);
}

// The comparison is exact: "Get" is no command, though section and key names may be given in any
// letter case.
const CLI::App* CommandLine::FindCommand(const std::string& name) const {
    for (const Command& command : m_commands) {
        if (command.app->get_name() == name) return command.app;
    }
    return nullptr;
}

// The first word that is not an option names the command. After the command's
// first name, a word that starts with "-" is one of the command's own options
// or a mistake: never help, and never a name or value silently dropped.
void CommandLine::CheckWords(const std::vector<std::string>& words) const {
    const auto first = std::find_if_not(words.begin(), words.end(), LooksLikeOption);
    // Nothing but options, as in "zembrit-profile --help", or no words at all: CLI11 deals with
    // these.
    if (first == words.end()) return;
    const CLI::App* command = FindCommand(*first);
    if (!command) {
        std::string names;
        for (const Command& known : m_commands) {
            names += (names.empty() ? "" : ", ") + known.app->get_name();
        }
        throw ToolError("unknown command \"" + *first + "\"; the commands are " + names +
                        " (see zembrit-profile --help)");
    }
    // Turns true at the first plain word after the command, normally FILE. Until then an option
    // that is not recognised is left to CLI11, unless it is close to a known one.
    bool named = false;
    for (auto word = first + 1; word != words.end(); ++word) {
        // Tested first because "--" also looks like an option; the words after it are names and
        // values, whatever they start with.
        if (*word == "--") return;
        if (!LooksLikeOption(*word)) {
            named = true;
            continue;
        }
        // "--timeout=5" gives "--timeout"; without an equals sign find returns npos and the whole
        // word is the name.
        const std::string name = word->substr(0, word->find('='));
        const CLI::Option* option = command->get_option_no_throw(name);
        if (!option) {
            // A near miss is reported wherever it stands: "list --jsn" asks about "--json", one
            // edit away.
            if (const std::optional<std::string> meant = NearestOption(*command, name)) {
                throw ToolError("unknown option " + name + "; did you mean " + *meant + "?");
            }
        }
        // Help is left out on purpose: "get --help" falls through to CLI11, which shows it, while
        // "get settings.xml --help" is refused below.
        if (option && option != command->get_help_ptr()) {
            // Equal sizes mean the word has no "=", so the argument is the next word. It is
            // skipped, or the 5 of "--timeout 5" would count as a name.
            if (TakesArgument(*option) && name.size() == word->size() && word + 1 != words.end()) {
                ++word;
            }
            continue;
        }
        if (named) {
            // The advice repeats the words with "--" put in before the doubtful one: "set
            // settings.xml Notes Flag --on" is answered with "zembrit-profile set settings.xml
            // Notes Flag -- --on".
            throw ToolError(*first + ": \"" + *word + "\" is not one of its options; " +
                            R"(put "--" before a name or value that starts with "-": )" +
                            "zembrit-profile " + Joined(words.begin(), word) + " -- " +
                            Joined(word, words.end()));
        }
    }
}

// "--app NAME" stands in for FILE: the profile's path goes where FILE would be.
void CommandLine::InsertAppFile(std::vector<std::string>& words) {
    const auto command = std::find_if_not(words.begin(), words.end(), LooksLikeOption);
    if (command == words.end()) return;
    // Stops at "--", since an "--app" after it is a name or value.
    for (auto word = command + 1; word != words.end() && *word != "--"; ++word) {
        std::optional<std::string> app;
        if (word->starts_with("--app=")) {
            app = word->substr(6);
        } else if (*word == "--app" && word + 1 != words.end()) {
            // An "--app" that is the last word has no name to take and goes on to CLI11 as it is.
            app = *(word + 1);
        }
        if (app) {
            // Right after the command is where CLI11 looks for its first positional argument,
            // FILE. The --app words stay in the list, so m_args.app is set as well. The insertion
            // may invalidate the iterators, so nothing may use them after it.
            words.insert(command + 1, AppProfilePath(*app));
            return;
        }
    }
}

void CommandLine::CheckValueSource() const {
    for (const Command& command : m_commands) {
        // Having --stdin is what marks a command that takes a value, here set and add; the others
        // pass without a check.
        if (!command.app->parsed() || !command.app->get_option_no_throw("--stdin")) continue;
        if (m_args.fromStdin && m_args.value) {
            throw ToolError(command.app->get_name() + ": VALUE and --stdin: give only one");
        }
        if (!m_args.fromStdin && !m_args.value) {
            throw ToolError(command.app->get_name() + ": VALUE is required, or --stdin");
        }
    }
}

// A returned number is the exit status to end with; nullopt means that a command was parsed and
// Run can follow.
std::optional<int> CommandLine::Parse(int argc, char** argv) {
    try {
        std::vector<std::string> words(argv + 1, argv + argc);
        // Comes before InsertAppFile, so that the words repeated in its messages are those the
        // user typed, without the inserted path.
        CheckWords(words);
        InsertAppFile(words);
        std::reverse(words.begin(), words.end());  // the order CLI11 takes them in
        m_app.parse(words);
        CheckValueSource();
    } catch (const CLI::ParseError& e) {
        // CLI11 reports a request for help or the version as a ParseError with the code for
        // success; exit prints the text and returns the status.
        if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
            return WithOutputFlushed(m_app.exit(e));
        }
        // Real mistakes do not go through m_app.exit, so CLI11's own exit codes are never returned
        // and a usage error gives the same status as other failures.
        ReportError(std::string(e.what()) + " (see zembrit-profile --help)");
        return static_cast<int>(ExitCode::failure);
    } catch (const ToolError& e) {
        // Errors from CheckWords and CheckValueSource already name the command or word at fault,
        // so they are shown without the pointer to the general help.
        ReportError(e.what());
        return static_cast<int>(ExitCode::failure);
    }
    return std::nullopt;
}

// To be called after Parse has returned nullopt, since both the parsed mark and m_args come from
// there. Errors other than a lack of memory pass through to the caller unchanged.
ExitCode CommandLine::Run() const {
    for (const Command& command : m_commands) {
        if (!command.app->parsed()) continue;
        try {
            return command.run(m_args);
        } catch (const std::bad_alloc&) {
            // Every command works on its FILE: say which one ran out of memory.
            throw ToolError(AbsoluteProfilePath(m_args.file) + ": out of memory");
        }
    }
    return ExitCode::failure;  // the parse requires a command
}

}  // namespace zembrit
