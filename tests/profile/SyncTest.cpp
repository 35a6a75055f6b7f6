// SPDX-License-Identifier: MIT
// Stores of one file in several processes (two stores here stand for them):
// merging saves and reloads.

#include <gtest/gtest.h>

#include <functional>

#include "TestSupport.h"

namespace zembrit {

namespace {

using Edit = std::function<void(CProfile&)>;

// Each test starts from a file holding these four records, opens stores on it, edits them and
// checks what the file or a store holds afterwards. The parameterised test runs pairs of edits in
// both merge orders and compares the file with one written by a single store that made the same
// edits in turn. The others cover whole-store saves, reads that fail, a file that is gone and the
// changes a reload tells. Stores have autosave off except where the save on destruction is itself
// tested. S/k stands here twice, with a record of T in between, so edits also meet a repeated
// pair.
const std::vector<test::Record> kBase = {
    {"S", "k", "old"}, {"S", "other", "1"}, {"T", "t", "2"}, {"S", "k", "twin"}};

// The records a file holds, as a fresh store loads them.
std::vector<test::Record> RecordsOnDisk(const std::string& path) {
    CProfile disk;
    // With autosave left on, this store could write to the file under test when it is destroyed.
    disk.m_bAutoSave = false;
    // ASSERT_TRUE returns without a value, so it cannot be used in a function that returns
    // records; the same holds for Open().
    EXPECT_TRUE(disk.LoadFile(path));
    return test::RecordsOf(disk);
}

class SyncTest : public ::testing::Test {
  protected:
    SyncTest() {
        CProfile base;
        base.m_bAutoSave = false;
        base.StartFile(path);
        test::Fill(base, kBase);
        EXPECT_TRUE(base.Save());
    }

    // A store of the file, as another program would open it.
    std::unique_ptr<CProfile> Open() const {
        auto store = std::make_unique<CProfile>();
        store->m_bAutoSave = false;
        EXPECT_TRUE(store->Load(path));
        return store;
    }

