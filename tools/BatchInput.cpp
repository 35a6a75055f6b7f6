// SPDX-License-Identifier: MIT
#include "tools/BatchInput.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "tools/ToolError.h"

namespace zembrit {

namespace {

using Json = nlohmann::json;

// Ends the three messages of EditOf that turn a line down for its shape, so its forms have to stay
// in step with kOperations.
constexpr const char* kShapes =
    R"(["set",SECTION,KEY,VALUE], ["add",SECTION,KEY,VALUE], ["delete",SECTION] or )"
    R"(["delete",SECTION,KEY])";

struct Operation {
    const char* name;
    Edit::Kind kind;
    std::size_t minStrings;  // the operation's name included
    std::size_t maxStrings;
};

// The counts take in the whole array: ["delete","Old"] has 2 strings, ["delete","Window","Top"]
// has 3. No minimum is below 2, which is what lets EditOf read line[1] without a test of its own.
constexpr Operation kOperations[] = {
    {"set", Edit::Kind::set, 4, 4},
    {"add", Edit::Kind::add, 4, 4},
    {"delete", Edit::Kind::erase, 2, 3},
};

// The edit a line's array stands for; the reason why not otherwise.
Edit EditOf(const Json& line) {
    // The order matters: line[0] may be read only once the line is known to be an array that is
    // not empty.
    if (!line.is_array() || line.empty() || !line[0].is_string()) {
        throw ToolError(std::string("not an edit: each line is one of ") + kShapes);
    }
    const auto& name = line[0].get_ref<const std::string&>();
    const Operation* operation = nullptr;
    for (const Operation& candidate : kOperations) {
        if (name == candidate.name) operation = &candidate;
    }
    if (!operation) {
        throw ToolError("unknown operation \"" + name + "\": each line is one of " + kShapes);
    }
    // Comes before the count, so ["set",1] is turned down for its number and not for its length.
    for (const Json& item : line) {
        if (!item.is_string()) throw ToolError(name + ": every item is a string");
    }
    if (line.size() < operation->minStrings || line.size() > operation->maxStrings) {
        throw ToolError(name + ": " + std::to_string(line.size()) +
                        " strings, where each line is one of " + kShapes);
    }

    // With two strings the key stays unset, which stands for the whole section; only set and add
    // reach a fourth string, the value.
    Edit edit{operation->kind, line[1].get<std::string>(), std::nullopt, {}};
    if (line.size() > 2) edit.key = line[2].get<std::string>();
    if (line.size() > 3) edit.value = line[3].get<std::string>();
    if (const std::optional<std::string> why = WhyNotStorable(edit)) throw ToolError(*why);
    return edit;
}

// Everything `fd` holds. A stream reading it would take a read error (a
// closed descriptor, a directory, a failing disk) for the end of the input.
std::string ReadAll(int fd) {
    std::string all;
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got == 0) return all;
        if (got > 0) {
            // A read may bring less than the buffer holds, so only the bytes received are added
            // and the loop goes on until read returns 0.
            all.append(buffer, static_cast<std::size_t>(got));
        } else if (errno != EINTR) {
            throw ToolError(std::string("standard input cannot be read: ") + std::strerror(errno));
        }
    }
}

}  // namespace

std::vector<Edit> ReadBatch(int fd) {
    // All input is read before the first line is parsed, so a read error is reported even where an
    // earlier line is wrong.
    std::istringstream in(ReadAll(fd));
    std::vector<Edit> edits;
    std::string text;
    for (std::size_t number = 1; std::getline(in, text); ++number) {
        if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
        try {
            const Json line = Json::parse(text);
            edits.push_back(EditOf(line));
        } catch (const Json::parse_error& e) {
            throw ToolError("line " + std::to_string(number) + ": not JSON (at byte " +
                            std::to_string(e.byte) + ")");
        } catch (const ToolError& e) {
            // EditOf knows nothing of line numbers, so its errors get theirs here.
            throw ToolError("line " + std::to_string(number) + ": " + e.what());
        }
    }
    return edits;
}

}  // namespace zembrit
