// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "TestSupport.h"

namespace zembrit {

using test::Record;
using test::RecordsOf;

namespace {

// Stores that never touch the disk.
struct MemoryProfile : CProfile {
    // A new CProfile starts with automatic saving on, so it is turned off before the first edit
    // can be made. SaveAs and Load still work when a test calls them.
    MemoryProfile() { m_bAutoSave = false; }
};

TEST(Store, NewStoreIsEmpty) {
    CProfile profile;
    EXPECT_EQ(profile.GetCount(), 0u);
    EXPECT_EQ(profile.GetFile(), "");
    EXPECT_TRUE(profile.m_bAutoSave);
    // An index past the end must throw, and in an empty store even 0 is past the end.
    EXPECT_THROW(profile.GetItem(0), std::out_of_range);
}

TEST(Store, WriteStringUpdatesFirstMatchIgnoringAsciiCaseAndKeepsItsNames) {
    MemoryProfile profile;
    test::Fill(
        profile,
        {{"General", "Seagull", "a"}, {"Other", "Seagull", "b"}, {"general", "SEAGULL", "c"}});
    // Two records match without regard to case, but only the first gets the new value. It keeps
    // the spelling General/Seagull instead of taking that of the call, and the later duplicate
    // stays as it was.
    EXPECT_TRUE(profile.WriteString("GENERAL", "seagull", "new"));
    EXPECT_EQ(RecordsOf(profile), (std::vector<Record>{{"General", "Seagull", "new"},
                                                       {"Other", "Seagull", "b"},
                                                       {"general", "SEAGULL", "c"}}));
}

TEST(Store, WriteStringAppendsMissingPairAtTheVeryEnd) {
    MemoryProfile profile;
    test::Fill(profile, {{"A", "k", "1"}, {"B", "k", "2"}});
    // Section A already exists, yet its new record goes behind that of B: the store keeps the
    // order of insertion and does not group sections.
    EXPECT_TRUE(profile.WriteString("A", "other", "3"));
    EXPECT_TRUE(profile.WriteString("C", "k", "4"));
    EXPECT_EQ(RecordsOf(profile),
              (std::vector<Record>{
                  {"A", "k", "1"}, {"B", "k", "2"}, {"A", "other", "3"}, {"C", "k", "4"}}));
}

TEST(Store, NamesDifferingBeyondAsciiCaseAreDifferent) {
    MemoryProfile profile;
    profile.AddItem("\xC3\xA9t\xC3\xA9", "key", "lower");      // été
    // Only A to Z are folded. The lower-case name has the byte A9 where this one has 89, so no
    // record matches and a second is added.
    profile.WriteString("\xC3\x89T\xC3\x89", "key", "upper");  // ÉTÉ: another name
    // Names are not trimmed: "k " and "k" are two keys, which brings the count to four.
    profile.WriteString("S", "k ", "trailing blank");
    profile.WriteString("S", "k", "plain");
    EXPECT_EQ(profile.GetCount(), 4u);
    EXPECT_EQ(profile.GetString("S", "k "), "trailing blank");
    ASSERT_NE(profile.Find("s", "K"), nullptr);
    EXPECT_EQ(profile.Find("s", "K")->GetValue(), "plain");
    EXPECT_EQ(profile.Find("S", "missing"), nullptr);
}

TEST(Store, DeleteSectionRemovesEveryRecordOfItWhereverItStands) {
    MemoryProfile profile;
    test::Fill(profile, {{"General", "a", "1"},
                         {"Window", "x", "2"},
                         {"GENERAL", "b", "3"},
                         {"Window", "y", "4"},
                         {"general", "c", "5"}});
    profile.DeleteSection("General");
    EXPECT_EQ(RecordsOf(profile),
              (std::vector<Record>{{"Window", "x", "2"}, {"Window", "y", "4"}}));
    profile.DeleteSection("Absent");
    EXPECT_EQ(profile.GetCount(), 2u);
    // With every old General record gone, the section is new again and takes the spelling of this
    // call. Index 2 follows the two Window records.
    profile.WriteString("general", "Seagull", "tastes like chicken");
    EXPECT_EQ(profile.GetItem(2).GetSection(), "general");
}

TEST(Store, DeleteKeyRemovesEveryRecordOfThePairOnly) {
    MemoryProfile profile;
    test::Fill(profile, {{"S", "k", "1"}, {"S", "other", "2"}, {"s", "K", "3"}, {"T", "k", "4"}});
    // Removes both S/k and s/K, so the second call finds nothing and returns false.
    EXPECT_TRUE(profile.DeleteKey("S", "k"));
    EXPECT_FALSE(profile.DeleteKey("S", "k"));
    EXPECT_EQ(RecordsOf(profile), (std::vector<Record>{{"S", "other", "2"}, {"T", "k", "4"}}));
}

// Checked at compile time: a const store must offer iterators that can be compared, subtracted and
// moved by any distance.
static_assert(std::ranges::random_access_range<const CProfile>);

TEST(Store, RecordsWalkInStoreOrderAndErasingTellsHowManyWent) {
    MemoryProfile profile;
    test::Fill(profile, {{"General", "a", "1"},
                         {"Window", "x", "2"},
                         {"GENERAL", "b", "3"},
                         {"S", "k", "4"},
                         {"s", "K", "5"}});
    // Takes a record out of the middle, so the walk below has to step over the gap: 1, 3, 4, 5.
    profile.DeleteKey("Window", "x");
    std::vector<std::string> values;
    for (const CProfileItem& item : profile) values.push_back(item.GetValue());
    EXPECT_EQ(values, (std::vector<std::string>{"1", "3", "4", "5"}));
    // The predicate compares exact text, unlike the store's own lookups, so the record spelled s
    // is not counted.
    EXPECT_EQ(std::ranges::count_if(
                  profile, [](const CProfileItem& item) { return item.GetSection() == "S"; }),
              1);
    EXPECT_EQ(profile.EraseSection("general"), 2u);
    EXPECT_EQ(profile.EraseSection("general"), 0u);
    EXPECT_EQ(profile.EraseKey("S", "k"), 2u);
    EXPECT_EQ(profile.begin(), profile.end());
}

// Reading never moves a record: what Find gave stays valid through const
// calls, GetItem over a store with holes among them.
TEST(Store, ARecordFromFindStaysWhereItIsThroughConstCalls) {
    CProfile profile;
    profile.m_bAutoSave = false;
    for (int i = 0; i < 8; ++i) {
        profile.AddItem("S", "k" + std::to_string(i), "v" + std::to_string(i));
    }
    // Leaves holes at the front and in the middle. Six of the eight records remain, and k7 becomes
    // index 5.
    profile.DeleteKey("S", "k0");
    profile.DeleteKey("S", "k2");
    const CProfileItem* found = profile.Find("S", "k7");
    ASSERT_NE(found, nullptr);
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < profile.GetCount(); ++i) {
        // An index counts only the records that are left, so 0 is k1 and 1 is k3.
        keys.push_back(profile.GetItem(i).GetKey());
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"k1", "k3", "k4", "k5", "k6", "k7"}));
    EXPECT_EQ(found, profile.Find("S", "k7"));
    EXPECT_EQ(found->GetValue(), "v7");
    // Compares addresses: GetItem must give the very record that Find gave, not an equal copy.
    EXPECT_EQ(&profile.GetItem(5), found);
    // The pointer from Find is not used from here on, because the promise covers const calls only.
    profile.AddItem("S", "k8", "v8");
    EXPECT_EQ(profile.GetItem(6).GetKey(), "k8");
    // Removes index 1, so k4 moves up from 2 to 1; positions must be worked out anew after each
    // removal.
    profile.DeleteKey("S", "k3");
    EXPECT_EQ(profile.GetItem(1).GetKey(), "k4");
}

