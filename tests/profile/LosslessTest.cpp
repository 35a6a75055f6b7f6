// SPDX-License-Identifier: MIT
// Saves that keep a file's layout: only the bytes of the records an edit
// touches change. A store of the same records, edited alike, is the oracle.

#include <gtest/gtest.h>

#include <functional>

#include "TestSupport.h"
#include "profile/DocumentEncoding.h"

namespace zembrit {

using namespace detail;

using test::Record;

namespace {

// The name becomes the first half of a parameterized test's name, so it must be unique in the
// table and hold only letters, digits and underscores. The bytes go into the file as they stand,
// so a document in Latin-1 or UTF-16 is held here in that encoding.
struct Document {
    const char* name;
    std::string bytes;
};

// Written by hand, each holds General with Name and Colour, and Window with Left.
const Document kDocuments[] = {
    {"Latin1DeclarationCommentsAttributes",
     "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
     "<!-- Settings of the demonstration -->\n"
     "<!-- edited by hand -->\n"
     "<settings version=\"2\" owner='me'>\n"
     "    <General>\n"
     "        <Name>Caf\xE9</Name>\n"
     "        <Colour>red</Colour>\n"
     "    </General>\n"
     "    <Window>\n"
     "        <Left>10</Left>\n"
     "    </Window>\n"
     "</settings>\n"},
    {"DocumentTypeWithEntities",
     "<!DOCTYPE xml [\n"
     "  <!ENTITY company \"Acme\">\n"
     "  <!-- ] inside a comment -->\n"
     "]>\n"
     "<xml>\n"
     "  <General>\n"
     "    <Name>&company; &amp; sons &#169;</Name>\n"
     "    <Colour>red</Colour>\n"
     "  </General>\n"
     "  <Window>\n"
     "    <Left>10</Left>\n"
     "  </Window>\n"
     "</xml>\n"},
    {"CommentsInAndAroundSectionsCrLfTabs",
     "<!-- top -->\r\n"
     "<xml>\r\n"
     "\t<!-- before General -->\r\n"
     "\t<General>\r\n"
     "\t\t<Name>x</Name>\r\n"
     "\t\t<!-- the colour -->\r\n"
     "\t\t<Colour>red</Colour>\r\n"
     "\t</General>\r\n"
     "\t<Window><Left>10</Left></Window>\r\n"
     "</xml>\r\n"
     "<!-- end -->\r\n"},
    {"AttributesInBothQuotesAndNamespaces",
     "<p:root xmlns:p=\"urn:p\" a='1>2' b=\"it's\">\n"
     "  <General id=\"g\" note='say \"hi\"'>\n"
     "    <Name lang='en' >x</Name>\n"
     "    <p:Top>1</p:Top>\n"
     "    <Colour  kind=\"plain\"\n"
     "             >red</Colour >\n"
     "  </General>\n"
     "  <Window>\n"
     "    <Left>10</Left>\n"
     "  </Window>\n"
     "</p:root>\n"},
    {"EveryNodeKind",
     "<xml>\n"
     "  <General>\n"
     "    <Name><![CDATA[a <b>]]></Name>\n"
     "    <Colour/>\n"
     "    <?tool run fast?>\n"
     "    <![CDATA[raw]]>\n"
     "    <Flat><a>1</a><b>2</b></Flat>\n"
     "  </General>\n"
     "  <Window>left of it<Left>10</Left>\n"
     "  </Window>\n"
     "</xml>\n"},
    {"SeveralRunsOfOneSection",
     "<xml>\n"
     " <General>\n"
     "  <Name>x</Name>\n"
     " </General>\n"
     " <Window>\n"
     "  <Left>10</Left>\n"
     " </Window>\n"
     " <general>\n"
     "  <Colour>red</Colour>\n"
     " </general>\n"
     "</xml>\n"},
    {"Utf16WithMark", ConvertText("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"
                                  "<xml>\n"
                                  "  <General>\n"
                                  "    <Name>\xE2\x82\xAC</Name>\n"
                                  "    <Colour>red</Colour>\n"
                                  "  </General>\n"
                                  "  <Window>\n"
                                  "    <Left>10</Left>\n"
                                  "  </Window>\n"
                                  "</xml>\n",
                                  "UTF-8", "UTF-16LE")
                          .value()},
};

// Which bytes an edit may change: one run in place, with no line end in
// either; text put in, none taken out; whole lines taken out, none put in.
enum class Change { inPlace, insert, removeLines };

// The edit runs once on the oracle and once on the store under test, so it must depend on nothing
// but the profile it is given. The change picks the check made on the bytes: an edit listed under
// the wrong kind fails even when the records come out right.
struct EditCase {
    const char* name;
    std::function<void(CProfile&)> edit;
    Change change;
};

// General with Colour, and Window, must exist in each entry of kDocuments, or an edit would change
// its kind: WriteString on a missing Colour would insert text instead of replacing it. The test of
// the writer's form applies the same edits, to an empty store as well, and does not look at the
// kind of change there.
const EditCase kEdits[] = {
    {"SetAnExistingPair", [](CProfile& p) { p.WriteString("General", "Colour", "blue & <green>"); },
     Change::inPlace},
    {"SetANewKeyInAnExistingSection", [](CProfile& p) { p.WriteString("General", "Size", "12"); },
     Change::insert},
    {"AddADuplicate", [](CProfile& p) { p.AddItem("General", "Colour", "second"); },
     Change::insert},
    {"AddANewSection", [](CProfile& p) { p.WriteString("Fonts", "Face", "Sans\nSerif"); },
     Change::insert},
    {"DeleteAKey", [](CProfile& p) { p.DeleteKey("General", "Colour"); }, Change::removeLines},
    {"DeleteASection", [](CProfile& p) { p.DeleteSection("Window"); }, Change::removeLines},
    {"DeleteARunSectionAndAll", [](CProfile& p) { p.DeleteSection("General"); },
     Change::removeLines},
};

// GoogleTest finds PrintTo through the namespace of the type, so a failing case is reported by its
// name and not as a dump of the object's bytes.
void PrintTo(const Document& document, std::ostream* out) { *out << document.name; }
void PrintTo(const EditCase& edit, std::ostream* out) { *out << edit.name; }

// Each line keeps its line end, so the lines joined give the text back, and CR LF stays distinct
// from LF. Empty text gives no lines: the loop is not entered, so size() - 1 below cannot wrap.
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        // Where no line end is left, find returns npos and the minimum falls back to the last
        // byte. For "a\nb" the first round ends at 2 and takes "a\n"; the second finds nothing,
        // ends at 3 and takes "b".
        const std::size_t end = std::min(text.find('\n', at), text.size() - 1) + 1;
        lines.push_back(text.substr(at, end - at));
        at = end;
    }
    return lines;
}

