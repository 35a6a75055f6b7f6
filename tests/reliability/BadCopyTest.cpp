// A file that failed to load is never lost: the destructor does not save over
// it, and a save that replaces it first keeps its bytes as NAME.bad.
#include <gtest/gtest.h>

#include "TestSupport.h"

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

    test::ComScope m_com;
    TempDir m_dir;
    const std::string m_path = m_dir / "p.xml";
};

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
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(m_dir.path()))
        ++files;
    EXPECT_EQ(files, 2u);
}

TEST_F(BadCopy, WithoutTheCopyTheFileIsNotReplaced) {
    std::filesystem::create_directory(m_path + ".bad");
    CProfile profile;
    profile.m_bAutoSave = false;
    LoadBroken(profile);
    profile.AddItem("S", "k", "v");
    bool saved = false;
    EXPECT_THROW(saved = profile.Save(), CFileException);
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadBytes(m_path), kBroken);
}

}  // namespace