TEST(Store, GetIntAcceptsOnlyADecimalIntegerInRange) {
    // The fallback passed below is -1, so that value marks a refused text. A reader that merely
    // skipped the plus would also give -1 for "+-1", but -5 for "+-5", which is why both are here.
    // The lowest int is written as a subtraction because 2147483648 does not fit an int literal.
    const std::vector<std::pair<std::string, int>> cases = {
        {"42", 42},
        {"  -7\t", -7},
        {"+5", 5},
        {"", -1},
        {"   ", -1},
        {"12abc", -1},
        {"0x10", -1},
        {"1 2", -1},
        {"2147483647", 2147483647},
        {"2147483648", -1},
        {"-2147483648", -2147483647 - 1},
        {"+-1", -1},
        {"+-5", -1},
        {"3.0", -1},
    };
    for (const auto& [text, expected] : cases) {
        MemoryProfile profile;
        profile.WriteString("S", "n", text);
        EXPECT_EQ(profile.GetInt("S", "n", -1), expected) << '"' << text << '"';
    }
    MemoryProfile profile;
    EXPECT_EQ(profile.GetInt("S", "missing", 9), 9);
    profile.WriteInt("S", "n", -12);
    EXPECT_EQ(profile.GetString("S", "n"), "-12");
}

TEST(Store, SectionAndKeyNamesAreDistinctInFirstOccurrenceSpelling) {
    MemoryProfile profile;
    test::Fill(profile, {{"General", "a", ""},
                         {"", "lost", ""},
                         {"Window", "x", ""},
                         {"GENERAL", "A", ""},
                         {"general", "b", ""}});
    // The record with an empty section name is left out, and the later spellings of General add
    // nothing.
    EXPECT_EQ(profile.GetSectionNames(), (std::vector<std::string>{"General", "Window"}));
    // A and a are one key, listed as first spelled, so three records give two names.
    EXPECT_EQ(profile.GetKeyNames("gEnErAl"), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(profile.GetKeyNames("none").empty());
}

// The reference the store must agree with: the plain linear scans over an
// ordered list that define the store's behaviour.
class ReferenceStore {
  public:
    // Adds 32 to the bytes A to Z, so 65 becomes 97, and leaves all others alone, whatever the
    // locale. The lambda takes its text by value, so the arguments are not changed.
    static bool Same(const std::string& a, const std::string& b) {
        auto lower = [](std::string s) {
            for (char& c : s) {
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
            }
            return s;
        };
        return lower(a) == lower(b);
    }
    // Stops at the first match and changes only its value; without a match the record goes to the
    // end. Later duplicates are left alone, just as the store must leave them.
    void Write(const std::string& s, const std::string& k, const std::string& v) {
        for (auto& [rs, rk, rv] : records) {
            if (Same(rs, s) && Same(rk, k)) {
                rv = v;
                return;
            }
        }
        records.emplace_back(s, k, v);
    }
    void DeleteSection(const std::string& s) {
        std::erase_if(records, [&](const Record& r) { return Same(std::get<0>(r), s); });
    }
    bool DeleteKey(const std::string& s, const std::string& k) {
        return std::erase_if(records, [&](const Record& r) {
                   return Same(std::get<0>(r), s) && Same(std::get<1>(r), k);
               }) > 0;
    }
    std::vector<Record> records;
};

TEST(Store, RandomEditsAgreeWithTheLinearReference) {
    // A fixed seed gives the same edits on every run, so a failure can be repeated.
    std::mt19937 random(20261222);
    const std::vector<std::string> sections = {"General", "GENERAL", "Window", "window", "X", ""};
    const std::vector<std::string> keys = {"a", "A", "b", "Key", "KEY"};
    auto pick = [&](const std::vector<std::string>& from) { return from[random() % from.size()]; };
    for (int round = 0; round < 20; ++round) {
        MemoryProfile profile;
        ReferenceStore reference;
        for (int step = 0; step < 400; ++step) {
            // The step number serves as the value, so a wrong record shows which step wrote it.
            const std::string s = pick(sections), k = pick(keys), v = std::to_string(step);
            // Half the draws, 3 to 5, write, and each other kind of edit gets one in six. Enough
            // records thus build up between the section deletions.
            switch (random() % 6) {
                case 0:
                    profile.DeleteSection(s);
                    reference.DeleteSection(s);
                    break;
                case 1:
                    EXPECT_EQ(profile.DeleteKey(s, k), reference.DeleteKey(s, k));
                    break;
                case 2:
                    profile.AddItem(s, k, v);
                    // AddItem appends even when the pair exists. Such duplicates are what makes
                    // the choice of the first match matter.
                    reference.records.emplace_back(s, k, v);
                    break;
                default:
                    profile.WriteString(s, k, v);
                    reference.Write(s, k, v);
            }
            // The whole order is compared at steps 0, 37, 74 and so on up to 370, and once more
            // after the round; the lookups below run after every step.
            if (step % 37 == 0) {
                ASSERT_EQ(RecordsOf(profile), reference.records) << step;
            }
            // The expected value is found by a fresh scan for the first match, since a record's
            // own value may belong to a later duplicate.
            for (const auto& [rs, rk, rv] : reference.records) {
                std::string expected;
                for (const auto& [fs, fk, fv] : reference.records) {
                    if (ReferenceStore::Same(fs, rs) && ReferenceStore::Same(fk, rk)) {
                        expected = fv;
                        break;
                    }
                }
                ASSERT_EQ(profile.GetString(rs, rk, "?"), expected);
            }
        }
        EXPECT_EQ(RecordsOf(profile), reference.records);
    }
}

// Thousands of records, so that appends, removals and the closing up of holes
// cross the boundaries where the store's storage grows.
TEST(Store, LargeStoreKeepsOrderAndLookupsThroughDeletionsAndRegrowth) {
    MemoryProfile profile;
    std::vector<Record> expected;
    // Appending to the expected list is right only because every key number is new, so WriteString
    // finds no record to update.
    auto write = [&](const std::string& s, const std::string& k, const std::string& v) {
        profile.WriteString(s, k, v);
        expected.emplace_back(s, k, v);
    };
    for (int n = 0; n < 6000; ++n) {
        write("S" + std::to_string(n % 60), "k" + std::to_string(n), std::to_string(n));
    }
    // Sections 0 and 1 of every three are deleted, the first of them under a lower-case name. Of
    // 60 sections with 100 records each, 20 remain, which leaves 2,000 records.
    for (int section = 0; section < 60; section += 3) {
        profile.DeleteSection("s" + std::to_string(section));
        profile.DeleteSection("S" + std::to_string(section + 1));
    }
    // Each value is still the number n here, so n % 60 gives the section. It has to run before the
    // next loop, whose value "new" would make stoi throw.
    std::erase_if(expected,
                  [](const Record& r) { return std::stoi(std::get<2>(r)) % 60 % 3 != 2; });
    for (int n = 6000; n < 9000; ++n) {
        // Sections S0 to S6 get the new records: S2 and S5 still exist and grow, while the other
        // five start again after their deletion.
        write("S" + std::to_string(n % 7), "k" + std::to_string(n), "new");
    }
    ASSERT_EQ(RecordsOf(profile), expected);
    for (const auto& [s, k, v] : expected) ASSERT_EQ(profile.GetString(s, k, "?"), v) << s << k;
    // S0 exists again by now, but its old key must not come back with it.
    EXPECT_EQ(profile.GetString("S0", "k0", "gone"), "gone");
}

// Records written to two sections in turn, under long names: one copy of
// each name, not one per record (2,000 records of 10,000 bytes each).
TEST(Store, RecordsWrittenToASectionShareItsName) {
    MemoryProfile profile;
    const std::string first(10000, 'a');
    const std::string second(10000, 'b');
    // The bytes that malloc has handed out and not yet got back. Both names are made before this
    // point, so they are not counted.
    const std::size_t before = mallinfo2().uordblks;
    for (int i = 0; i < 1000; ++i) {
        profile.WriteString(first, "k" + std::to_string(i), "");
        // Taking turns means that the record just before has the other name, so sharing only with
        // the neighbour would not be enough.
        profile.WriteString(second, "k" + std::to_string(i), "");
    }
    // One name per record would take about 20 MB. Two copies take 20 KB, which leaves nearly all
    // of the 1 MiB for the 2,000 records.
    EXPECT_LT(mallinfo2().uordblks - before, std::size_t{1} << 20);
    EXPECT_EQ(profile.GetItem(1998).GetSection(), first);
    EXPECT_EQ(profile.GetItem(1999).GetSection(), second);
}

// The records of a section share its name; a copy of one holds its own.
TEST(Store, ACopiedRecordKeepsItsTextsWhenTheStoreLetsGoOfItsRecords) {
    MemoryProfile profile;
    test::Fill(profile, {{"Section", "a", "1"}, {"Section", "b", "2"}});
    const CProfileItem copied = profile.GetItem(1);
    // Made first and assigned afterwards, so that copy assignment is tested as well as copy
    // construction.
    CProfileItem assigned;
    assigned = profile.GetItem(0);
    profile.DeleteSection("Section");
    // Writes to the same section again after the deletion, so a copy still pointing at the old
    // storage could show changed text.
    profile.WriteString("Section", "c", "3");
    profile.RemoveAll();
    EXPECT_EQ(Record(copied.GetSection(), copied.GetKey(), copied.GetValue()),
              Record("Section", "b", "2"));
    EXPECT_EQ(Record(assigned.GetSection(), assigned.GetKey(), assigned.GetValue()),
              Record("Section", "a", "1"));
}

TEST(Store, RemoveAllEmptiesTheStore) {
    MemoryProfile profile;
    test::Fill(profile, {{"S", "k", "v"}, {"T", "k", "v"}});
    // Leaves a gap before RemoveAll, which must forget the gap as well as the records: the next
    // write has to be the only record.
    profile.DeleteSection("S");
    profile.RemoveAll();
    EXPECT_EQ(profile.GetCount(), 0u);
    EXPECT_EQ(profile.GetString("T", "k", "none"), "none");
    profile.WriteString("T", "k", "again");
    EXPECT_EQ(RecordsOf(profile), (std::vector<Record>{{"T", "k", "again"}}));
}

}  // namespace

