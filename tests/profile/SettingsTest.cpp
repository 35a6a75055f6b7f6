// SPDX-License-Identifier: MIT
#include "profile/Settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <map>

#include "Identity.h"
#include "TestSupport.h"

namespace zembrit {

namespace {

// A text as each type reads it, written back as that type writes it.
using ReadBack = std::function<std::optional<std::string>(std::string_view)>;

// Reading and writing back turns every type's result into text, so one table can serve them all.
// For int, "+5" is parsed to 5 and comes back as "5"; a text that ParseSetting refuses comes back
// as nullopt.
template <typename T>
ReadBack ReadAs() {
    return [](std::string_view text) -> std::optional<std::string> {
        const std::optional<T> value = ParseSetting<T>(text);
        if (!value) return std::nullopt;
        return FormatSetting(*value);
    };
}

const std::map<std::string_view, ReadBack>& Readers() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid. The keys are views of literals, which live just as long.
    static const std::map<std::string_view, ReadBack> readers = {
        {"string", ReadAs<std::string>()},
        {"bool", ReadAs<bool>()},
        {"signed char", ReadAs<signed char>()},
        {"unsigned char", ReadAs<unsigned char>()},
        {"short", ReadAs<short>()},
        {"unsigned short", ReadAs<unsigned short>()},
        {"int", ReadAs<int>()},
        {"unsigned", ReadAs<unsigned>()},
        {"long", ReadAs<long>()},
        {"unsigned long", ReadAs<unsigned long>()},
        {"long long", ReadAs<long long>()},
        {"unsigned long long", ReadAs<unsigned long long>()},
        {"float", ReadAs<float>()},
        {"double", ReadAs<double>()},
    };
    return readers;
}

// The members are views, so a case must be built from literals or other text that outlives it.
struct TextCase {
    // Must be spelled exactly like a key in Readers(), because the lookup uses at(), which throws
    // for an unknown name.
    std::string_view type;
    std::string_view text;
    std::optional<std::string_view> read;  // as written back; nothing: malformed
};

// Limits come as the last value that fits or the first that does not: 2147483647 is read as an
// int, 2147483648 is refused. Blanks around numbers and bools are dropped, but a string keeps its
// own. The limits for long need a 64-bit long.
const TextCase kTextCases[] = {
    {"string", " as it is\t", " as it is\t"},
    {"string", "", ""},
    {"bool", "true", "true"},
    {"bool", "YES", "true"},
    {"bool", "On", "true"},
    {"bool", "1", "true"},
    {"bool", " false ", "false"},
    {"bool", "No", "false"},
    {"bool", "oFF", "false"},
    {"bool", "0", "false"},
    {"bool", "2", std::nullopt},
    {"bool", "y", std::nullopt},
    {"bool", "truth", std::nullopt},
    {"bool", "", std::nullopt},
    {"int", "42", "42"},
    {"int", "  -7\t", "-7"},
    {"int", "+5", "5"},
    {"int", "+-5", std::nullopt},
    {"int", "0x10", std::nullopt},
    {"int", "1 2", std::nullopt},
    {"int", "3.0", std::nullopt},
    {"int", " ", std::nullopt},
    {"int", "2147483647", "2147483647"},
    {"int", "2147483648", std::nullopt},
    {"int", "-2147483649", std::nullopt},
    {"signed char", "-128", "-128"},
    {"signed char", "128", std::nullopt},
    {"unsigned char", "255", "255"},
    {"unsigned char", "256", std::nullopt},
    {"short", "-32768", "-32768"},
    {"unsigned short", "65536", std::nullopt},
    {"unsigned", "4294967295", "4294967295"},
    {"unsigned", "-1", std::nullopt},
    {"long", "-9223372036854775808", "-9223372036854775808"},
    {"unsigned long", "18446744073709551615", "18446744073709551615"},
    {"long long", "9223372036854775808", std::nullopt},
    {"unsigned long long", "18446744073709551616", std::nullopt},
    {"double", "0.1", "0.1"},
    {"double", " 1e3 ", "1000"},
    {"double", "+2.5", "2.5"},
    {"double", "-0", "-0"},
    {"double", "0.30000000000000004", "0.30000000000000004"},
    {"double", "1e400", std::nullopt},
    {"double", "1,5", std::nullopt},
    {"double", "0x1p3", std::nullopt},
    {"double", "inf", "inf"},
    {"double", "", std::nullopt},
    {"float", "0.1", "0.1"},
    {"float", "3.4e39", std::nullopt},
};

TEST(SettingTextTest, EachTypeReadsItsTextsAndWritesTheShortestExactForm) {
    for (const TextCase& c : kTextCases) {
        // Both sides are optionals, so a refusal differs from an empty text: "" read as a string
        // must give "", while "" read as a bool must give nothing.
        EXPECT_EQ(Readers().at(c.type)(c.text), c.read) << c.type << " \"" << c.text << '"';
    }
    EXPECT_EQ(FormatSetting(true), "true");
    EXPECT_EQ(FormatSetting(1.0 / 3), "0.3333333333333333");
    EXPECT_EQ(FormatSetting(1e300), "1e+300");
    // Widened to double, 0.1F is about 0.10000000149, so "0.1" comes out only if the float is
    // written at its own precision.
    EXPECT_EQ(FormatSetting(0.1F), "0.1");
    // Sixteen digits are enough here to read back the very same double, so writing a value and
    // reading it again loses nothing.
    EXPECT_EQ(ParseSetting<double>(FormatSetting(1.0 / 3)), 1.0 / 3);
}

// Every outcome of Open, on a file laid out by the test, read as another user
// where the test runs as root, so that a file's permissions count.
struct OpenCase {
    // More than a label: a name containing "folder" makes the test use a path inside a folder that
    // does not exist.
    const char* name;
    // Runs before the switch to the other user, so it lays out the file with the rights of the
    // test itself.
    std::function<void(const std::string& path)> prepare;
    bool mustExist;
    std::optional<ErrorKind> kind;  // nothing: opened
};

// Returns an empty string when the outcome is the expected one, and otherwise a description of the
// first mismatch. The result can thus be handed back through RunAs and checked by the caller.
std::string OpenOutcome(const std::string& path, const OpenCase& c) {
    const auto opened = Settings::Open(path, {.mustExist = c.mustExist});
    if (!c.kind) {
        if (!opened) return "not opened: " + opened.error().message;
        // A missing file opens as an empty store, so having no records is accepted; a store with
        // records must hold S/k as 1.
        const bool right = std::ranges::empty(opened->Records()) || opened->Get<int>("S", "k") == 1;
        return right ? "" : "wrong records";
    }
    if (opened) return "opened";
    const zembrit::Error& error = opened.error();
    if (error.kind != *c.kind) return "another kind: " + error.message;
    if (error.message.empty()) return "no message";
    if (error.kind == ErrorKind::notXml &&
        (!error.place || error.place->line != 2 || error.place->column == 0)) {
        return "no place in the file";
    }
    // The code is compared with a portable condition, so a system code such as EACCES matches by
    // meaning.
    if (error.kind == ErrorKind::noPermission && error.code != std::errc::permission_denied) {
        return "not the system's error: " + error.code.message();
    }
    return "";
}

TEST(SettingsTest, OpenTellsWhatItFound) {
    const auto none = [](const std::string&) {};
    // The content is copied into the returned function, because the path becomes known only when
    // the case runs.
    const auto write = [](std::string content) {
        return [content](const std::string& path) { test::WriteBytes(path, content); };
    };
    // The missing-file cases differ only in mustExist: the same absent path opens when it is false
    // and gives notFound when it is true. The FIFO has no writer, so an ordinary blocking open for
    // reading would wait without end; that case also shows that Open returns.
    const std::vector<OpenCase> cases = {
        {"a profile", write("<xml><S><k>1</k></S></xml>"), true, std::nullopt},
        {"a missing file", none, false, std::nullopt},
        {"a missing file that must exist", none, true, ErrorKind::notFound},
        {"a missing folder", none, false, std::nullopt},
        {"a missing folder that must exist", none, true, ErrorKind::notFound},
        {"no XML", write("<xml>\n<S></xml>\n"), false, ErrorKind::notXml},
        {"no permission",
         [](const std::string& path) {
             test::WriteBytes(path, "<xml/>");
             chmod(path.c_str(), 0);
         },
         false, ErrorKind::noPermission},
        {"a FIFO", [](const std::string& path) { mkfifo(path.c_str(), 0644); }, false,
         ErrorKind::notAFile},
        {"a directory", [](const std::string& path) { mkdir(path.c_str(), 0755); }, false,
         ErrorKind::notAFile},
    };
    for (const OpenCase& c : cases) {
        // A fresh folder for each case keeps one case's file, FIFO or directory from standing at
        // the path of the next.
        const test::TempDir dir;
        const std::string name(c.name);
        const std::string path =
            name.find("folder") != std::string::npos ? dir / "gone/p.xml" : dir / "p.xml";
        c.prepare(path);
        EXPECT_EQ(test::RunAs(test::Identity::nobody, [&] { return OpenOutcome(path, c); }), "")
            << c.name;
    }
}

TEST(SettingsTest, ReadsTypedValuesWritesThemAsTextAndRefusesWhatXmlCannotCarry) {
    const test::TempDir dir;
    auto opened = Settings::Open(dir / "p.xml");
    ASSERT_TRUE(opened);
    Settings& s = *opened;
    ASSERT_TRUE(s.Set("Window", "Width", 640));
    ASSERT_TRUE(s.Set("Look", "Ratio", 0.1));
    ASSERT_TRUE(s.Set("Look", "Dark", true));
    ASSERT_TRUE(s.Set("Look", "Name", "plain"));
    // Set took an int, but the store holds text, and the lookup ignores the case of ASCII letters
    // in both names.
    EXPECT_EQ(s.Legacy().GetString("window", "width"), "640");
    EXPECT_EQ(s.Legacy().GetString("Look", "Ratio"), "0.1");
    EXPECT_EQ(s.Get<int>("window", "WIDTH"), 640);
    // The type belongs to the read, not to the record: the text "640" written from an int can be
    // read as a long long. The fallback of 1 is not used, because the record exists and parses.
    EXPECT_EQ(s.Get<long long>("Window", "Width", 1), 640);
    EXPECT_EQ(s.Get<bool>("Look", "Dark"), true);
    EXPECT_EQ(s.Get<double>("Look", "Ratio"), 0.1);
    // A record that exists but does not parse counts like a missing one: no value without a
    // fallback, and the fallback where one is given.
    EXPECT_EQ(s.Get<int>("Look", "Name"), std::nullopt);
    EXPECT_EQ(s.Get<int>("Look", "Name", 7), 7);
    EXPECT_EQ(s.Get<std::string>("Look", "Missing", "fallback"), "fallback");

    // Taken before the three refused edits, so that the last check can prove that none of them
    // left a trace.
    const std::vector<test::Record> before = test::RecordsOf(s.Legacy());
    // \a is the control character 0x07, which XML 1.0 cannot carry even as a character reference.
    const zembrit::Result<void> refused = s.Set("Look", "Name", "bell \a");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, ErrorKind::unwritableRecord);
    EXPECT_FALSE(s.Add("Bad\x01", "k", "v"));
    // The first value is fine and the second is not. Nothing may be stored, so all the values have
    // to be checked before the first change.
    EXPECT_FALSE(s.SetAll("Look", "Name", {"fine", "not \x02 fine"}));
    EXPECT_EQ(test::RecordsOf(s.Legacy()), before);
}

