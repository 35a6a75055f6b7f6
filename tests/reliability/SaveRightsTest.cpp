// SPDX-License-Identifier: MIT
// A save replaces only a file its saver has the right to write, as the
// system's permission rules (root's included) say, and the replacement keeps
// the file's owner, group and permission bits where the saver may give them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "Identity.h"
#include "TestSupport.h"

namespace zembrit {

using test::Identity;
using test::kNobody;
using test::ReadBytes;
using test::TempDir;

namespace {

constexpr char kOld[] = "<xml>\r\n\t<Old>\r\n\t\t<a>1</a>\r\n\t</Old>\r\n</xml>\r\n";
constexpr char kNew[] = "<xml>\r\n\t<New>\r\n\t\t<b>2</b>\r\n\t</New>\r\n</xml>\r\n";

struct Rights {
    const char* what;
    uid_t owner;
    gid_t group;
    mode_t mode;
    Identity saver;
    bool saved;
    gid_t groupAfter;  // the group the file has afterwards
};

// The directory is open to everyone, so only the file's own rights decide.
const std::vector<Rights> kRights = {
    {"its owner, on a read-only file", kNobody, kNobody, 0444, Identity::nobody, false, kNobody},
    {"another user, on a file only its owner may write", 0, 0, 0644, Identity::nobody, false, 0},
    {"another user, on a read-only file of someone else", 0, kNobody, 0444, Identity::nobody, false,
     kNobody},
    {"its owner, on a file it may write", kNobody, kNobody, 0640, Identity::nobody, true, kNobody},
    // The group is not the saver's to give: the save goes through without it.
    {"its owner, on a file of a group it is not in", kNobody, 0, 0664, Identity::nobody, true,
     kNobody},
    {"root, on a read-only file", 0, 0, 0444, Identity::self, true, 0},
    {"root, on another user's private file", kNobody, kNobody, 0600, Identity::self, true, kNobody},
    {"root, on its own file of another group", 0, kNobody, 0640, Identity::self, true, kNobody},
};

std::string Save(const std::string& path) {
    const ComScope com;
    const test::BoxRecorder boxes;
    CProfile profile;
    profile.m_bAutoSave = false;
    if (!profile.Load(path)) return "not loaded: " + profile.GetErrorText();
    profile.RemoveAll();
    profile.AddItem("New", "b", "2");
    if (profile.Save()) return "saved";
    if (profile.GetErrorText().find(std::strerror(EACCES)) == std::string::npos) {
        return "refused for another reason: " + profile.GetErrorText();
    }
    return "refused";
}

TEST(SaveRights, OnlyAFileTheSaverMayWriteIsReplacedAndItKeepsItsOwner) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to make files of other users";
    for (const Rights& c : kRights) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
        const std::string path = dir / "p.xml";
        test::WriteBytes(path, kOld);
        ASSERT_EQ(chown(path.c_str(), c.owner, c.group), 0);
        ASSERT_EQ(chmod(path.c_str(), c.mode), 0);

        EXPECT_EQ(test::RunAs(c.saver, [&path] { return Save(path); }),
                  c.saved ? "saved" : "refused");
        EXPECT_EQ(ReadBytes(path), c.saved ? kNew : kOld);
        struct stat after {};
        ASSERT_EQ(stat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_uid, c.owner);
        EXPECT_EQ(after.st_gid, c.groupAfter);
        EXPECT_EQ(after.st_mode & 07777, c.mode);
        EXPECT_EQ(test::FileNamesIn(dir), std::vector<std::string>{"p.xml"});
    }
}

}  // namespace

}  // namespace zembrit