    // The order of declaration matters: path is built from dir, and com, being first, is destroyed
    // last. A store local to a test body goes before any of these, so its save on destruction
    // still finds the directory.
    ComScope com;
    test::TempDir dir;
    std::string path = dir / "p.xml";
};

// The first edit goes to one store and the second to the other, whichever merges first. The name
// becomes part of a test name, so it must be unique and made of letters, digits and underscores.
struct EditPair {
    const char* name;
    Edit first;
    Edit second;
};

// No case states its result, since the test derives it by making the same calls on one store. The
// order can matter: RemoveAllThenWrite leaves only T/u=3 when the first store merges first, and no
// records when it merges last.
const EditPair kPairs[] = {
    {"DeleteSectionThenWriteIntoIt", [](CProfile& p) { p.DeleteSection("s"); },
     [](CProfile& p) { p.WriteString("S", "new", "v"); }},
    {"WriteIntoASectionThenDeleteIt", [](CProfile& p) { p.WriteString("S", "new", "v"); },
     [](CProfile& p) { p.DeleteSection("S"); }},
    {"BothWriteOnePair", [](CProfile& p) { p.WriteString("S", "K", "first"); },
     [](CProfile& p) { p.WriteString("s", "k", "second"); }},
    {"WriteThenDeleteTheKey", [](CProfile& p) { p.WriteString("S", "k", "first"); },
     [](CProfile& p) { p.DeleteKey("S", "k"); }},
    {"DeleteTheKeyThenWriteIt", [](CProfile& p) { p.DeleteKey("S", "k"); },
     [](CProfile& p) { p.WriteString("S", "k", "again"); }},
    {"BothAdd", [](CProfile& p) { p.AddItem("S", "k", "x"); },
     [](CProfile& p) { p.AddItem("S", "k", "y"); }},
    {"OtherPairs",
     [](CProfile& p) {
         p.WriteString("S", "other", "changed");
         p.WriteString("New", "a", "1");
     },
     [](CProfile& p) { p.WriteString("T", "t", "changed"); }},
    {"RemoveAllThenWrite", [](CProfile& p) { p.RemoveAll(); },
     [](CProfile& p) { p.WriteString("T", "u", "3"); }},
    {"EditsThenRemoveAllThenWrite",
     [](CProfile& p) {
         // The write before RemoveAll must leave no trace and the record added after it must stay,
         // so in both merge orders only Fresh/f=kept is left.
         p.WriteString("S", "k", "lost");
         p.RemoveAll();
         p.AddItem("Fresh", "f", "kept");
     },
     [](CProfile& p) { p.DeleteSection("T"); }},
    {"BothDeleteTheSection", [](CProfile& p) { p.DeleteSection("S"); },
     [](CProfile& p) { p.DeleteSection("S"); }},
    // A pair written again, around other edits and in another spelling.
    {"WritesAgainAroundOtherEdits",
     [](CProfile& p) {
         // Writes of one pair are split by an AddItem of that pair and by edits of others. However
         // a store keeps repeated writes, merging them must give the file that these seven calls
         // give in turn.
         p.WriteString("S", "k", "1");
         p.AddItem("S", "k", "x");
         p.WriteString("S", "new", "a");
         p.WriteString("S", "k", "2");
         p.WriteString("New", "n", "1");
         p.WriteString("s", "K", "3");
         p.WriteString("New", "n", "2");
     },
     [](CProfile& p) { p.WriteString("S", "new", "b"); }},
    {"WritesAgainAroundDeletions",
     [](CProfile& p) {
         // S/k=2 goes with the section, while S/k=4 comes after the deletion and must stay;
         // folding the 4 into the earlier write would lose it. T/t is written on both sides of a
         // deletion that does not concern it and ends as 5.
         p.WriteString("S", "k", "1");
         p.DeleteKey("S", "k");
         p.WriteString("S", "k", "2");
         p.WriteString("T", "t", "3");
         p.DeleteSection("s");
         p.WriteString("S", "k", "4");
         p.WriteString("T", "t", "5");
     },
     [](CProfile& p) { p.AddItem("S", "k", "y"); }},
};

class InterleavedEdits : public SyncTest,
                         public ::testing::WithParamInterface<std::tuple<EditPair, bool>> {};

// Both stores read the file before either merges; the result is what making
// the two edits in the order of their merges gives.
TEST_P(InterleavedEdits, GiveWhatTheEditsInLockOrderGive) {
    const auto& [pair, secondMergesFirst] = GetParam();
    // Taken from the file and not from kBase, because the writer groups records by section:
    // S/k=twin, last in kBase, comes before T/t here. It has to be read before either store
    // merges.
    const std::vector<test::Record> base = RecordsOnDisk(path);
    const std::unique_ptr<CProfile> one = Open();
    const std::unique_ptr<CProfile> two = Open();
    pair.first(*one);
    pair.second(*two);
    // The flag changes only who merges first, not who holds which edit. For BothWriteOnePair,
    // false leaves "second" in the file and true leaves "first".
    CProfile* earlier = secondMergesFirst ? two.get() : one.get();
    CProfile* later = secondMergesFirst ? one.get() : two.get();
    const Edit& earlierEdit = secondMergesFirst ? pair.second : pair.first;
    const Edit& laterEdit = secondMergesFirst ? pair.first : pair.second;

    ASSERT_TRUE(earlier->Sync()) << earlier->GetErrorText();
    // This store loaded the file before the merge above changed it, so it has to bring its edit
    // into records it has not seen.
    ASSERT_TRUE(later->Sync()) << later->GetErrorText();

    CProfile expected;
    expected.m_bAutoSave = false;
    expected.StartFile(dir / "expected.xml");
    test::Fill(expected, base);
    earlierEdit(expected);
    laterEdit(expected);
    ASSERT_TRUE(expected.Save());
    // Comparing bytes also checks the order of records, the spelling of names and the layout,
    // which comparing values alone would miss.
    EXPECT_EQ(test::ReadBytes(path), test::ReadBytes(expected.GetFile()));
}

INSTANTIATE_TEST_SUITE_P(Sync, InterleavedEdits,
                         ::testing::Combine(::testing::ValuesIn(kPairs), ::testing::Bool()),
                         [](const auto& test) {
                             // Gives names such as BothAdd and BothAdd_SecondMergesFirst; the
                             // suffix keeps the two runs of a pair apart, as GoogleTest needs
                             // unique names.
                             return std::string(std::get<0>(test.param).name) +
                                    (std::get<1>(test.param) ? "_SecondMergesFirst" : "");
                         });

TEST_F(SyncTest, SaveMergesOnlyWhenAskedAndOtherwiseWritesTheWholeStoreWithNothingBeside) {
    // Whole-store saves go first: the lock file of a merging save stays in the directory and would
    // spoil the listing expected of them.
    for (const bool merge : {false, true}) {
        SCOPED_TRACE(merge ? "merging" : "whole-store saves");
        {
            CProfile reset;
            reset.m_bAutoSave = false;
            reset.StartFile(path);
            test::Fill(reset, kBase);
            ASSERT_TRUE(reset.Save());
        }
        {
            const std::unique_ptr<CProfile> one = Open();
            CProfile two;  // saves itself on destruction
            two.m_bMergeOnSave = merge;
            ASSERT_TRUE(two.Load(path));
            one->m_bMergeOnSave = merge;
            one->WriteString("One", "a", "1");
            two.WriteString("Two", "b", "2");
            // Both stores have loaded by now, and `two` saves only at the end of this block, from
            // records read before One/a was written.
            ASSERT_TRUE(one->Save());
        }
        CProfile disk;
        disk.m_bAutoSave = false;
        ASSERT_TRUE(disk.LoadFile(path));
        EXPECT_EQ(disk.GetString("Two", "b"), "2");
        // A whole-store save by `two` replaces the file and drops One/a, while a merging one keeps
        // it, so `merge` is also the expected answer.
        EXPECT_EQ(disk.Find("One", "a") != nullptr, merge);
        const std::vector<std::string> beside =
            merge ? std::vector<std::string>{"p.xml", "p.xml.lock"}
                  : std::vector<std::string>{"p.xml"};
        EXPECT_EQ(test::FileNamesIn(dir), beside);
    }
}

TEST_F(SyncTest, AHandBrokenFileIsLeftByteForByteAndTheStoreAsItWas) {
    std::unique_ptr<CProfile> store = Open();
    store->WriteString("S", "k", "mine");
    const std::vector<test::Record> before = test::RecordsOf(*store);
    // XML names are case-sensitive, so </K> does not close <k>; the mismatch is on the third line,
    // which the error text must name.
    const std::string broken = "<xml>\r\n\t<S>\r\n\t\t<k>v</K>\r\n\t</S>\r\n</xml>\r\n";
    test::WriteBytes(path, broken);
    {
        // Takes over the message box handler for this block, to show that a failed Sync reports
        // through its result and error text alone.
        const test::BoxRecorder boxes;
        EXPECT_FALSE(store->Sync());
        EXPECT_TRUE(boxes.boxes.empty());
    }
    EXPECT_NE(store->GetErrorText().find("line 3"), std::string::npos) << store->GetErrorText();
    EXPECT_EQ(test::ReadBytes(path), broken);
    EXPECT_EQ(test::RecordsOf(*store), before);
}

// A file caught half-written by an editor fails to read again, but the store
// was loaded: it keeps its records, its unsaved edits and its save on
// destruction, and the file it failed on is kept as NAME.bad by a whole-store save.
TEST_F(SyncTest, AFailedReadAgainKeepsTheStoreAndItsRightToSave) {
    const std::string halfWritten = "<xml>\r\n\t<Editor>\r\n\t\t<e>do";
    const std::vector<std::pair<const char*, std::function<bool(CProfile&)>>> reads = {
        {"Reload", [](CProfile& p) { return p.Reload(nullptr); }},
        {"Sync", [](CProfile& p) { return p.Sync(); }},
    };
    for (const auto& [name, read] : reads) {
        for (const bool merge : {false, true}) {
            SCOPED_TRACE(std::string(name) + (merge ? ", merging" : ", whole-store saves"));
            // A copy left by an earlier round would let the check of NAME.bad pass without a new
            // one being made.
            std::filesystem::remove(path + ".bad");
            {
                CProfile reset;
                reset.m_bAutoSave = false;
                reset.StartFile(path);
                test::Fill(reset, kBase);
                ASSERT_TRUE(reset.Save());
            }
            {
                CProfile store;  // saves itself on destruction
                store.m_bMergeOnSave = merge;
                ASSERT_TRUE(store.Load(path));
                store.WriteString("Mine", "m", "unsaved");
                const std::vector<test::Record> before = test::RecordsOf(store);
                // The file changes only after a good load, so the failure falls on the read again
                // and not on the first one.
                test::WriteBytes(path, halfWritten);
                ASSERT_FALSE(read(store));
                EXPECT_EQ(test::RecordsOf(store), before);
                // The editor is done by the time the program ends.
                if (merge) test::WriteBytes(path, "<xml><Editor><e>done</e></Editor></xml>");
            }
            CProfile disk;
            disk.m_bAutoSave = false;
            ASSERT_TRUE(disk.LoadFile(path));
            // This value was written by the destructor at the end of the block above, after the
            // failed read.
            EXPECT_EQ(disk.GetString("Mine", "m"), "unsaved");
            if (merge) {
                EXPECT_EQ(disk.GetString("Editor", "e"), "done");
            } else {
                EXPECT_EQ(test::ReadBytes(path + ".bad"), halfWritten);
            }
        }
    }
}

TEST_F(SyncTest, EditsAreMergedOnceEvenAfterAWholeStoreSave) {
    std::vector<test::Record> expected = RecordsOnDisk(path);
    const std::unique_ptr<CProfile> store = Open();
    store->AddItem("Added", "a", "1");
    ASSERT_TRUE(store->Save());
    // AddItem adds a record each time it is made, so an edit merged again after the save would
    // show as a second Added/a.
    ASSERT_TRUE(store->Sync());
    ASSERT_TRUE(store->Sync());
    expected.emplace_back("Added", "a", "1");
    EXPECT_EQ(RecordsOnDisk(path), expected);
}

TEST_F(SyncTest, AMissingFileIsCreated) {
    const std::unique_ptr<CProfile> store = Open();
    std::filesystem::remove(path);
    store->WriteString("S", "k", "mine");
    ASSERT_TRUE(store->Sync()) << store->GetErrorText();
    // The store had loaded all four base records, yet only its edit is written: the missing file
    // counts as empty, and records that were merely loaded do not come back.
    EXPECT_EQ(RecordsOnDisk(path), (std::vector<test::Record>{{"S", "k", "mine"}}));
}

TEST_F(SyncTest, ReloadReportsTheOthersChangesAndKeepsUnsavedEdits) {
    const std::unique_ptr<CProfile> store = Open();
    store->WriteString("Mine", "m", "unsaved");
    store->WriteString("T", "t", "mine");
    {
        const std::unique_ptr<CProfile> other = Open();
        other->WriteString("S", "other", "changed");
        other->WriteString("Theirs", "x", "new");
        other->DeleteKey("S", "k");
        other->WriteString("T", "t", "theirs");
        other->WriteString("T", "same", "as before");
        ASSERT_TRUE(other->Sync());
    }
    {
        const std::unique_ptr<CProfile> unchanged = Open();
        // The file already holds this value, so this merge must add nothing to what Reload tells.
        unchanged->WriteString("T", "same", "as before");
        ASSERT_TRUE(unchanged->Sync());
    }
    std::vector<ProfileChange> changes;
    ASSERT_TRUE(store->Reload(&changes)) << store->GetErrorText();
    using Kind = ProfileChange::Kind;
    // T/t is not told, because the store's own unsaved value covers the other's. Both S/k records
    // are gone but are told once, with the value of the first, and removals follow the pairs that
    // were set.
    EXPECT_EQ(changes, (std::vector<ProfileChange>{{Kind::set, "S", "other", "changed"},
                                                   {Kind::set, "T", "same", "as before"},
                                                   {Kind::set, "Theirs", "x", "new"},
                                                   {Kind::removed, "S", "k", "old"}}));
    EXPECT_EQ(store->GetString("Mine", "m"), "unsaved");
    EXPECT_EQ(store->GetString("T", "t"), "mine");
    ASSERT_TRUE(store->Reload(&changes));
    // The vector came in with four entries, so this also shows that Reload replaces its content.
    EXPECT_TRUE(changes.empty());
    ASSERT_TRUE(store->Sync());
    CProfile disk;
    disk.m_bAutoSave = false;
    ASSERT_TRUE(disk.LoadFile(path));
    EXPECT_EQ(disk.GetString("Mine", "m"), "unsaved");
    // This store merges last, so its T/t wins over "theirs" after two reloads.
    EXPECT_EQ(disk.GetString("T", "t"), "mine");
    EXPECT_EQ(disk.GetString("Theirs", "x"), "new");
}

}  // namespace

}  // namespace zembrit