TEST(SettingsTest, RangesGiveTheRecordsInStoreOrder) {
    const test::TempDir dir;
    auto opened = Settings::Open(dir / "p.xml");
    ASSERT_TRUE(opened);
    Settings& s = *opened;
    ASSERT_TRUE(s.Add("Recent", "File", "old.txt"));
    ASSERT_TRUE(s.Set("Window", "Width", 1));
    ASSERT_TRUE(s.Add("recent", "FILE", "older.txt"));
    ASSERT_TRUE(s.Set("Recent", "Max", 4));
    // Both File records are replaced, whatever the case of their names, and the new ones go to the
    // end. The order becomes Width, Max, a.txt, b.txt, and the result is the number of records
    // replaced, here 2.
    const auto replaced = s.SetAll("Recent", "File", {"a.txt", "b.txt"});
    ASSERT_TRUE(replaced);
    EXPECT_EQ(*replaced, 2u);
    EXPECT_EQ(s.GetAll("RECENT", "file"), (std::vector<std::string>{"a.txt", "b.txt"}));
    // Nothing was there to replace, so the result is 0 although two records are added.
    EXPECT_EQ(s.SetAll("Numbers", "n", std::vector<int>{3, -1}).value(), 0u);
    EXPECT_EQ(s.GetAll("Numbers", "n"), (std::vector<std::string>{"3", "-1"}));

    std::vector<std::string> lines;
    for (const Record& r : s.Section("recent"))
        lines.push_back(std::string(r.key) + "=" + std::string(r.value));
    EXPECT_EQ(lines, (std::vector<std::string>{"Max=4", "File=a.txt", "File=b.txt"}));
    EXPECT_EQ(std::ranges::count_if(s.Records(), [](const Record& r) { return r.key == "n"; }), 2);
    // One record in Window, three in Recent and two in Numbers.
    EXPECT_EQ(std::ranges::distance(s.Records()), 6);
    // Window comes first because the record that once opened the store, old.txt in Recent, has
    // been replaced.
    EXPECT_EQ(s.Sections(), (std::vector<std::string>{"Window", "Recent", "Numbers"}));
    EXPECT_EQ(s.Keys("recent"), (std::vector<std::string>{"Max", "File"}));

    EXPECT_EQ(s.Erase("Recent", "File"), 2u);
    EXPECT_EQ(s.Erase("Numbers"), 2u);
    EXPECT_EQ(s.Erase("Numbers"), 0u);
    EXPECT_EQ(std::ranges::distance(s.Records()), 2);
}