// The bytes of each that differ, with what both begin and end with left out.
std::pair<std::string, std::string> Difference(const std::string& before,
                                               const std::string& after) {
    // Both offsets count in the text before the edit; the end of the run in the other text is
    // shifted by the difference of the two sizes.
    const auto [begin, end] = test::DifferingRun(before, after);
    // For "ab" turned into "aXb" the run begins and ends at 1, so the first piece is empty and the
    // second has 1 - 1 + 3 - 2 = 1 byte, "X". Adding after.size() before taking before.size() away
    // keeps the unsigned sum from dipping below zero when text was removed.
    return {before.substr(begin, end - begin),
            after.substr(begin, end - begin + after.size() - before.size())};
}

// Expects both texts in an encoding where a line end is one byte and no other character contains
// that byte, which is why the caller passes them through Utf8Of first.
void ExpectOnlyTheEditedBytesChanged(const std::string& before, const std::string& after,
                                     Change change) {
    const auto [was, now] = Difference(before, after);
    switch (change) {
        case Change::inPlace:
            EXPECT_EQ(was.find('\n'), std::string::npos) << was;
            EXPECT_EQ(now.find('\n'), std::string::npos) << now;
            return;
        case Change::insert:
            // An empty piece on the old side means that the old text is the new one with a single
            // run cut out, so no byte was lost or rewritten.
            EXPECT_EQ(was, "") << now;
            return;
        case Change::removeLines: {
            // The lines left are the lines before, with some taken out.
            const std::vector<std::string> kept = LinesOf(after);
            const std::vector<std::string> all = LinesOf(before);
            // Counts how many of the kept lines have been met in order. With lines a, b, c before
            // and a, c after, it goes to 1 at a, stays at b and reaches 2 at c. Taking the
            // earliest match is enough, since it leaves the most lines for the rest. A line that
            // was altered or moved is not met, and the count stays short.
            std::size_t next = 0;
            for (const std::string& line : all) {
                if (next < kept.size() && kept[next] == line) ++next;
            }
            EXPECT_EQ(next, kept.size()) << after;
            // Without this, a save that left the file as it was would pass as a removal.
            EXPECT_LT(kept.size(), all.size());
        }
    }
}

