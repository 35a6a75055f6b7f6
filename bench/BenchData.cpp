// SPDX-License-Identifier: MIT
#include "bench/BenchData.h"

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <numeric>
#include <random>
#include <stdexcept>

namespace zembrit {

namespace {

// Generates the benchmark's inputs from record numbers alone, so names and values can be rebuilt
// at any time without being stored. The constructor writes the XML, hand-edited XML and INI files,
// then draws the record numbers to edit and delete from a fixed seed. The later calls turn those
// saved numbers into edit plans, so repeated plans for one size hold the same operations.
constexpr unsigned kSeed = 20240605;

// Integer division groups the records: record 250 falls in Section2, and KeyName gives it Key50.
std::string SectionName(std::size_t record) {
    return "Section" + std::to_string(record / BenchData::kKeysPerSection);
}

std::string KeyName(std::size_t record) {
    return "Key" + std::to_string(record % BenchData::kKeysPerSection);
}

std::string Value(std::size_t record) { return "value text " + std::to_string(record); }

// The records as XML, each level indented by `indent`, each line ended by `lineEnd`.
std::string BuildXml(std::size_t records, const std::string& indent, const std::string& lineEnd) {
    std::string text = "<xml>" + lineEnd;
    // The pieces may view temporaries such as SectionName(n); they live until the call ends, by
    // which time their text has been appended.
    const auto line = [&](std::size_t depth, std::initializer_list<std::string_view> pieces) {
        for (std::size_t level = 0; level < depth; ++level) text += indent;
        for (const std::string_view piece : pieces) text += piece;
        text += lineEnd;
    };
    for (std::size_t n = 0; n < records; ++n) {
        const bool opensSection = n % BenchData::kKeysPerSection == 0;
        if (opensSection) line(1, {"<", SectionName(n), ">"});
        const std::string key = KeyName(n);
        line(2, {"<", key, ">", Value(n), "</", key, ">"});
        // The second test closes a last section that is not full: with 250 records, record 249
        // closes Section2 after only 50 keys.
        const bool closesSection = (n + 1) % BenchData::kKeysPerSection == 0 || n + 1 == records;
        if (closesSection) line(1, {"</", SectionName(n), ">"});
    }
    return text + "</xml>" + lineEnd;
}

std::string BuildIni(std::size_t records) {
    std::string text;
    for (std::size_t n = 0; n < records; ++n) {
        if (n % BenchData::kKeysPerSection == 0) text += "[" + SectionName(n) + "]\n";
        text += KeyName(n) + "=" + Value(n) + "\n";
    }
    return text;
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
    // Binary mode keeps the line ends exactly as built, with no newline translation.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Flushing before the test brings out errors of buffered writes here; the stream's destructor
    // would hide them.
    if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

// `name` with its ASCII letters kept, upper-cased or lower-cased, by `variant`.
std::string VaryCase(std::string name, std::size_t variant) {
    const std::size_t change = variant % 3;
    if (change == 0) return name;
    // Variant 1 flips the lower-case letters and variant 2 the upper-case ones. Flipping bit 0x20
    // turns 'k' (0x6B) into 'K' (0x4B); digits lie outside the range and stay.
    const char first = change == 1 ? 'a' : 'A';
    for (char& c : name) {
        if (c >= first && c <= first + 25) c = static_cast<char>(c ^ 0x20);
    }
    return name;
}

}  // namespace

// The paths are built from m_directory, not from the moved-from parameter, so m_directory must
// stay declared before them.
BenchData::BenchData(std::size_t records, std::filesystem::path directory)
    : m_records(records),
      m_directory(std::move(directory)),
      m_xmlPath(m_directory / "profile.xml"),
      m_handXmlPath(m_directory / "hand-written.xml"),
      m_iniPath(m_directory / "profile.ini"),
      m_xmlText(BuildXml(records, "\t", "\r\n")),
      m_handXmlText("<!-- edited by hand -->\n" + BuildXml(records, "    ", "\n")) {
    std::filesystem::create_directories(m_directory);
    WriteFile(m_xmlPath, m_xmlText);
    WriteFile(m_handXmlPath, m_handXmlText);
    WriteFile(m_iniPath, BuildIni(records));

    std::mt19937 random(kSeed);
    std::vector<std::size_t> shuffled(records);
    std::iota(shuffled.begin(), shuffled.end(), std::size_t{0});
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    // Taking the front of a shuffled list makes the edited records distinct: 12,345 records give
    // 1,234 of them.
    m_editedRecords.assign(shuffled.begin(),
                           shuffled.begin() + static_cast<std::ptrdiff_t>(records / 10));

    // Both bounds are inclusive, hence records - 1. Unlike the edited records, these draws can
    // repeat. They continue the generator the shuffle used, so reordering the two steps changes
    // the data.
    std::uniform_int_distribution<std::size_t> anyRecord(0, records - 1);
    m_deletedKeys.resize(kDeletedKeys);
    std::generate(m_deletedKeys.begin(), m_deletedKeys.end(), [&] { return anyRecord(random); });
}

std::filesystem::path BenchData::SaveTarget(const std::filesystem::path& source,
                                            const std::string& subject) const {
    std::filesystem::path target = m_directory / ("saved-" + subject);
    // The extension is appended, not replaced, so a dot in the subject's name survives: "gkeyfile"
    // with the INI source gives saved-gkeyfile.ini.
    target += source.extension();
    std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing);
    return target;
}

std::vector<RecordText> BenchData::AllRecords() const {
    std::vector<RecordText> records;
    records.reserve(m_records);
    for (std::size_t n = 0; n < m_records; ++n) {
        records.push_back({SectionName(n), KeyName(n), Value(n)});
    }
    return records;
}

EditPlan BenchData::MakeEditPlan(bool varyCase) const {
    EditPlan plan;
    for (std::size_t i = 0; i < m_editedRecords.size(); ++i) {
        const std::size_t n = m_editedRecords[i];
        // The section's case follows i % 3 and the key's (i / 3) % 3, so nine successive writes
        // cover all nine pairings. Write 5 has a lower-cased section and an upper-cased key.
        const std::size_t variant = varyCase ? i : 0;
        plan.writes.push_back({VaryCase(SectionName(n), variant), VaryCase(KeyName(n), variant / 3),
                               "edited text " + std::to_string(n)});
    }
    // Steps over 1,000 records at a time, which names Section0, Section10, Section20 and so on.
    for (std::size_t first = 0; first < m_records; first += 10 * kKeysPerSection) {
        plan.deletedSections.push_back(SectionName(first));
    }
    for (const std::size_t n : m_deletedKeys) {
        plan.deletedKeys.push_back({SectionName(n), KeyName(n), {}});
    }
    return plan;
}

std::size_t BenchData::EditOperations() const {
    // Adding 9 rounds the tenth up, as Section0 is always deleted: 25 sections give 3 deletions.
    // For 10,000 records the sum is 1,000 + 10 + 1,000 = 2,010.
    return m_editedRecords.size() + (Sections() + 9) / 10 + m_deletedKeys.size();
}

std::vector<std::size_t> BenchData::TouchedRecords() const {
    // Starts from the edited records and tops them up at random, with repeats possible: 10,000
    // records give 1,000 edited ones and 1,010 more. The shifted seed gives these draws a sequence
    // of their own.
    std::vector<std::size_t> touched = m_editedRecords;
    std::mt19937 random(kSeed + 1);
    std::uniform_int_distribution<std::size_t> anyRecord(0, m_records - 1);
    while (touched.size() < EditOperations()) touched.push_back(anyRecord(random));
    return touched;
}

}  // namespace zembrit
