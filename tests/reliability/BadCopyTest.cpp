// SPDX-License-Identifier: MIT
// A file that failed to load is never lost: the destructor does not save over
// it, and a save that replaces it first keeps its bytes as NAME.bad.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "TestSupport.h"

namespace zembrit {

using test::ReadBytes;
using test::TempDir;

namespace {

constexpr char kBroken[] = "<xml>\r\n\t<Hand>\r\n\t\t<edited>yes</edit";

class BadCopy : public ::testing::Test {
  protected:
    void SetUp() override { test::WriteBytes(m_path, kBroken); }

    // Loads the broken file, which fails, and says so in the error text.
    void LoadBroken(CProfile& profile) {
        const test::BoxRecorder boxes;
        ASSERT_FALSE(profile.Load(m_path));
        EXPECT_NE(profile.GetErrorText().find(m_path + ".bad"), std::string::npos)
            << profile.GetErrorText();
    }

    ComScope m_com;
    TempDir m_dir;
    const std::string m_path = m_dir / "p.xml";
};

// Each read that finds the file not to be XML says where and why, so that a
// caller that never saves over the file can word it without the promise.
TEST_F(BadCopy, TheLoadFailureIsDescribedWithOrWithoutTheCopy) {
    CProfile profile;
    profile.m_bAutoSave = false;
    const std::vector<std::pair<const char*, std::function<bool()>>> reads = {
        {"Load", [&] { return profile.Load(m_path); }},
        {"Reload", [&] { return profile.Reload(nullptr); }},
        {"Sync", [&] { return profile.Sync(); }},
    };
    for (const auto& [name, read] : reads) {
        const test::BoxRecorder boxes;
        ASSERT_FALSE(read()) << name;
        ASSERT_TRUE(profile.GetLoadFailure()) << name;
        const std::string reason = DescribeLoadFailure(*profile.GetLoadFailure());
        EXPECT_TRUE(reason.starts_with(m_path + ": line 3, column ")) << reason;
        EXPECT_EQ(profile.GetErrorText(),
                  reason + "; a save keeps this content as " + m_path + ".bad")
            << name;
    }
    test::WriteBytes(m_path, "<xml>\r\n</xml>\r\n");
    EXPECT_TRUE(profile.Reload(nullptr));
    EXPECT_FALSE(profile.GetLoadFailure());
}

// A named pipe or a folder at the profile's name has no content a save would
// replace or keep, so the failure promises no copy.
TEST_F(BadCopy, NoCopyIsPromisedForWhatIsNotARegularFile) {
    const std::vector<std::pair<const char*, std::function<void(const std::string&)>>> makers = {
        {"a named pipe", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
        {"a folder", [](const std::string& path) { std::filesystem::create_directory(path); }},
    };
    for (const auto& [name, make] : makers) {
        SCOPED_TRACE(name);
        const std::string special = m_dir / "special.xml";
        std::filesystem::remove_all(special);
        make(special);
        CProfile profile;
        profile.m_bAutoSave = false;
        profile.StartFile(special);
        const test::BoxRecorder boxes;
        ASSERT_FALSE(profile.Sync());
        EXPECT_EQ(profile.GetErrorText().find(".bad"), std::string::npos) << profile.GetErrorText();
        EXPECT_FALSE(std::filesystem::exists(special + ".bad"));
    }
}

TEST_F(BadCopy, TheDestructorLeavesTheFileAlone) {
    {
        CProfile profile;
        LoadBroken(profile);
        profile.AddItem("S", "k", "v");
    }
    EXPECT_EQ(ReadBytes(m_path), kBroken);
    EXPECT_FALSE(std::filesystem::exists(m_path + ".bad"));
}

TEST_F(BadCopy, ASaveKeepsTheOldBytesOnceAndThenSavesAsUsual) {
    CProfile profile;
    profile.m_bAutoSave = false;
    LoadBroken(profile);
    profile.WriteString("S", "k", "first");
    ASSERT_TRUE(profile.Save()) << profile.GetErrorText();
    EXPECT_EQ(ReadBytes(m_path + ".bad"), kBroken);
    EXPECT_NE(ReadBytes(m_path).find("<k>first</k>"), std::string::npos);

    // The file now loads; later saves leave the copy as it is.
    profile.WriteString("S", "k", "second");
    ASSERT_TRUE(profile.Save());
    EXPECT_EQ(ReadBytes(m_path + ".bad"), kBroken);

    // A file broken again replaces the one copy.
    test::WriteBytes(m_path, "<xml><again");
    LoadBroken(profile);
    ASSERT_TRUE(profile.Save());
    EXPECT_EQ(ReadBytes(m_path + ".bad"), "<xml><again");
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(m_dir.path())) {
        ++files;
    }
    EXPECT_EQ(files, 2u);
}

TEST_F(BadCopy, WithoutTheCopyTheFileIsNotReplaced) {
    std::filesystem::create_directory(m_path + ".bad");
    CProfile profile;
    profile.m_bAutoSave = false;
    LoadBroken(profile);
    profile.AddItem("S", "k", "v");
    EXPECT_FALSE(profile.Save());
    EXPECT_NE(profile.GetErrorText().find(m_path + ".bad: not replaced: it is a directory"),
              std::string::npos)
        << profile.GetErrorText();
    EXPECT_EQ(ReadBytes(m_path), kBroken);
}

// Whatever stands at NAME.bad is replaced by the copy, never written through:
// a link planted there leaves the file it names alone.
TEST_F(BadCopy, ALinkAtTheCopysNameIsReplacedNotFollowed) {
    for (const bool victimExists : {true, false}) {
        SCOPED_TRACE(victimExists ? "a link to another file" : "a dangling link");
        TempDir elsewhere;
        const std::string victim = elsewhere / "victim";
        if (victimExists) test::WriteBytes(victim, "not the profile's");
        std::filesystem::remove(m_path + ".bad");
        std::filesystem::create_symlink(victim, m_path + ".bad");
        test::WriteBytes(m_path, kBroken);

        CProfile profile;
        profile.m_bAutoSave = false;
        LoadBroken(profile);
        ASSERT_TRUE(profile.Save()) << profile.GetErrorText();
        EXPECT_FALSE(std::filesystem::is_symlink(m_path + ".bad"));
        EXPECT_EQ(ReadBytes(m_path + ".bad"), kBroken);
        EXPECT_EQ(test::FileNamesIn(elsewhere),
                  victimExists ? std::vector<std::string>{"victim"} : std::vector<std::string>{});
        if (victimExists) {
            EXPECT_EQ(ReadBytes(victim), "not the profile's");
        }
    }
}

// The copy holds the profile's bytes, so no one may read it who may not read the profile.
TEST_F(BadCopy, TheCopyHasTheProfilesPermissionBitsAndOwner) {
    struct Model {
        mode_t mode;
        uid_t owner;
        gid_t group;
    };
    const bool root = geteuid() == 0;
    const std::vector<Model> models = {{0600, getuid(), getgid()},
                                       {0640, root ? 65534 : getuid(), root ? 65534 : getgid()},
                                       {0664, getuid(), getgid()}};
    for (const Model& model : models) {
        SCOPED_TRACE(model.mode);
        std::filesystem::remove(m_path + ".bad");
        test::WriteBytes(m_path, kBroken);
        ASSERT_EQ(chown(m_path.c_str(), model.owner, model.group), 0);
        ASSERT_EQ(chmod(m_path.c_str(), model.mode), 0);
        const mode_t umaskBefore = umask(022);

        CProfile profile;
        profile.m_bAutoSave = false;
        LoadBroken(profile);
        EXPECT_TRUE(profile.Save()) << profile.GetErrorText();
        umask(umaskBefore);
        struct stat copy {};
        ASSERT_EQ(stat((m_path + ".bad").c_str(), &copy), 0);
        EXPECT_EQ(copy.st_mode & 07777, model.mode);
        EXPECT_EQ(copy.st_uid, model.owner);
        EXPECT_EQ(copy.st_gid, model.group);
    }
}

// The copy is of the file whose load failed: saving the store under another
// name copies nothing, unless that name is another name of the same file.
TEST_F(BadCopy, OnlyTheFileThatFailedToLoadIsCopied) {
    const std::string other = m_dir / "other.xml";
    const std::string alias = m_dir / "alias.xml";
    test::WriteBytes(other, "<xml>\r\n</xml>\r\n");
    std::filesystem::create_symlink(m_path, alias);
    {
        CProfile profile;
        profile.m_bAutoSave = false;
        LoadBroken(profile);
        profile.AddItem("S", "k", "v");
        ASSERT_TRUE(profile.SaveAs(other)) << profile.GetErrorText();
    }
    EXPECT_EQ(ReadBytes(m_path), kBroken);
    EXPECT_NE(ReadBytes(other).find("<k>v</k>"), std::string::npos);
    EXPECT_EQ(test::FileNamesIn(m_dir),
              (std::vector<std::string>{"alias.xml", "other.xml", "p.xml"}));

    CProfile profile;
    profile.m_bAutoSave = false;
    LoadBroken(profile);
    ASSERT_TRUE(profile.SaveAs(alias)) << profile.GetErrorText();
    EXPECT_EQ(ReadBytes(alias + ".bad"), kBroken);
}

}  // namespace

}  // namespace zembrit