// GoogleTest builds a new fixture for each pair of document and edit, so no case sees a file that
// another has written.
class LayoutKeepingSave : public ::testing::TestWithParam<std::tuple<Document, EditCase>> {
  protected:
    // Members are built in this order and destroyed in reverse, so this one outlives the recorder
    // and the directory. The profiles are locals of the test body and are gone before any of the
    // three.
    ComScope com;
    test::BoxRecorder boxes;
    test::TempDir dir;
};

// Reads the file back through a fresh store that does not ask to keep the layout, so the check
// does not lean on the state of the store that saved. A failed load is reported with EXPECT
// because ASSERT cannot be used in a function that returns a value; the caller's comparison still
// runs.
std::vector<Record> LoadRecords(const std::string& path) {
    CProfile store;
    store.m_bAutoSave = false;
    EXPECT_TRUE(store.LoadFile(path)) << store.GetErrorText();
    return test::RecordsOf(store);
}

// Makes differences comparable as text. In UTF-16LE a line end is the two bytes 0A 00, so
// splitting after 0A would push the zero byte into the next line, and a differing run could begin
// in the middle of a character.
std::string Utf8Of(const std::string& bytes) {
    std::string utf8;
    const std::optional<DocumentEncoding> encoding = DocumentEncoding::Of(bytes, utf8);
    // Bytes that are UTF-8 already, or whose encoding is not recognised, come back unchanged.
    return encoding && !encoding->IsUtf8() ? utf8 : bytes;
}

// Oracle and store read the same file, so the oracle has to load before the store saves over it.
// The oracle is edited in memory only and tells which records the file must hold afterwards; the
// bytes are then checked on their own.
TEST_P(LayoutKeepingSave, ChangesOnlyTheBytesOfTheRecordsEdited) {
    const auto& [document, edit] = GetParam();
    const std::string path = dir / "p.xml";
    test::WriteBytes(path, document.bytes);
    CProfile oracle;
    oracle.m_bAutoSave = false;
    ASSERT_TRUE(oracle.LoadFile(path));
    edit.edit(oracle);

    CProfile store;
    store.m_bAutoSave = false;
    // Set before the load here and in the other tests, so that it is in force when the file is
    // read as well as when it is saved.
    store.m_bKeepLayout = true;
    ASSERT_TRUE(store.LoadFile(path));
    edit.edit(store);
    ASSERT_TRUE(store.Save()) << store.GetErrorText();

    const std::string after = test::ReadBytes(path);
    // Both sides are put in one order first, because a file that keeps its layout may hold a
    // section in several runs, as SeveralRunsOfOneSection does, and its records need not follow
    // the order of the oracle.
    EXPECT_EQ(test::InWriterOrder(LoadRecords(path)), test::InWriterOrder(test::RecordsOf(oracle)))
        << Utf8Of(after);
    ExpectOnlyTheEditedBytesChanged(Utf8Of(document.bytes), Utf8Of(after), edit.change);
    EXPECT_TRUE(boxes.boxes.empty());
}

// Combine pairs each of the 7 documents with each of the 7 edits, which makes 49 tests.
INSTANTIATE_TEST_SUITE_P(Lossless, LayoutKeepingSave,
                         ::testing::Combine(::testing::ValuesIn(kDocuments),
                                            ::testing::ValuesIn(kEdits)),
                         [](const auto& test) {
                             // Gives names such as EveryNodeKind_DeleteAKey. The first part is
                             // made a std::string because two char pointers cannot be joined with
                             // +.
                             return std::string(std::get<0>(test.param).name) + "_" +
                                    std::get<1>(test.param).name;
                         });

}  // namespace