TEST(SettingsTest, OnlySaveWritesAndAMergeKeepsTheEditsOfOthers) {
    const test::TempDir dir;
    const std::string path = dir / "p.xml";
    {
        auto opened = Settings::Open(path);
        ASSERT_TRUE(opened);
        ASSERT_TRUE(opened->Set("S", "kept", 1));
        ASSERT_TRUE(opened->Save());
        // Set after the save and not saved again, so it must be missing when the file is next
        // opened.
        ASSERT_TRUE(opened->Set("S", "dropped", 2));
        // The move has to carry unsaved edits along, as the next check shows.
        Settings moved = std::move(*opened);
        EXPECT_EQ(moved.Get<int>("S", "dropped"), 2);
    }
    auto one = Settings::Open(path, {.merge = true});
    // Opened before either store saves, so neither has seen the other's edit when it writes.
    auto other = Settings::Open(path, {.merge = true});
    ASSERT_TRUE(one && other);
    EXPECT_EQ(one->Get<int>("S", "dropped"), std::nullopt);
    ASSERT_TRUE(one->Set("S", "one", 1));
    ASSERT_TRUE(other->Set("S", "other", 2));
    ASSERT_TRUE(one->Save());
    // The file already holds S/one, which this store has not read. Writing only its own records
    // would drop it.
    ASSERT_TRUE(other->Save());
    std::vector<ProfileChange> changes;
    ASSERT_TRUE(one->Reload(&changes));
    EXPECT_EQ(one->Get<int>("S", "other"), 2);
    EXPECT_EQ(one->Get<int>("S", "kept"), 1);
    // The other store's record is the only change reported; kept and one are the same as before.
    EXPECT_EQ(changes.size(), 1u);
}

