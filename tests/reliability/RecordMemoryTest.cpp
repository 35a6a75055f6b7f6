// SPDX-License-Identifier: MIT
// A small file must not take a great deal of memory to load: the records of
// one section share its name, however long the name and however many the
// records. Each file loads in a process of its own, whose peak resident
// memory is held to a bound far below what one copy of the name per record
// would take.
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/wait.h>

#include "LoadProbeRun.h"
#include "TestSupport.h"

namespace zembrit {

using test::TempDir;

namespace {

#ifdef RELIABILITY_UNDER_ASAN
// The sanitizer's own bookkeeping of the document's nodes comes on top.
constexpr long kPeakBoundMiB = 600;
#else
constexpr long kPeakBoundMiB = 300;
#endif
// Keeps a store that copies the name into every record from taking the machine's memory.
constexpr LoadProbeLimits kLimits{.seconds = 120, .memoryMiB = 2048};

struct LongNameCase {
    const char* name;
    std::size_t sectionNameLength;
    const char* record;  // repeated to fill the section
    std::size_t records;
};

// Short records under a long name: a few megabytes of file, read by the
// document path (empty elements) and by the direct path (the writer's form).
const LongNameCase kCases[] = {
    {"thousand_byte_name_million_empty_elements", 1000, "<a/>", 1000000},
    {"ten_thousand_byte_name_empty_elements", 10000, "<a/>", 550000},
    {"thousand_byte_name_in_the_writers_form", 1000, "\t\t<a></a>\r\n", 500000},
};

void PrintTo(const LongNameCase& longName, std::ostream* out) { *out << longName.name; }

std::string Document(const LongNameCase& longName) {
    const std::string section(longName.sectionNameLength, 's');
    const std::string record = longName.record;
    std::string text = "<xml>\r\n\t<" + section + ">\r\n";
    text.reserve(text.size() + record.size() * longName.records + section.size() + 20);
    for (std::size_t i = 0; i < longName.records; ++i) text += record;
    return text + "\t</" + section + ">\r\n</xml>\r\n";
}

class RecordMemory : public ::testing::TestWithParam<LongNameCase> {};

TEST_P(RecordMemory, ALongSectionNameIsHeldOnceForAllItsRecords) {
    const LongNameCase& longName = GetParam();
    TempDir dir;
    const std::string file = dir / "long-name.xml";
    test::WriteBytes(file, Document(longName));

    const LoadProbeRun run = RunLoadProbe(file, kLimits);
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0)
        << "the load did not end normally: status " << run.status << "\n"
        << run.output;
    EXPECT_NE(run.output.find("result=loaded\nrecords=" + std::to_string(longName.records) +
                              "\nfirst=" + std::string(100, 's') + "|a|0\n"),
              std::string::npos)
        << run.output;
    EXPECT_LE(run.peakKiB / 1024, kPeakBoundMiB);
}

// A section of one record, as a profile of many small sections has, holds
// its record's position and key without tables of their own: a million such
// sections stay well under what a heap block for each would take.
TEST(SectionMemory, AMillionOneRecordSectionsTakeLittleBeyondTheirRecords) {
#ifdef RELIABILITY_UNDER_ASAN
    GTEST_SKIP() << "the sanitizer's own bookkeeping of every block comes on top";
#endif
    TempDir dir;
    const std::string file = dir / "sections.xml";
    std::string text = "<xml>\r\n";
    for (int i = 0; i < 1000000; ++i) {
        const std::string n = std::to_string(i);
        text += "\t<s" + n + ">\r\n\t\t<k>" + n + "</k>\r\n\t</s" + n + ">\r\n";
    }
    test::WriteBytes(file, text + "</xml>\r\n");

    const LoadProbeRun run = RunLoadProbe(file, kLimits);
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;
    EXPECT_NE(run.output.find("result=loaded\nrecords=1000000\n"), std::string::npos) << run.output;
    EXPECT_LE(run.peakKiB / 1024, 280);
}

INSTANTIATE_TEST_SUITE_P(Files, RecordMemory, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

// The heap in use, large blocks of their own mapping included.
std::size_t HeapInUse() {
    const struct mallinfo2 heap = mallinfo2();
    return heap.uordblks + heap.hblkhd;
}

// A store that is written to again and again between saves holds what it
// needs to merge those edits for each pair it writes, not for each write.
TEST(JournalMemory, WritingTheSamePairsAgainAddsNoMemory) {
#ifdef RELIABILITY_UNDER_ASAN
    GTEST_SKIP() << "the sanitizer's allocator keeps no count of the heap in use";
#endif
    constexpr std::size_t kWrites = 1'000'000;
    constexpr std::size_t kBound = std::size_t{16} << 20;
    for (const std::size_t pairs : {1, 2, 100}) {
        SCOPED_TRACE(std::to_string(pairs) + " pairs");
        CProfile store;
        store.m_bAutoSave = false;
        const std::size_t before = HeapInUse();
        for (std::size_t i = 0; i < kWrites; ++i) {
            store.WriteString("Section", "key" + std::to_string(i % pairs), std::to_string(i));
        }
        const std::size_t added = HeapInUse() - before;
        EXPECT_LT(added, kBound);
        RecordProperty("bytes_added_" + std::to_string(pairs), std::to_string(added));
    }
}

}  // namespace

}  // namespace zembrit
