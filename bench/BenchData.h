// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace zembrit {

struct RecordText {
    std::string section;
    std::string key;
    std::string value;
};

// The EDIT workload spelled out: records rewritten (N/10, distinct, in random
// order), sections deleted (every tenth), keys deleted (1,000 at random; some
// may have gone with their section).
struct EditPlan {
    std::vector<RecordText> writes;
    std::vector<std::string> deletedSections;
    std::vector<RecordText> deletedKeys;  // values unused
};

// The profile every workload works on: N records in N/100 sections of 100
// keys, Section<i> / Key<j> / "value text <n>", where n numbers the records in
// file order, so record n is key n % 100 of section n / 100. The constructor
// writes it to `directory` as our XML and as an INI file for the peers.
class BenchData {
  public:
    static constexpr std::size_t kKeysPerSection = 100;
    static constexpr std::size_t kDeletedKeys = 1000;

    BenchData(std::size_t records, std::filesystem::path directory);

    std::size_t Records() const { return m_records; }
    std::size_t Sections() const { return m_records / kKeysPerSection; }
    const std::string& XmlText() const { return m_xmlText; }
    const std::filesystem::path& XmlPath() const { return m_xmlPath; }
    // The same records as a hand-edited file: indented by four spaces, lines
    // ending in LF, and a comment before the root.
    const std::string& HandXmlText() const { return m_handXmlText; }
    const std::filesystem::path& HandXmlPath() const { return m_handXmlPath; }
    const std::filesystem::path& IniPath() const { return m_iniPath; }
    const std::filesystem::path& Directory() const { return m_directory; }

    // A fresh copy of `source` for `subject` to save over, so saves never
    // touch the inputs and always replace an existing file.
    std::filesystem::path SaveTarget(const std::filesystem::path& source,
                                     const std::string& subject) const;

    // Every record in file order, built ahead so that timed parts make no names.
    std::vector<RecordText> AllRecords() const;
    // With `varyCase`, the names of the writes come in mixed letter case.
    EditPlan MakeEditPlan(bool varyCase) const;
    std::size_t EditOperations() const;
    // EditOperations() records at random: where the bare cost of an edit reaches.
    std::vector<std::size_t> TouchedRecords() const;

  private:
    std::size_t m_records;
    std::filesystem::path m_directory;
    std::filesystem::path m_xmlPath;
    std::filesystem::path m_handXmlPath;
    std::filesystem::path m_iniPath;
    std::string m_xmlText;
    std::string m_handXmlText;
    std::vector<std::size_t> m_editedRecords;
    std::vector<std::size_t> m_deletedKeys;
};

}  // namespace zembrit
