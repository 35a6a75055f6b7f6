// SPDX-License-Identifier: MIT
// The commands that only read: get, list, sections, keys and dump.

#include <filesystem>
#include <vector>

#include "profile/NameRule.h"
#include "tools/Commands.h"
#include "tools/ProfilePath.h"
#include "tools/RecordText.h"
#include "tools/TerminalText.h"
#include "tools/ToolProfile.h"

namespace zembrit {

using namespace detail;

namespace {

// No Writer is passed, so reading takes no lock and does not wait on an empty file. A missing
// directory and a missing file both end in a ToolError.
ToolProfile ReadProfile(const std::string& file) {
    return {AbsoluteProfilePath(file), ToolProfile::IfMissing::refuse};
}

// Keeps the store's order and its duplicates; a filter that is not given matches every record. The
// result points at the profile's own items, so the profile must outlive it and stay unchanged
// meanwhile.
std::vector<const CProfileItem*> RecordsOf(const CProfile& profile,
                                           const std::optional<std::string>& section,
                                           const std::optional<std::string>& key = {}) {
    std::vector<const CProfileItem*> records;
    for (std::size_t i = 0; i < profile.GetCount(); ++i) {
        const CProfileItem& item = profile.GetItem(i);
        if ((!section || SameName(item.GetSection(), *section)) &&
            (!key || SameName(item.GetKey(), *key))) {
            records.push_back(&item);
        }
    }
    return records;
}

// JSON text for the records or names of the profile at `path`, or a ToolError naming the file.
template <typename Format>
std::string JsonOf(const std::string& path, Format format) {
    // The formatter knows which record or name failed but not the file, so the path is put in
    // front here, as in "/p/a.xml: record [s] k: not valid UTF-8...".
    try {
        return format();
    } catch (const ToolError& e) {
        throw ToolError(path + ": " + e.what());
    }
}

// Nothing at all is at `path`, not even a directory above it.
bool IsMissing(const std::string& path) {
    std::error_code error;
    // A file whose state cannot be determined, for example behind a directory without search
    // permission, sets the error and is not missing. GetCommand then tries to load it and reports
    // the failure instead of printing the default.
    return !std::filesystem::exists(path, error) && !error;
}

// The values get prints from the store: the first of the pair, or with `all` every one.
std::vector<std::string> ValuesOf(const CProfile& profile, const std::string& section,
                                  const std::string& key, bool all) {
    std::vector<std::string> values;
    // A pair stored three times gives three values with `all`, in store order, and one without. No
    // match leaves the vector empty, which GetCommand relies on.
    if (all) {
        for (const CProfileItem* item : RecordsOf(profile, section, key)) {
            values.push_back(item->GetValue());
        }
    } else if (const CProfileItem* item = profile.Find(section, key)) {
        values.push_back(item->GetValue());
    }
    return values;
}

// Names one a line, escaped as list escapes fields, or a JSON array.
void PrintNames(const ToolProfile& profile, const std::vector<std::string>& names, bool json,
                std::ostream& out) {
    if (json) {
        // The whole array is formatted before anything is written, so a name that is not UTF-8
        // leaves no half-printed JSON behind.
        out << JsonOf(profile.Path(), [&names] { return FormatJsonStrings(names); }) << '\n';
        return;
    }
    for (const std::string& name : names) out << EscapeField(name) << '\n';
}

ExitCode FoundIf(bool found) { return found ? ExitCode::success : ExitCode::noMatch; }

}  // namespace

ExitCode GetCommand(const std::string& file, const std::string& section, const std::string& key,
                    const GetOptions& options, std::ostream& out) {
    // With a default, a first run's script reads its settings before any file exists.
    const std::string path = AbsoluteProfilePath(
        file, options.defaultValue ? MissingDirectory::allow : MissingDirectory::refuse);
    std::vector<std::string> values;
    // The default stands in for a missing file only; one that exists but cannot be read or parsed
    // still throws. The temporary profile is gone after this statement, which is fine because
    // ValuesOf copies the strings.
    if (!options.defaultValue || !IsMissing(path)) {
        values = ValuesOf(ToolProfile(path, ToolProfile::IfMissing::refuse).Store(), section, key,
                          options.all);
    }
    const bool found = !values.empty();
    // A default of "80" for an absent pair is printed like a stored value and the command
    // succeeds, with or without `all`.
    if (!found && options.defaultValue) values.push_back(*options.defaultValue);
    // No match prints nothing, except that `all` with JSON goes on to print [] and still returns
    // noMatch. This return also keeps values.front() below from being called on an empty vector.
    if (values.empty() && !(options.all && options.json)) return ExitCode::noMatch;
    if (options.json) {
        out << JsonOf(path, [&] {
            return options.all ? FormatJsonStrings(values) : FormatJsonString(values.front());
        }) << '\n';
    } else {
        // Values go out unescaped, unlike in list, so one holding a line feed takes several lines.
        for (const std::string& value : values) out << value << '\n';
    }
    return FoundIf(found || options.defaultValue);
}

ExitCode ListCommand(const std::string& file, const std::optional<std::string>& section, bool json,
                     std::ostream& out) {
    const ToolProfile profile = ReadProfile(file);
    const std::vector<const CProfileItem*> records = RecordsOf(profile.Store(), section);
    if (json) {
        out << JsonOf(profile.Path(), [&records] { return FormatRecordsJson(records); }) << '\n';
    } else {
        for (const CProfileItem* item : records) out << FormatRecordLine(*item);
    }
    // An empty profile listed without a section is a success; only a section that was asked for
    // and has no records gives noMatch.
    return FoundIf(!section || !records.empty());
}

ExitCode SectionsCommand(const std::string& file, bool json, std::ostream& out) {
    const ToolProfile profile = ReadProfile(file);
    PrintNames(profile, profile.Store().GetSectionNames(), json, out);
    // A profile without sections is still a success, as no particular name was asked for.
    return ExitCode::success;
}

ExitCode KeysCommand(const std::string& file, const std::string& section, bool json,
                     std::ostream& out) {
    const ToolProfile profile = ReadProfile(file);
    const std::vector<std::string> keys = profile.Store().GetKeyNames(section);
    PrintNames(profile, keys, json, out);
    // The exit code does not tell a section that is absent from one without keys.
    return FoundIf(!keys.empty());
}

ExitCode DumpCommand(const std::string& file, const std::optional<std::string>& section,
                     std::ostream& out) {
    const ToolProfile profile = ReadProfile(file);
    if (!section) {
        out << EscapeListing(profile.Store().DumpText());
        return ExitCode::success;
    }
    out << EscapeListing(profile.Store().DumpSectionText(*section));
    // The result comes from the records, not from the dumped text, which has been written by then
    // whether or not the section matched.
    return FoundIf(!RecordsOf(profile.Store(), section).empty());
}

}  // namespace zembrit