// A loaded section's key table is sized for exactly its keys, so lookups wrap
// around its end and removals shift entries back across it.
TEST(Store, LoadedSectionsKeepLookupsThroughRemovalsAndGrowth) {
    const ComScope com;
    test::TempDir dir;
    std::mt19937 random(20261222);
    for (const int keyCount : {1, 3, 5, 7, 97, 100, 301}) {
        const std::string path = dir / ("keys" + std::to_string(keyCount) + ".xml");
        {
            MemoryProfile written;
            for (int k = 0; k < keyCount; ++k) {
                written.WriteString("Section", "Key" + std::to_string(k), std::to_string(k));
            }
            // Saving and loading again is the point: a table filled by single writes would not be
            // sized for exactly its keys.
            ASSERT_TRUE(written.SaveAs(path));
        }
        MemoryProfile profile;
        ASSERT_TRUE(profile.Load(path));
        // The numbers 0 to keyCount - 1 in shuffled order, so each key is removed once and the
        // gaps open in no regular pattern.
        std::vector<int> order(keyCount);
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), random);
        std::vector<bool> present(keyCount, true);
        for (const int removed : order) {
            ASSERT_TRUE(profile.DeleteKey("SECTION", "key" + std::to_string(removed)));
            present[removed] = false;
            // Looks up every key, not just the removed one, because a badly shifted entry would
            // show as some other key going missing.
            for (int k = 0; k < keyCount; ++k) {
                ASSERT_EQ(profile.GetString("Section", "Key" + std::to_string(k), "gone"),
                          present[k] ? std::to_string(k) : "gone")
                    << keyCount << " keys, " << k << " after removing " << removed;
            }
            // Mixes insertions with the removals: with 7 keys, removing 0, 2, 4 and 6 adds four
            // new ones. Their names start with New, so they cannot stand in for a removed key.
            if (removed % 2 == 0) {
                profile.WriteString("Section", "New" + std::to_string(removed), "new");
                ASSERT_EQ(profile.GetString("section", "new" + std::to_string(removed)), "new");
            }
        }
    }
}

}  // namespace zembrit