namespace {

// General holds six nodes, each of another kind or target, so that a key picks out exactly one.
// The text node takes in the white space around "some text", which is why an edit of it is
// expected to close up to its neighbours.
const std::string kEveryKind =
    "<xml>\n"
    "  <General>\n"
    "    <!-- note -->\n"
    "    <![CDATA[raw]]>\n"
    "    <?tool run?>\n"
    "    <?bare?>\n"
    "    some text\n"
    "    <k>v</k>\n"
    "  </General>\n"
    "</xml>\n";

// In each row exactly one of the last two fields is null. Refused values are those that would end
// or alter their node: "ends-" would close a comment with "--->", "]]>" would end a CDATA section
// early, and a leading space would merge with the one after the target. "a<b]]" is fine, since
// "]]" closes nothing without the ">".
struct NodeEdit {
    const char* key;
    const char* value;
    const char* written;  // what the file holds then, or null when refused
    const char* why;      // the reason a refusal gives
};

// Each node keeps its kind; a value that kind cannot hold is refused.
const NodeEdit kNodeEdits[] = {
    {"#comment", "new note", "<!--new note-->", nullptr},
    {"#comment", "a -- b", nullptr, "comment"},
    {"#comment", "ends-", nullptr, "comment"},
    {"#cdata-section", "a<b]]", "<![CDATA[a<b]]]]>", nullptr},
    {"#cdata-section", "x]]>y", nullptr, "CDATA"},
    {"tool", "walk slowly", "<?tool walk slowly?>", nullptr},
    {"bare", "now", "<?bare now?>", nullptr},
    {"tool", "a?>b", nullptr, "processing instruction"},
    {"tool", " lead", nullptr, "processing instruction"},
    {"#text", "other & more", "<?bare?>other &amp; more<k>", nullptr},
    {"#text", "  \n ", nullptr, "white space alone"},
    {"k", "\x01", nullptr, "control character"},
};

// A plain TEST does not use the fixture class of the same name, so it makes its own scope,
// recorder and directory. The parameterized suite runs under the prefix "Lossless/", which keeps
// the two suites apart.
TEST(LayoutKeepingSave, KeepsEachNodeItsKindOrRefusesWithNothingWritten) {
    ComScope com;
    test::BoxRecorder boxes;
    for (const NodeEdit& edit : kNodeEdits) {
        SCOPED_TRACE(std::string(edit.key) + " = " + edit.value);
        // A directory for each edit, so that the listing below shows only what this save left
        // behind.
        test::TempDir dir;
        const std::string path = dir / "p.xml";
        test::WriteBytes(path, kEveryKind);
        CProfile store;
        store.m_bAutoSave = false;
        store.m_bKeepLayout = true;
        ASSERT_TRUE(store.LoadFile(path));
        store.WriteString("General", edit.key, edit.value);
        // Still six: the value went into the node already there, and no second record was added
        // under its key.
        ASSERT_EQ(store.GetCount(), 6u);
        if (edit.written == nullptr) {
            EXPECT_FALSE(store.Save());
            EXPECT_NE(store.GetErrorText().find(edit.why), std::string::npos)
                << store.GetErrorText();
            // The message has to name the record as well as the reason, so that a user can find
            // the value to change.
            EXPECT_NE(store.GetErrorText().find("[General] " + std::string(edit.key)),
                      std::string::npos)
                << store.GetErrorText();
            EXPECT_EQ(test::ReadBytes(path), kEveryKind);
            // A refused save must not leave a temporary file beside the untouched one.
            EXPECT_EQ(test::FileNamesIn(dir), std::vector<std::string>{"p.xml"});
            continue;
        }
        ASSERT_TRUE(store.Save()) << store.GetErrorText();
        const std::string after = test::ReadBytes(path);
        EXPECT_NE(after.find(edit.written), std::string::npos) << after;
        // Compared without reordering: a changed node must also keep its place among the others.
        EXPECT_EQ(LoadRecords(path), test::RecordsOf(store)) << after;
    }
}

}  // namespace

