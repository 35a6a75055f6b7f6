// SPDX-License-Identifier: MIT
// Entities declared in the document itself are expanded; one that would grow
// the document without bound, refers to itself, lies outside the file or is
// not declared where the reader can see it makes the load fail with a reason.
#include <gtest/gtest.h>

#include "TestSupport.h"

namespace zembrit {

using test::Record;

namespace {

// Builds documents whose DTD declares entities in many shapes and checks that a load either gives
// the expanded records or fails with a given reason. The builders produce declarations that grow
// tenfold per level, nest one inside the other or hold a crowded element, and WithEntities puts
// them before the root element. The same builders serve both tests with different sizes, so small
// uses must load and large ones must be refused. A refused load must also leave the profile empty
// and the file on disk as it was.
std::string Repeat(const std::string& piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

// The name after DOCTYPE is that of the root element. Both arguments go in as they are, so the
// caller is responsible for quoting and well-formedness.
std::string WithEntities(const std::string& declarations, const std::string& sections) {
    return "<!DOCTYPE xml [" + declarations + "]><xml>" + sections + "</xml>";
}

// Ten entities, each ten of the one before: 10^levels copies of the first.
std::string Laughs(const std::string& first, int levels) {
    // References to general entities stay unexpanded inside an entity's value, so the declarations
    // remain short however large the result. With "x" and 3 levels, e3 stands for 10 * 10 * 10 =
    // 1000 letters.
    std::string declarations = "<!ENTITY e0 '" + first + "'>";
    for (int i = 1; i <= levels; ++i) {
        declarations += "<!ENTITY e" + std::to_string(i) + " '" +
                        Repeat("&e" + std::to_string(i - 1) + ";", 10) + "'>";
    }
    return declarations;
}

// The same with parameter entities, each written with references the parser
// reads only where it expands it.
std::string ParameterLaughs(int levels) {
    // The innermost value is a space because these entities are expanded between declarations,
    // where white space is allowed and text is not.
    std::string declarations = "<!ENTITY % p0 ' '>";
    for (int i = 1; i <= levels; ++i) {
        // The internal subset of a DTD allows no parameter entity reference inside a declaration.
        // The character reference &#37; becomes a percent sign when the value is read, so p1 ends
        // up holding ten references to p0 that count only once p1 itself is expanded.
        declarations += "<!ENTITY % p" + std::to_string(i) + " '" +
                        Repeat("&#37;p" + std::to_string(i - 1) + ";", 10) + "'>";
    }
    return declarations;
}

// An element with `count` attributes.
std::string Crowded(std::size_t count) {
    // The attributes are numbered because XML forbids two of the same name in one element.
    std::string tag = "<S";
    for (std::size_t i = 0; i < count; ++i) tag += " a" + std::to_string(i) + "=''";
    return tag + "><k>v</k></S>";
}

// Declares exactly `length` entities, c0 to c(length - 1), so Chain(20) is used through c19. Each
// holds one reference and nothing more, which makes the nesting deep while the text stays "end".
std::string Chain(int length) {
    std::string declarations = "<!ENTITY c0 'end'>";
    for (int i = 1; i < length; ++i) {
        declarations += "<!ENTITY c" + std::to_string(i) + " '&c" + std::to_string(i - 1) + ";'>";
    }
    return declarations;
}

struct EntityTest : ::testing::Test {
    ComScope com;
    test::BoxRecorder boxes;
    test::TempDir dir;
};

TEST_F(EntityTest, InternalEntitiesAreExpanded) {
    const std::string co = "<!ENTITY co 'Example Ltd'>";
    // Text straight in a section comes out under the key #text, and an attribute gives no record.
    // An entity may use one declared after it, as long as both are known when it is referenced. In
    // amp2 the value becomes &#38; on declaration and a plain ampersand on use; a bare ampersand
    // in the value would be parsed as the start of a reference. The external entity does no harm
    // because nothing refers to it.
    const std::vector<std::pair<std::string, std::vector<Record>>> cases = {
        {WithEntities(co, "<S><k>&co;</k></S>"), {{"S", "k", "Example Ltd"}}},
        {WithEntities(co, "<S><k>(c) &co;, 2024</k></S>"), {{"S", "k", "(c) Example Ltd, 2024"}}},
        {WithEntities(co, "<S>&co;</S>"), {{"S", "#text", "Example Ltd"}}},
        {WithEntities(co, "<S x='&co;'><k>&co;&co;</k></S>"),
         {{"S", "k", "Example LtdExample Ltd"}}},
        {WithEntities("<!ENTITY inc 'Inc.'><!ENTITY co 'Example &inc;'>", "<S><k>&co;</k></S>"),
         {{"S", "k", "Example Inc."}}},
        {WithEntities("<!ENTITY later '&first;'><!ENTITY first '1'>", "<S><k>&later;</k></S>"),
         {{"S", "k", "1"}}},
        {WithEntities("<!ENTITY rec '<a>1</a><b>&amp;2</b>'>", "<S>&rec;</S><T>&rec;</T>"),
         {{"S", "a", "1"}, {"S", "b", "&2"}, {"T", "a", "1"}, {"T", "b", "&2"}}},
        {WithEntities("<!ENTITY sec '<S><k>v</k></S>'>", "&sec;"), {{"S", "k", "v"}}},
        {WithEntities("<!ENTITY amp2 '&#38;#38;'><!ENTITY copy '&#169;'>",
                      "<S><k>&amp2;&copy;</k></S>"),
         {{"S", "k", "&\xC2\xA9"}}},
        {WithEntities(R"(<!ENTITY % decl "<!ENTITY q 'quoted'>"> %decl;)", "<S><k>&q;</k></S>"),
         {{"S", "k", "quoted"}}},
        {WithEntities(Laughs("x", 3), "<S><k>&e3;</k></S>"), {{"S", "k", std::string(1000, 'x')}}},
        {WithEntities(Chain(20), "<S><k>&c19;</k></S>"), {{"S", "k", "end"}}},
        {WithEntities(ParameterLaughs(3) + "%p3;", "<S><k>v</k></S>"), {{"S", "k", "v"}}},
        {WithEntities("<!ENTITY e \"" + Crowded(476) + "\">", "&e;"), {{"S", "k", "v"}}},
        {WithEntities("<!ENTITY unused SYSTEM 'file:///etc/hostname'>", "<S><k>v</k></S>"),
         {{"S", "k", "v"}}},
    };
    for (const auto& [xml, records] : cases) {
        test::WriteBytes(dir / "p.xml", xml);
        CProfile profile;
        profile.m_bAutoSave = false;
        EXPECT_TRUE(profile.Load(dir / "p.xml")) << xml << "\n" << profile.GetErrorText();
        EXPECT_EQ(test::RecordsOf(profile), records) << xml;
    }
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(EntityTest, EntitiesTheReaderCannotExpandSafelyFailTheLoadWithAReason) {
    // No single use of this is too big, but 1000 of them make 100,000,000 bytes against a limit of
    // 16,777,216, so the total over the document has to be counted.
    const std::string bigText = std::string(100000, 'x');
    const std::string outside = "lie outside the file, which is never read";
    // Nine levels of "lol" would be 3,000,000,000 bytes, in text and in an attribute alike. The
    // <a/> case holds no text at all, so markup must count too. Chain(100) adds almost nothing and
    // is stopped by depth alone. Crowded(477) is one attribute past the 476 that the other test
    // loads.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {WithEntities(Laughs("lol", 9), "<S><k>&e9;</k></S>"), "add more than 16 MiB"},
        {WithEntities(Laughs("lol", 9), "<S x='&e9;'><k>v</k></S>"), "add more than 16 MiB"},
        {WithEntities(Laughs("<a/>", 9), "<S>&e9;</S>"), "add more than 16 MiB"},
        {WithEntities("<!ENTITY big '" + bigText + "'>",
                      "<S>" + Repeat("<k>&big;</k>", 1000) + "</S>"),
         "expanding entity 'big' would make entities add more than 16 MiB to the document"},
        {WithEntities("<!ENTITY self 'a&self;'>", "<S><k>&self;</k></S>"),
         "entity 'self' refers back to itself"},
        {WithEntities("<!ENTITY ping '&pong;'><!ENTITY pong '&ping;'>", "<S><k>&ping;</k></S>"),
         "refers back to itself"},
        {WithEntities(Chain(100), "<S><k>&c99;</k></S>"), "nests entities more than 40 deep"},
        {WithEntities(ParameterLaughs(12) + "%p12;", "<S><k>v</k></S>"),
         "expanding parameter entity 'p1' would make entities add more than 16 MiB"},
        {WithEntities(ParameterLaughs(12) + "<!ENTITY % d \"<!ENTITY big '&#37;p12;'>\"> %d;",
                      "<S><k>v</k></S>"),
         "add more than 16 MiB"},
        {WithEntities("<!ENTITY e \"" + Crowded(477) + "\">", "&e;"),
         "entity 'e' holds an element with more than 476 attributes"},
        {WithEntities("<!ENTITY outside SYSTEM 'file:///etc/hostname'>", "<S><k>&outside;</k></S>"),
         "entity 'outside' is declared to " + outside},
        {WithEntities("<!ENTITY outside SYSTEM 'file:///etc/hostname'><!ENTITY in '&outside;'>",
                      "<S><k>&in;</k></S>"),
         "entity 'in' uses entity 'outside', declared to " + outside},
        {WithEntities("<!ENTITY % outside SYSTEM 'file:///etc/hostname'> %outside;",
                      "<S><k>v</k></S>"),
         "parameter entity 'outside' is declared to " + outside},
        {"<!DOCTYPE xml SYSTEM 'defined-elsewhere.dtd'><xml><S><k>&nbsp;</k></S></xml>",
         "Entity 'nbsp' not defined"},
    };
    for (const auto& [xml, reason] : cases) {
        // The recorder lives as long as the test, so it is emptied for the count at the end of the
        // round to be that of one load.
        boxes.boxes.clear();
        test::WriteBytes(dir / "p.xml", xml);
        {
            // The inner block destroys the profile before the file is read back, so a write made
            // by the destructor would be noticed as well. m_bAutoSave keeps its default here for
            // the same reason to matter.
            CProfile profile;
            // Some documents run to more than 100,000 characters, so messages show only the
            // beginning.
            EXPECT_FALSE(profile.Load(dir / "p.xml")) << xml.substr(0, 200);
            EXPECT_EQ(profile.GetCount(), 0u);
            EXPECT_NE(profile.GetErrorText().find(reason), std::string::npos)
                << xml.substr(0, 200) << "\n"
                << profile.GetErrorText();
        }
        EXPECT_EQ(test::ReadBytes(dir / "p.xml"), xml);
        // A failed load may leave no further file beside the profile.
        EXPECT_EQ(test::FileNamesIn(dir), std::vector<std::string>{"p.xml"});
        EXPECT_EQ(boxes.boxes.size(), 1u);
    }
}

}  // namespace

}  // namespace zembrit
