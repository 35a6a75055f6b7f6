// SPDX-License-Identifier: MIT
// What stands at the profile's name decides how a save treats it: a
// character device is written in place, other special files are refused
// without waiting on them, and a hard link to the file keeps the old content.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "TestSupport.h"

namespace zembrit {

using test::ReadBytes;
using test::TempDir;

namespace {

enum class Outcome { writtenInPlace, writeFails, refused };

struct SpecialFile {
    const char* what;
    // Makes the node at `path`; false where the system does not allow it.
    std::function<bool(const std::string& path)> make;
    Outcome outcome;
};

bool MakeNode(const std::string& path, mode_t type, dev_t device) {
    return mknod(path.c_str(), type | 0666, device) == 0;
}

bool MakeSocket(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return bound;
}

const std::vector<SpecialFile> kSpecialFiles = {
    {"a twin of /dev/null", [](auto& p) { return MakeNode(p, S_IFCHR, makedev(1, 3)); },
     Outcome::writtenInPlace},
    {"a link to a twin of /dev/null",
     [](auto& p) {
         return MakeNode(p + ".null", S_IFCHR, makedev(1, 3)) &&
                symlink("p.xml.null", p.c_str()) == 0;
     },
     Outcome::writtenInPlace},
    {"a twin of /dev/full", [](auto& p) { return MakeNode(p, S_IFCHR, makedev(1, 7)); },
     Outcome::writeFails},
    {"a named pipe nobody reads", [](auto& p) { return mkfifo(p.c_str(), 0666) == 0; },
     Outcome::refused},
    {"a socket", MakeSocket, Outcome::refused},
    {"a block device", [](auto& p) { return MakeNode(p, S_IFBLK, makedev(7, 0)); },
     Outcome::refused},
};

// Each name in `dir` with its file type and device number.
std::vector<std::string> NodesIn(const TempDir& dir) {
    std::vector<std::string> nodes;
    for (const std::string& name : test::FileNamesIn(dir)) {
        struct stat info {};
        lstat((dir / name).c_str(), &info);
        nodes.push_back(name + " " + std::to_string(info.st_mode & S_IFMT) + " " +
                        std::to_string(info.st_rdev));
    }
    return nodes;
}

TEST(SaveTarget, ACharacterDeviceIsWrittenInPlaceAndOtherSpecialFilesAreRefused) {
    const ComScope com;
    for (const SpecialFile& c : kSpecialFiles) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir / "p.xml";
        if (!c.make(path)) {
            std::cout << "not run here, the node cannot be made: " << c.what << '\n';
            continue;
        }
        const std::vector<std::string> before = NodesIn(dir);
        CProfile profile;
        profile.m_bAutoSave = false;
        profile.AddItem("S", "k", "v");
        switch (c.outcome) {
            case Outcome::writtenInPlace:
                EXPECT_TRUE(profile.SaveAs(path)) << profile.GetErrorText();
                break;
            case Outcome::writeFails:
                try {
                    profile.SaveAs(path);
                    ADD_FAILURE() << "the failed write was reported as success";
                } catch (const CFileException& error) {
                    EXPECT_EQ(error.m_lOsError, ENOSPC);
                }
                break;
            case Outcome::refused:
                EXPECT_FALSE(profile.SaveAs(path));
                EXPECT_NE(profile.GetErrorText().find("not a regular file"), std::string::npos)
                    << profile.GetErrorText();
                break;
        }
        EXPECT_EQ(NodesIn(dir), before);
    }
}

// The file is replaced, not rewritten: a second name for it keeps the old
// content, as with every store that saves by renaming.
TEST(SaveTarget, AHardLinkKeepsTheOldContent) {
    const ComScope com;
    TempDir dir;
    const std::string path = dir / "p.xml";
    test::WriteBytes(path, "<xml>\r\n</xml>\r\n");
    ASSERT_EQ(link(path.c_str(), (dir / "other.xml").c_str()), 0);
    CProfile profile;
    profile.m_bAutoSave = false;
    profile.AddItem("S", "k", "v");
    ASSERT_TRUE(profile.SaveAs(path)) << profile.GetErrorText();
    EXPECT_NE(ReadBytes(path).find("<k>v</k>"), std::string::npos);
    EXPECT_EQ(ReadBytes(dir / "other.xml"), "<xml>\r\n</xml>\r\n");
    EXPECT_EQ(std::filesystem::hard_link_count(path), 1u);
    EXPECT_EQ(test::FileNamesIn(dir), (std::vector<std::string>{"other.xml", "p.xml"}));
}

}  // namespace

}  // namespace zembrit
