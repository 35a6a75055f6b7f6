// SPDX-License-Identifier: MIT
// Where a profile lives: beside a program its user may write beside, in the
// user's configuration folder for an installed one.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "Identity.h"
#include "TestSupport.h"
#include "profile/ProfileLocation.h"
#include "profile/UserFolder.h"

namespace zembrit {

using test::Identity;
using test::TempDir;

namespace {

namespace fs = std::filesystem;

// Checks the place chosen for a profile at three levels: the user folder derived from the
// environment, the choice LocateProfile makes between that folder and the program's own, and a
// real program run from a folder it can't write in. Changes to the environment, the umask and the
// current folder are made inside callbacks passed to test::RunAs. Those callbacks return a string,
// which in the checks is empty when all is well and otherwise says what went wrong. An empty
// optional here unsets the variable, which is a different case from setting it to "".
void SetEnvironment(const char* name, const std::optional<std::string>& value) {
    if (value) {
        setenv(name, value->c_str(), 1);
    } else {
        unsetenv(name);
    }
}

// Looks up the effective user, so a call inside a RunAs callback must stay there to give the home
// of the identity that runs the case. The string is a copy, as getpwuid returns storage that a
// later lookup may overwrite.
std::string PasswdHome() { return getpwuid(geteuid())->pw_dir; }

// The configuration home as the environment and the passwd entry give it.
TEST(UserConfigFolder, FollowsTheBaseDirectoryRules) {
    struct Case {
        std::optional<std::string> xdgConfigHome, home;
        std::string title, expected;  // "~" stands for the passwd entry's home
    };
    // A relative or empty XDG_CONFIG_HOME is passed over in favour of HOME, and a relative, empty
    // or unset HOME in favour of the passwd entry. A title must be a single usable path component;
    // for the others the result is an empty string, not a folder. The last title needs its length
    // given, or it would end at the zero byte and be just "a".
    const std::vector<Case> cases = {
        {"/x/conf", "/home/u", "app", "/x/conf/app/"},
        {"/x/conf/", "/home/u", "app", "/x/conf/app/"},
        {"conf", "/home/u", "app", "/home/u/.config/app/"},
        {"", "/home/u", "app", "/home/u/.config/app/"},
        {std::nullopt, "/home/u", "app", "/home/u/.config/app/"},
        {std::nullopt, std::nullopt, "app", "~/.config/app/"},
        {std::nullopt, "", "app", "~/.config/app/"},
        {std::nullopt, "home/u", "app", "~/.config/app/"},
        {"/x/conf", "/home/u", "", ""},
        {"/x/conf", "/home/u", ".", ""},
        {"/x/conf", "/home/u", "..", ""},
        {"/x/conf", "/home/u", "a/b", ""},
        {"/x/conf", "/home/u", std::string("a\0b", 3), ""},
    };
    for (const Case& c : cases) {
        const std::string failure = test::RunAs(Identity::self, [&c] {
            SetEnvironment("XDG_CONFIG_HOME", c.xdgConfigHome);
            SetEnvironment("HOME", c.home);
            std::string expected = c.expected;
            if (expected.starts_with("~")) expected.replace(0, 1, PasswdHome());
            const std::string folder = zembrit::UserConfigFolder(c.title);
            return folder == expected ? "" : "gave \"" + folder + "\", not " + expected;
        });
        EXPECT_EQ(failure, "") << c.xdgConfigHome.value_or("(unset)") << " "
                               << c.home.value_or("(unset)") << " " << c.title;
    }
}

// Gives 0 when stat fails, so a missing folder never passes for one with the expected mode.
mode_t ModeOf(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

TEST(UserConfigFolder, IsCreatedPrivateWithTheConfigurationHome) {
    TempDir dir;
    const std::string failure = test::RunAs(Identity::self, [&dir]() -> std::string {
        setenv("XDG_CONFIG_HOME", (dir / "conf").c_str(), 1);
        // With this umask a folder made with the usual 0777 would come out as 0755, so finding
        // 0700 shows that the mode was asked for.
        umask(022);
        if (const std::error_code e = zembrit::CreateUserConfigFolder("app")) return e.message();
        if (ModeOf(dir / "conf") != 0700 || ModeOf(dir / "conf/app") != 0700) return "not 0700";
        // A mode that creation would not give, so that a second call resetting it to 0700 would be
        // seen.
        chmod((dir / "conf/app").c_str(), 0750);
        if (zembrit::CreateUserConfigFolder("app")) return "an existing folder is an error";
        if (ModeOf(dir / "conf/app") != 0750) return "an existing folder was changed";
        test::WriteBytes(dir / "conf/file", "");
        if (zembrit::CreateUserConfigFolder("file") != std::errc::not_a_directory) {
            return "a file took the folder's place";
        }
        // Only the configuration home and the folder in it may be created. Here the parent
        // "missing" doesn't exist either, and the call must fail instead of building the whole
        // path.
        setenv("XDG_CONFIG_HOME", (dir / "missing/conf").c_str(), 1);
        if (zembrit::CreateUserConfigFolder("app") != std::errc::no_such_file_or_directory) {
            return "folders above the configuration home were made";
        }
        return "";
    });
    EXPECT_EQ(failure, "");
}

// A program's folder that it may write in, one it may not, and one below where
// the system's programs are installed, where even root writes nothing.
struct LocateCase {
    const char* folder;
    Identity who;
    std::string name;
    std::string expected;  // below the test's folder; "~/" is the user configuration folder
};

// The constructor lays out the folders, and Check then asks LocateProfile about one case as the
// identity it names. Nothing is created at the program's path, because only the path is given.
// Members are initialised in order, so root must stay before userFolder.
class LocateProfileTest : public ::testing::Test {
  protected:
    TempDir root;
    std::string userFolder = root / "config/Zembrit/";

    LocateProfileTest() {
        for (const char* folder : {"Tools", "ReadOnly", "Usr/bin", "Data", "cwd/sub", "config"}) {
            fs::create_directories(root / folder);
        }
        // The test's own user may not write in it; under root, uid 65534 runs the case.
        fs::permissions(root / "ReadOnly", fs::perms(0555));
        // Lets another uid pass through the temporary folder to reach the ones below it.
        fs::permissions(root.path(), fs::perms(0755));
    }

    // Runs the case from the "cwd" folder and says what was wrong, if anything.
    std::string Check(const LocateCase& c) {
        // The second member marks where installed programs live, so "Usr/bin" counts as installed
        // although the test's own user could write there.
        const zembrit::detail::ProgramPlace program{root / c.folder + "/Zembrit.exe",
                                                    (root / "Usr/")};
        return test::RunAs(c.who, [&]() -> std::string {
            if (chdir((root / "cwd").c_str()) != 0) return std::string("no cwd");
            setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
            std::string why;
            const auto location = zembrit::detail::LocateProfile(c.name, program, why);
            if (!location) return "not located: " + why;
            // Expected paths come in three forms. "~/notes" loses two characters and becomes
            // config/Zembrit/notes below the root, "sub/my.xml" is compared as it stands because a
            // relative path is kept relative, and "Data/my.xml" is taken below the root.
            const bool inUserFolder = c.expected.starts_with("~/");
            const std::string expected = inUserFolder ? userFolder + c.expected.substr(2)
                                         : c.expected.starts_with("sub/") ? c.expected
                                                                          : root / c.expected;
            if (location->path != expected) return "located at " + location->path;
            // The title is filled in only when the user folder was chosen, and is empty for a
            // profile anywhere else.
            if (location->userTitle != (inUserFolder ? "Zembrit" : "")) return "wrong title";
            if (location->exists) return std::string("said to exist");
            return std::string();
        });
    }
};

TEST_F(LocateProfileTest, InstalledProgramsKeepDefaultNamesInTheUserFolder) {
    // A path whose folder exists is kept, and one ending in a slash gets the default file name. A
    // bare name, or a path into the absent "Missing" folder, keeps only its file name and goes
    // beside the program, or to the user folder if that place is ruled out. ".ini" replaces just
    // the extension of the default name. The relative "sub/my.xml" is kept because cwd/sub exists.
    const std::vector<LocateCase> cases = {
        {"Tools", Identity::self, "", "Tools/Zembrit.xml"},
        {"Tools", Identity::self, "other.xml", "Tools/other.xml"},
        {"Tools", Identity::self, root / "Missing/my.xml", "Tools/my.xml"},
        {"ReadOnly", Identity::nobody, "", "~/Zembrit.xml"},
        {"ReadOnly", Identity::nobody, "other.xml", "~/other.xml"},
        {"ReadOnly", Identity::nobody, ".ini", "~/Zembrit.ini"},
        {"ReadOnly", Identity::nobody, "notes", "~/notes"},
        {"ReadOnly", Identity::nobody, root / "Missing/my.xml", "~/my.xml"},
        {"ReadOnly", Identity::nobody, root / "Data/", "Data/Zembrit.xml"},
        {"ReadOnly", Identity::nobody, root / "Data/my.xml", "Data/my.xml"},
        {"ReadOnly", Identity::nobody, "sub/my.xml", "sub/my.xml"},
        {"Usr/bin", Identity::self, "", "~/Zembrit.xml"},
        {"Usr/bin", Identity::self, "other.xml", "~/other.xml"},
        {"Usr/bin", Identity::self, root / "Data/my.xml", "Data/my.xml"},
    };
    for (const LocateCase& c : cases) EXPECT_EQ(Check(c), "") << c.folder << " " << c.name;
    // Locating only answers a question: even the cases that chose the user folder must not have
    // created it.
    EXPECT_TRUE(fs::is_empty(root / "config")) << "locating wrote something";
}

TEST_F(LocateProfileTest, SaysWhatExistsAndFallsBackToThePasswdHome) {
    test::WriteBytes(root / "Tools/Zembrit.xml", "");
    std::string why;
    const auto found =
        zembrit::detail::LocateProfile("", {root / "Tools/Zembrit.exe", root / "Usr/"}, why);
    ASSERT_TRUE(found) << why;
    EXPECT_TRUE(found->exists);

    const std::string failure = test::RunAs(Identity::self, [this]() -> std::string {
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("HOME");
        std::string reason;
        // A program called x without an extension gives both the folder and the file their names,
        // hence x/x.xml. With both variables unset, the passwd entry is the only source of a home
        // left.
        const auto located =
            zembrit::detail::LocateProfile("", {root / "Usr/bin/x", root / "Usr/"}, reason);
        const std::string expected = PasswdHome() + "/.config/x/x.xml";
        return located && located->path == expected ? "" : "not in the passwd home: " + reason;
    });
    EXPECT_EQ(failure, "");
}

// A program installed where its user may not write: a copy of the probe in a
// folder that uid 65534 (or, without root, the test's own user) cannot write in.
class InstalledProgramTest : public ::testing::Test {
  protected:
    // Later members are built from earlier ones, so their order matters: root, then the folder,
    // then the program in it.
    TempDir root;
    std::string folder = root / "bin";
    std::string program = folder + "/Zembrit.exe";
    std::string home = root / "home";

    InstalledProgramTest() {
        fs::permissions(root.path(), fs::perms(0755));
        fs::create_directories(folder);
        fs::copy_file(RESOLVE_PROBE, program);
        // Has to follow the copy, since a user other than root could no longer put the program in
        // afterwards.
        fs::permissions(folder, fs::perms(0555));
        fs::create_directory(home);
        // A folder made by root belongs to root, and uid 65534 could not create .config in it.
        // Without root the program runs as the user who already owns it.
        if (geteuid() == 0) {
            EXPECT_EQ(chown(home.c_str(), test::kNobody, test::kNobody), 0);
        }
    }

    // Runs the copied program with HOME pointing into the temporary folder and returns its output.
    // XDG_CONFIG_HOME is removed because it would take precedence over HOME.
    std::string Run(const std::vector<std::string>& arguments) {
        return test::RunAs(Identity::nobody, [&] {
            unsetenv("XDG_CONFIG_HOME");
            setenv("HOME", home.c_str(), 1);
            std::vector<std::string> words = {program};
            words.insert(words.end(), arguments.begin(), arguments.end());
            return test::OutputOf(home, words);
        });
    }

    // Directory order is unspecified, which does no harm as the callers expect exactly one name.
    std::vector<std::string> BesideTheProgram() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }
};

TEST_F(InstalledProgramTest, CreatesTheProfileInAPrivateUserFolder) {
    const std::string userFolder = home + "/.config/Zembrit/";
    // One empty argument, not none: it asks for the default name.
    EXPECT_EQ(Run({""}), userFolder + "Zembrit.xml");
    EXPECT_EQ(test::ReadBytes(userFolder + "Zembrit.xml"), "<xml>\r\n</xml>\r\n");
    // Both levels were missing before the first run, so both must have been created private, not
    // just the inner one.
    EXPECT_EQ(ModeOf(home + "/.config"), 0700);
    EXPECT_EQ(ModeOf(userFolder), 0700);
    EXPECT_EQ(Run({"other.xml"}), userFolder + "other.xml");
    EXPECT_EQ(BesideTheProgram(), std::vector<std::string>{"Zembrit.exe"});
}

TEST_F(InstalledProgramTest, KeepsItsSettingFromOneRunToTheNext) {
    // Each run prints the value it found and stores the one it was given, so the output trails one
    // run behind: nothing, then "first", then "second". The runs depend on each other and can't be
    // reordered.
    EXPECT_EQ(Run({"", "first"}), "");
    EXPECT_EQ(Run({"", "second"}), "first");
    EXPECT_EQ(Run({"", "third"}), "second");
    // The setting survived in the user folder, so nothing may have appeared next to the program.
    EXPECT_EQ(BesideTheProgram(), std::vector<std::string>{"Zembrit.exe"});
}

}  // namespace

}  // namespace zembrit
