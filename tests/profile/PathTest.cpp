// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "TestSupport.h"

namespace zembrit {

using test::TempDir;

namespace {

TEST(PathFunctions, SplitPosixPaths) {
    struct Case {
        std::string path, directory, title, extension;
    };
    // Directory, title and extension joined give the path back in each row. The extension keeps
    // its dot and is looked for in the last part only, so "/opt/v1.2/zembrit" has none, while
    // ".ini" is all extension with an empty title.
    const std::vector<Case> cases = {
        {"/opt/zembrit/zembrit", "/opt/zembrit/", "zembrit", ""},
        {"/opt/zembrit/Zembrit.exe", "/opt/zembrit/", "Zembrit", ".exe"},
        {"/opt/v1.2/zembrit", "/opt/v1.2/", "zembrit", ""},
        {"archive.tar.gz", "", "archive.tar", ".gz"},
        {".ini", "", "", ".ini"},
        {"dir/", "dir/", "", ""},
        {"/", "/", "", ""},
        {"", "", "", ""},
        {"a/b/c.", "a/b/", "c", "."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetPathDirectory(c.path), c.directory) << c.path;
        EXPECT_EQ(GetPathTitle(c.path), c.title) << c.path;
        EXPECT_EQ(GetPathExtension(c.path), c.extension) << c.path;
        EXPECT_EQ(GetPathFileName(c.path), c.title + c.extension) << c.path;
    }
    // With no extension to replace, the new one is appended; the dot in "v1.2" below must not be
    // taken for one.
    EXPECT_EQ(ReplacePathExtension("/opt/zembrit/zembrit", ".xml"), "/opt/zembrit/zembrit.xml");
    EXPECT_EQ(ReplacePathExtension("/opt/v1.2/Zembrit.exe", ".xml"), "/opt/v1.2/Zembrit.xml");
}

// Whatever its name says, the function adds "/" here. Empty text becomes "/" too, and a separator
// already there is not doubled.
TEST(PathFunctions, AddTrailingSeparator) {
    for (const auto& [in, out] : std::vector<std::pair<std::string, std::string>>{
             {"", "/"}, {"/", "/"}, {"a", "a/"}, {"dir/", "dir/"}, {"/x/y", "/x/y/"}}) {
        std::string text = in;
        AddTrailingBackslash(text);
        EXPECT_EQ(text, out) << in;
    }
}

// Short names are kept readable; a name that would be too long becomes a hash
// of the file's name, the same for every caller and different for other files.
TEST(PathFunctions, DerivedFileNamesAlwaysFit) {
    // The length is chosen around the usual limit of 255 bytes for a file name: with ".bad" it
    // makes 254 and stays readable, with "." and ".lock" it makes 256 and has to be hashed.
    const std::string longName(250, 'n');
    const std::string hashed = DerivedFilePath("/d/" + longName, ".", ".lock");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {DerivedFilePath("/d/p.xml", ".", ".1.tmp"), "/d/.p.xml.1.tmp"},
        {DerivedFilePath("p.xml", "", ".lock"), "p.xml.lock"},
        {DerivedFilePath("/d/" + longName, "", ".bad"), "/d/" + longName + ".bad"},
        {hashed, DerivedFilePath("/d/" + longName, ".", ".lock")},
    };
    for (const auto& [derived, expected] : cases) EXPECT_EQ(derived, expected);

    const std::string hashedName = GetPathFileName(hashed);
    EXPECT_EQ(GetPathDirectory(hashed), "/d/");
    // The dot in front, 16 characters of hash and the 5 of ".lock".
    EXPECT_EQ(hashedName.size(), 1 + 16 + 5) << hashedName;
    EXPECT_TRUE(hashedName.starts_with(".") && hashedName.ends_with(".lock")) << hashedName;
    EXPECT_NE(DerivedFilePath("/d/" + longName + "m", ".", ".lock"), hashed);
}

TEST(PathFunctions, ModulePathIsThisExecutable) {
    // Tied to the name of the test program: renaming that in the build means changing it here.
    EXPECT_EQ(GetPathFileName(GetModulePath()), "profile_tests");
    EXPECT_EQ(GetModulePath().front(), '/');
}

// Runs a copy of the probe from `cwd` and returns where `name` resolved.
std::string Resolve(const std::string& executable, const std::string& cwd,
                    const std::string& name) {
    // A process of its own is needed because the result depends on where the running executable
    // lies and on its working directory, and neither should be changed for the test program
    // itself.
    return test::OutputOf(cwd, {executable, name});
}

// The members are initialised in this order, each from the ones before, so root must stay first.
// The slash at the end of tools lets file names be appended directly.
struct ResolvePathTest : ::testing::Test {
    TempDir root;
    std::string tools = root / "Tools/";
    std::string executable = tools + "Zembrit.exe";
    std::string cwd = root / "cwd";