// The user's own folder: made on the first save, for the user alone.
TEST(SettingsTest, OpenUserKeepsTheFileInTheUsersFolderAndMakesItOnSave) {
    const test::TempDir dir;
    const std::string home = dir / "home";
    ASSERT_EQ(mkdir(home.c_str(), 0755), 0);
    const char* oldHome = std::getenv("HOME");
    // Copied before setenv, which may invalidate the pointer that getenv returned.
    const std::string savedHome = oldHome ? oldHome : "";
    setenv("HOME", home.c_str(), 1);
    // If set, this variable would take the place of ~/.config, and the path expected below would
    // not hold.
    unsetenv("XDG_CONFIG_HOME");
    {
        auto opened = Settings::OpenUser("myapp");
        ASSERT_TRUE(opened) << opened.error().message;
        EXPECT_EQ(opened->Path(), home + "/.config/myapp/myapp.xml");
        ASSERT_TRUE(opened->Set("S", "k", "v"));
        ASSERT_TRUE(opened->Save()) << opened->Save().error().message;
        struct stat folder {};
        ASSERT_EQ(stat((home + "/.config/myapp").c_str(), &folder), 0);
        // The mask strips the file type bits from st_mode and leaves the permissions.
        EXPECT_EQ(folder.st_mode & 0777, 0700u);
        EXPECT_EQ(Settings::OpenUser("myapp")->Get<std::string>("S", "k"), "v");
        // A name that contains a path is refused; joined to the folder it would lead out of it.
        EXPECT_FALSE(Settings::OpenUser("../escape"));
    }
    setenv("HOME", savedHome.c_str(), 1);
}

// Settings tell their caller; no box is shown, and no CoInitialize is needed.
TEST(SettingsTest, NeverShowsABox) {
    // The handler is global to the process, so the earlier one is kept and put back at the end.
    const MessageBoxHandler previous =
        AfxSetMessageBoxHandler([](const std::string&, const std::string& text, unsigned) {
            ADD_FAILURE() << "a box: " << text;
            return IDOK;
        });
    const test::TempDir dir;
    test::WriteBytes(dir / "broken.xml", "<xml><S>");
    test::WriteBytes(dir / "good.xml", "<xml><S><k>1</k></S></xml>");
    mkfifo((dir / "fifo").c_str(), 0644);
    EXPECT_FALSE(Settings::Open(dir / "broken.xml"));
    EXPECT_FALSE(Settings::Open(dir / "fifo"));
    EXPECT_FALSE(Settings::Open(dir / "missing.xml", {.mustExist = true}));
    auto good = Settings::Open(dir / "good.xml");
    ASSERT_TRUE(good);
    EXPECT_EQ(good->Get<int>("S", "k"), 1);
    EXPECT_FALSE(good->Set("S", "k", "\x01"));
    // Breaks the file underneath the open store, so that Reload has to report the error itself.
    test::WriteBytes(dir / "good.xml", "<xml><S>");
    EXPECT_FALSE(good->Reload());
    // Opening in a missing folder succeeds, so the failure must come from Save. The temporary
    // store lives until the end of the full expression.
    EXPECT_FALSE(Settings::Open(dir / "gone/p.xml", {.merge = true})->Save());
    AfxSetMessageBoxHandler(previous);
}

}  // namespace

}  // namespace zembrit
