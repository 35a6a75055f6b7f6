// SPDX-License-Identifier: MIT
// Every step of the atomic save failing once, and real faults from the system:
// the old profile stays byte for byte, no temporary file is left, and the
// failure is reported.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <system_error>
#include <thread>

#include "Identity.h"
#include "StepFaults.h"
#include "TestSupport.h"

namespace zembrit {

using namespace detail;

using test::ReadBytes;
using test::TempDir;

namespace {

const std::vector<test::Record> kOldRecords = {{"Old", "a", "1"}, {"Old", "b", "2"}};
// Written in three pieces: the first two handed on while the next is built, the last at the end.
const std::vector<test::Record> kNewRecords = {{"New", "c", std::string(600000, 'n')}};

void SaveRecords(const std::string& path, const std::vector<test::Record>& records) {
    CProfile profile;
    profile.m_bAutoSave = false;
    test::Fill(profile, records);
    ASSERT_TRUE(profile.SaveAs(path)) << profile.GetErrorText();
}

struct StepFault {
    const char* step;
    std::function<void(AtomicFileSteps&)> inject;
    int error;
    bool throws = true;  // else Save returns false
};

const std::vector<StepFault> kStepFaults = {
    {"create the temporary file", [](auto& s) { test::FailOnce(s.createTemporary, ENOSPC); },
     ENOSPC, false},
    {"write", [](auto& s) { test::FailOnce(s.write, ENOSPC); }, ENOSPC},
    {"write a later piece", [](auto& s) { test::FailOnce(s.write, EIO, 1); }, EIO},
    {"write the last piece", [](auto& s) { test::FailOnce(s.write, ENOSPC, 2); }, ENOSPC},
    {"flush to disk", [](auto& s) { test::FailOnce(s.flushFile, EIO); }, EIO},
    // A failing close still releases the descriptor.
    {"close",
     [](auto& s) {
         s.closeFile = [](int fd) {
             close(fd);
             errno = EIO;
             return -1;
         };
     },
     EIO},
    {"rename", [](auto& s) { test::FailOnce(s.rename, EIO); }, EIO},
    {"flush the directory", [](auto& s) { test::FailOnce(s.flushDirectory, EIO); }, EIO},
};

// A store pointed at `path` (the old records, if the file holds them) that is
// to save kNewRecords there.
void PrepareNewRecords(CProfile& profile, const std::string& path) {
    const test::BoxRecorder boxes;
    profile.m_bAutoSave = false;
    ASSERT_TRUE(profile.Load(path));
    profile.RemoveAll();
    test::Fill(profile, kNewRecords);
}

// Saves with `fault` injected and expects the failure reported.
void ExpectFailedSave(CProfile& profile, const StepFault& fault) {
    const test::StepsRestorer restorer;
    fault.inject(CurrentAtomicFileSteps());
    if (!fault.throws) {
        EXPECT_FALSE(profile.Save());
        EXPECT_NE(profile.GetErrorText().find(std::strerror(fault.error)), std::string::npos)
            << profile.GetErrorText();
        return;
    }
    try {
        profile.Save();
        ADD_FAILURE() << "the failed save was reported as success";
    } catch (const CFileException& error) {
        EXPECT_EQ(error.m_lOsError, fault.error);
        EXPECT_EQ(error.m_cause,
                  fault.error == ENOSPC ? CFileException::diskFull : CFileException::generic);
    }
}

class SaveFaults : public ::testing::Test {
  protected:
    ComScope m_com;
};

TEST_F(SaveFaults, EachStepFailingOnceKeepsTheOldFileAndLeavesNoTemporary) {
    for (const StepFault& fault : kStepFaults) {
        SCOPED_TRACE(fault.step);
        TempDir dir;
        SaveRecords(dir / "p.xml", kOldRecords);
        const std::string before = ReadBytes(dir / "p.xml");
        CProfile profile;
        PrepareNewRecords(profile, dir / "p.xml");

        ExpectFailedSave(profile, fault);
        EXPECT_EQ(ReadBytes(dir / "p.xml"), before);
        EXPECT_EQ(test::FileNamesIn(dir), std::vector<std::string>{"p.xml"});

        // The fault has passed: the next save goes through.
        ASSERT_TRUE(profile.Save());
        CProfile reread;
        reread.m_bAutoSave = false;
        ASSERT_TRUE(reread.Load(dir / "p.xml"));
        EXPECT_EQ(test::RecordsOf(reread), kNewRecords);
    }
}

TEST_F(SaveFaults, EachStepFailingOnTheFirstSaveLeavesNoFile) {
    for (const StepFault& fault : kStepFaults) {
        SCOPED_TRACE(fault.step);
        TempDir dir;
        CProfile profile;
        PrepareNewRecords(profile, dir / "p.xml");
        std::filesystem::remove(dir / "p.xml");
        ExpectFailedSave(profile, fault);
        EXPECT_EQ(test::FileNamesIn(dir), std::vector<std::string>{});
    }
}

TEST_F(SaveFaults, AFileSystemThatCannotExchangeFilesStillSaves) {
    TempDir dir;
    SaveRecords(dir / "p.xml", kOldRecords);
    const test::StepsRestorer restorer;
    auto& rename = CurrentAtomicFileSteps().rename;
    rename = [real = rename](const char* from, const char* to, unsigned flags) {
        if (flags != 0) {
            errno = EINVAL;
            return -1;
        }
        return real(from, to, flags);
    };
    SaveRecords(dir / "p.xml", kNewRecords);
    EXPECT_NE(ReadBytes(dir / "p.xml").find("<c>nnn"), std::string::npos);
    EXPECT_EQ(test::FileNamesIn(dir), std::vector<std::string>{"p.xml"});
}

TEST_F(SaveFaults, ADirectoryInThePlaceOfTheFileIsNotMovedAside) {
    TempDir dir;
    std::filesystem::create_directories(dir / "p.xml/inside");
    CProfile profile;
    profile.m_bAutoSave = false;
    EXPECT_FALSE(profile.SaveAs(dir / "p.xml"));
    EXPECT_NE(profile.GetErrorText().find("p.xml: not replaced: it is a directory"),
              std::string::npos)
        << profile.GetErrorText();
    EXPECT_TRUE(std::filesystem::is_directory(dir / "p.xml/inside"));
    EXPECT_EQ(test::FileNamesIn(dir), std::vector<std::string>{"p.xml"});
}

// A killed save leaves its temporary behind; a later save of the same file
// removes it unless a running save holds it locked. Nothing else is touched.
TEST_F(SaveFaults, ASaveRemovesOnlyStaleTemporariesOfItsOwnFile) {
    TempDir dir;
    SaveRecords(dir / "p.xml", kOldRecords);
    const std::vector<std::string> kept = {".other.xml.1.tmp", ".p.xml.12a.tmp",
                                           ".p.xml.1.tmp.keep", ".p.xml..tmp", "p.xml.2.tmp"};
    for (const std::string& name : kept) test::WriteBytes(dir / name, "x");
    std::filesystem::create_directory(dir / ".p.xml.3.tmp");
    test::WriteBytes(dir / ".p.xml.123.tmp", "left by a killed save");
    test::WriteBytes(dir / ".p.xml.456.tmp", "a save still running");
    const int running = open((dir / ".p.xml.456.tmp").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(running, LOCK_EX), 0);

    SaveRecords(dir / "p.xml", kNewRecords);
    std::vector<std::string> expected = kept;
    expected.insert(expected.end(), {".p.xml.3.tmp", ".p.xml.456.tmp", "p.xml"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(test::FileNamesIn(dir), expected);

    close(running);
    SaveRecords(dir / "p.xml", kNewRecords);
    expected.erase(std::find(expected.begin(), expected.end(), ".p.xml.456.tmp"));
    EXPECT_EQ(test::FileNamesIn(dir), expected);
}

// Saves kNewRecords to `path`: "saved", or why not.
std::string SaveNewRecords(const std::string& path) {
    CProfile profile;
    profile.m_bAutoSave = false;
    test::Fill(profile, kNewRecords);
    return profile.SaveAs(path) ? "saved" : profile.GetErrorText();
}

TEST_F(SaveFaults, ADirectoryThatCannotBeWrittenRefusesTheSave) {
    TempDir dir;
    SaveRecords(dir / "p.xml", kOldRecords);
    const std::string before = ReadBytes(dir / "p.xml");
    ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);

    const std::string result =
        test::RunAs(test::Identity::nobody, [&dir] { return SaveNewRecords(dir / "p.xml"); });
    EXPECT_NE(result.find(std::strerror(EACCES)), std::string::npos) << result;
    EXPECT_EQ(ReadBytes(dir / "p.xml"), before);
    EXPECT_EQ(test::FileNamesIn(dir), std::vector<std::string>{"p.xml"});
}

// A directory its saver may write but not list cannot be opened, so the
// rename cannot be flushed through it nor stale temporaries found in it; the
// save still goes through.
TEST_F(SaveFaults, ADirectoryThatCanBeWrittenButNotReadStillSaves) {
    TempDir dir;
    SaveRecords(dir / "p.xml", kOldRecords);
    if (geteuid() == 0) {  // root reads any directory: the save runs as another user
        ASSERT_EQ(chown(dir.path().c_str(), test::kNobody, test::kNobody), 0);
        ASSERT_EQ(chown((dir / "p.xml").c_str(), test::kNobody, test::kNobody), 0);
    }
    ASSERT_EQ(chmod(dir.path().c_str(), 0300), 0);

    EXPECT_EQ(test::RunAs(test::Identity::nobody, [&dir] { return SaveNewRecords(dir / "p.xml"); }),
              "saved");
    ASSERT_EQ(chmod(dir.path().c_str(), 0700), 0);
    EXPECT_NE(ReadBytes(dir / "p.xml").find("<c>nnn"), std::string::npos);
    EXPECT_EQ(test::FileNamesIn(dir), std::vector<std::string>{"p.xml"});
}

// Where no thread can be started, a save still writes every piece, and a
// store destroyed there ends as any other: its own save done, nothing thrown.
TEST_F(SaveFaults, NoThreadToBeHadStillSavesAndDestroysQuietly) {
    TempDir dir;
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
    const std::string result = test::RunAs(test::Identity::nobody, [&dir]() -> std::string {
        const rlimit none{0, 0};
        if (setrlimit(RLIMIT_NPROC, &none) != 0) return "cannot limit the processes";
        try {
            std::thread([] {}).join();
            return "a thread started under the limit";
        } catch (const std::system_error&) {
        }
        if (SaveNewRecords(dir / "saved.xml") != "saved") return "Save failed";
        CProfile destroyed;
        destroyed.StartFile(dir / "destroyed.xml");
        test::Fill(destroyed, kNewRecords);
        return {};
    });
    EXPECT_EQ(result, "");
    for (const char* name : {"saved.xml", "destroyed.xml"}) {
        CProfile disk;
        disk.m_bAutoSave = false;
        ASSERT_TRUE(disk.LoadFile(dir / name));
        EXPECT_EQ(test::RecordsOf(disk), kNewRecords) << name;
    }
}

}  // namespace

}  // namespace zembrit
