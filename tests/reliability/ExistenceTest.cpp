// SPDX-License-Identifier: MIT
// A name whose existence the system cannot tell is never taken for a missing
// file: nothing is created or written, not there and not beside the
// executable, and the load fails as a load fails.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#include "Identity.h"
#include "TestSupport.h"

namespace zembrit {

using test::Identity;
using test::ReadBytes;
using test::TempDir;

namespace {

namespace fs = std::filesystem;

constexpr char kTwoRecords[] =
    "<xml>\r\n\t<S>\r\n\t\t<a>1</a>\r\n\t\t<b>2</b>\r\n\t</S>\r\n</xml>\r\n";
// A name nothing else uses, so that a file created beside the executable shows.
constexpr char kUnseenName[] = "unseen-profile.xml";

// Everything below `root`: each name with its kind, a file's bytes, a link's target.
std::vector<std::string> TreeOf(const fs::path& root) {
    std::vector<std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = entry.path().lexically_relative(root).string();
        if (entry.is_symlink()) {
            tree.push_back(name + " -> " + fs::read_symlink(entry.path()).string());
        } else if (entry.is_directory()) {
            tree.push_back(name + "/");
        } else {
            tree.push_back(name + ": " + ReadBytes(entry.path()));
        }
    }
    std::sort(tree.begin(), tree.end());
    return tree;
}

bool ProtectedSymlinksRuleIsOn() {
    std::ifstream setting("/proc/sys/fs/protected_symlinks");
    int on = 0;
    return (setting >> on) && on != 0;
}

struct Unknowable {
    const char* what;
    Identity who;
    int error;  // what looking the name up fails with
    // Makes the case in `dir` and returns the name to load.
    std::function<std::string(const TempDir& dir)> arrange;
    bool (*applies)() = [] { return true; };
};

// Another user, who cannot enter what the test makes, exists only for root.
bool IsRoot() { return geteuid() == 0; }

// A directory only root may enter, holding the two-record profile and a directory.
std::string Closed(const TempDir& dir) {
    fs::create_directories(dir / "closed/sub");
    test::WriteBytes(dir / "closed/p.xml", kTwoRecords);
    chmod((dir / "closed").c_str(), 0700);
    return dir / "closed";
}

const std::vector<Unknowable> kUnknowable = {
    {"the file is a link to itself", Identity::self, ELOOP,
     [](const TempDir& dir) {
         fs::create_symlink("loop.xml", dir / "loop.xml");
         return dir / "loop.xml";
     }},
    {"the directory is a link to itself", Identity::self, ELOOP,
     [](const TempDir& dir) {
         fs::create_symlink("loop", dir / "loop");
         return dir / ("loop/" + std::string(kUnseenName));
     }},
    {"the file is in a directory the caller may not search", Identity::nobody, EACCES,
     [](const TempDir& dir) { return Closed(dir) + "/p.xml"; }, IsRoot},
    {"the directory is in one the caller may not search", Identity::nobody, EACCES,
     [](const TempDir& dir) { return Closed(dir) + "/sub/" + kUnseenName; }, IsRoot},
    {"another user's link in a sticky directory, which root may not follow", Identity::self, EACCES,
     [](const TempDir& dir) {
         test::WriteBytes(dir / "p.xml", kTwoRecords);
         chmod(dir.path().c_str(), 01777);
         fs::create_symlink(dir / "p.xml", dir / "link.xml");
         EXPECT_EQ(lchown((dir / "link.xml").c_str(), test::kNobody, test::kNobody), 0);
         return dir / "link.xml";
     },
     [] { return geteuid() == 0 && ProtectedSymlinksRuleIsOn(); }},
};

// Loads `name` and then saves to it, expecting both to fail for `error`;
// empty when they did.
std::string ExpectLoadAndSaveToFail(const std::string& name, int error) {
    const ComScope com;
    const test::BoxRecorder boxes;
    std::string failures;
    CProfile profile;  // saving itself on destruction too, if it would
    if (profile.Load(name)) failures += "loaded; ";
    const std::string box =
        "Unable to load file:  " + profile.GetFile() + "\n\nPlease verify that the file exists.";
    if (boxes.boxes.size() != 1 || boxes.boxes[0].text != box) {
        failures += "not the one load-failure box; ";
    }
    if (profile.GetErrorText().find(std::strerror(error)) == std::string::npos) {
        failures += "load error text: " + profile.GetErrorText() + "; ";
    }
    profile.AddItem("New", "k", "v");
    if (profile.SaveAs(name)) failures += "saved; ";
    if (profile.GetErrorText().find(std::strerror(error)) == std::string::npos) {
        failures += "save error text: " + profile.GetErrorText() + "; ";
    }
    return failures;
}

TEST(Existence, ANameThatCannotBeLookedUpIsALoadFailureAndNothingIsWritten) {
    const std::string besideExecutable = GetPathDirectory(GetModulePath()) + kUnseenName;
    for (const Unknowable& c : kUnknowable) {
        SCOPED_TRACE(c.what);
        if (!c.applies()) {
            std::cout << "not run here: " << c.what << '\n';
            continue;
        }
        TempDir dir;
        const std::string name = c.arrange(dir);
        const std::vector<std::string> before = TreeOf(dir.path());

        EXPECT_EQ(test::RunAs(c.who, [&] { return ExpectLoadAndSaveToFail(name, c.error); }), "")
            << "as " << test::NameOf(c.who);
        EXPECT_EQ(TreeOf(dir.path()), before);
        EXPECT_FALSE(fs::exists(besideExecutable));
        fs::remove(besideExecutable);
    }
}

// A setuid program looks at files as it opens them, with its effective ids:
// what those can see is there, whatever the real user may see.
TEST(Existence, ASetuidCallerLooksWithItsEffectiveIds) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to be a setuid-root program";
    TempDir dir;
    const std::string name = Closed(dir) + "/p.xml";
    const std::string result = test::RunAs(Identity::setuidRoot, [&name]() -> std::string {
        const ComScope com;
        const test::BoxRecorder boxes;
        CProfile profile;
        profile.m_bAutoSave = false;
        if (!profile.Load(name)) return "not loaded: " + profile.GetErrorText();
        return profile.GetCount() == 2 ? "" : std::to_string(profile.GetCount()) + " records";
    });
    EXPECT_EQ(result, "");
    EXPECT_EQ(ReadBytes(name), kTwoRecords);
}

}  // namespace

}  // namespace zembrit