    ResolvePathTest() {
        std::filesystem::create_directories(tools);
        std::filesystem::create_directories(root / "cwd/sub");
        std::filesystem::create_directories(root / "Data");
        std::filesystem::copy_file(RESOLVE_PROBE, executable);
    }
};

TEST_F(ResolvePathTest, NamesResolveBesideTheExecutableByDefault) {
    // A missing part is filled in from the executable: no name gives its title with ".xml", a bare
    // extension gives its title with that extension, and a directory gets the default name inside
    // it. A directory that does not exist is dropped and the file name kept. "sub/my.xml" stays
    // relative because cwd/sub exists.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", tools + "Zembrit.xml"},
        {"other.xml", tools + "other.xml"},
        {".ini", tools + "Zembrit.ini"},
        {"notes", tools + "notes"},
        {root / "Data/", root / "Data/Zembrit.xml"},
        {root / "Data/my.xml", root / "Data/my.xml"},
        {root / "Missing/my.xml", tools + "my.xml"},
        {"sub/my.xml", "sub/my.xml"},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(Resolve(executable, cwd, name), expected) << name;
        // A relative result holds for the probe's working directory, not for this process, so it
        // is joined to cwd before reading.
        const std::string created = expected.front() == '/' ? expected : cwd + "/" + expected;
        EXPECT_EQ(test::ReadBytes(created), "<xml>\r\n</xml>\r\n") << "created " << created;
    }
    // A name without a directory must not end up in the working directory.
    EXPECT_FALSE(std::filesystem::exists(cwd + "/other.xml"));
}

TEST_F(ResolvePathTest, AnExecutableWithoutExtensionGetsXmlAppended) {
    const std::string bare = tools + "zembrit";
    std::filesystem::copy_file(RESOLVE_PROBE, bare);
    EXPECT_EQ(Resolve(bare, cwd, ""), tools + "zembrit.xml");
}

// A directory under the wanted name counts as existing as much as a file does, and the content of
// a file is not judged: both come back as given and stay untouched.
TEST_F(ResolvePathTest, NothingIsWrittenWhereSomethingExists) {
    std::filesystem::create_directory(root / "Data/taken.xml");
    test::WriteBytes(root / "Data/kept.xml", "not even xml");
    EXPECT_EQ(Resolve(executable, cwd, root / "Data/taken.xml"), root / "Data/taken.xml");
    EXPECT_TRUE(std::filesystem::is_directory(root / "Data/taken.xml"));
    EXPECT_EQ(Resolve(executable, cwd, root / "Data/kept.xml"), root / "Data/kept.xml");
    EXPECT_EQ(test::ReadBytes(root / "Data/kept.xml"), "not even xml");
}

TEST(ResolvePath, NamesTheSystemCannotTakeAreRefusedNotShortened) {
    TempDir dir;
    // The first name is given its length of 7, as the literal would otherwise stop at the zero
    // byte and ask for "my". The next two pass 255 bytes in one part, with 304 and 260, and the
    // last is far beyond that.
    const std::vector<std::string> names = {
        dir / std::string("my\0.xml", 7),
        dir / (std::string(300, 'a') + ".xml"),
        dir / (std::string(250, 'a') + ".extension"),
        dir / std::string(5000, 'b'),
    };
    for (const auto& name : names) {
        CProfile profile;
        profile.m_bAutoSave = false;
        EXPECT_EQ(profile.ResolvePath(name), "") << name.size();
        EXPECT_FALSE(profile.GetErrorText().empty());
    }
    // Shows that no file was made under a shortened name either.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace

}  // namespace zembrit