namespace {

// The empty store makes the deletions find nothing and the insertions start from a bare root. The
// last one gathers hard cases: sections that differ only in case, names that need escapes, line
// ends in values, and a "#comment" whose "--" no XML comment can hold.
const std::vector<Record> kWriterFormStores[] = {
    {},
    {{"General", "Name", "x"}, {"General", "Colour", "red"}, {"Window", "Left", "10"}},
    {{"General", "#comment", "a note\non two lines"},
     {"General", "#cdata-section", "<raw>"},
     {"General", "Colour", "a\nb\r&<>"},
     {"Window", "Left", "10"},
     {"general", "Name", "twin"},
     {"W\xC3\xAFndow \xC3\xBC", "1st key", "\xC3\xA9"},
     {"General", "#comment", "not -- a comment"}},
};

// Two copies of one written file get the same edit, one saved in the ordinary way and one with the
// layout kept, and must end up equal byte for byte.
TEST(LayoutKeepingSave, AFileInTheWritersFormComesOutAsSaveWritesIt) {
    ComScope com;
    test::BoxRecorder boxes;
    test::TempDir dir;
    for (const std::vector<Record>& records : kWriterFormStores) {
        for (const EditCase& edit : kEdits) {
            SCOPED_TRACE(edit.name);
            CProfile writer;
            writer.m_bAutoSave = false;
            writer.StartFile(dir / "p.xml");
            test::Fill(writer, records);
            ASSERT_TRUE(writer.Save());
            // Copied before any edit, so that both saves start from the same bytes. The directory
            // is shared by all rounds, and each round writes both files anew.
            test::WriteBytes(dir / "expected.xml", test::ReadBytes(dir / "p.xml"));
            for (const bool keepLayout : {false, true}) {
                CProfile store;
                store.m_bAutoSave = false;
                store.m_bKeepLayout = keepLayout;
                ASSERT_TRUE(store.LoadFile(dir / (keepLayout ? "p.xml" : "expected.xml")));
                edit.edit(store);
                ASSERT_TRUE(store.Save()) << store.GetErrorText();
            }
            EXPECT_EQ(test::ReadBytes(dir / "p.xml"), test::ReadBytes(dir / "expected.xml"));
        }
    }
}

// Where the reader could read the bytes otherwise than they look, or where an
// edit would run two texts together, the file is written whole, never wrong.
TEST(LayoutKeepingSave, WritesTheFileWholeWhereItsLayoutCannotHoldTheEdit) {
    struct Case {
        std::string document;
        std::function<void(CProfile&)> edit;
    };
    // In the first case the record k comes out of the entity, so S holds only "&e;" and has no
    // bytes of its own for the new value. In the second, taking the comment out would leave "ab",
    // which reads back as one text where there were two.
    const Case cases[] = {
        {"<!DOCTYPE xml [<!ENTITY e \"<k>v</k>\">]>\n<xml>\n <S>&e;</S>\n</xml>\n",
         [](CProfile& p) { p.WriteString("S", "k", "w"); }},
        {"<xml>\n <S>a<!--c-->b</S>\n</xml>\n", [](CProfile& p) { p.DeleteKey("S", "#comment"); }},
    };
    ComScope com;
    test::BoxRecorder boxes;
    for (const Case& c : cases) {
        test::TempDir dir;
        test::WriteBytes(dir / "p.xml", c.document);
        CProfile oracle;
        oracle.m_bAutoSave = false;
        ASSERT_TRUE(oracle.LoadFile(dir / "p.xml"));
        c.edit(oracle);
        CProfile store;
        store.m_bAutoSave = false;
        store.m_bKeepLayout = true;
        ASSERT_TRUE(store.LoadFile(dir / "p.xml"));
        c.edit(store);
        ASSERT_TRUE(store.Save()) << store.GetErrorText();
        EXPECT_EQ(LoadRecords(dir / "p.xml"), test::InWriterOrder(test::RecordsOf(oracle)));
        // The oracle's own records were needed up to the line above; from here it serves as an
        // ordinary writer. Equal bytes then show that the store fell back to the whole form and
        // did not patch the file.
        oracle.StartFile(dir / "whole.xml");
        test::Fill(oracle, test::RecordsOf(store));
        ASSERT_TRUE(oracle.Save());
        EXPECT_EQ(test::ReadBytes(dir / "p.xml"), test::ReadBytes(dir / "whole.xml"));
    }
}

// Two programs merge their edits into a hand-written file: each lands on its
// own record, and what neither touched stays as it was.
TEST(LayoutKeepingSave, MergesKeepTheLayoutOfWhatOthersWrote) {
    const std::string before =
        "<?xml version=\"1.0\"?>\n"
        "<!-- mine -->\n"
        "<settings a='1'>\n"
        "    <General>\n"
        "        <Name>x</Name>\n"
        "        <Colour>red</Colour>\n"
        "    </General>\n"
        "</settings>\n";
    ComScope com;
    test::BoxRecorder boxes;
    test::TempDir dir;
    const std::string path = dir / "p.xml";
    test::WriteBytes(path, before);
    CProfile one;
    CProfile two;
    // Both load before either writes, so the second Sync starts from a copy that lacks the first
    // one's edit. Had it simply written that copy out, Name would be "x" again.
    for (CProfile* store : {&one, &two}) {
        store->m_bAutoSave = false;
        store->m_bKeepLayout = true;
        ASSERT_TRUE(store->LoadFile(path));
    }
    one.WriteString("General", "Name", "one");
    two.WriteString("General", "Colour", "two");
    ASSERT_TRUE(one.Sync()) << one.GetErrorText();
    ASSERT_TRUE(two.Sync()) << two.GetErrorText();
    std::string expected = before;
    // The angle brackets are part of the search because a bare "x" would be found first in
    // "<?xml".
    expected.replace(expected.find(">x<"), 3, ">one<");
    expected.replace(expected.find(">red<"), 5, ">two<");
    EXPECT_EQ(test::ReadBytes(path), expected);
}

}  // namespace

}  // namespace zembrit
