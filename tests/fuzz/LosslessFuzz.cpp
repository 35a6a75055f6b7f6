// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes as a profile file and makes one edit, which the first
// two bytes choose, with the file's layout kept. A save that succeeds must
// hold the records a store of the file edited alike holds; unless it wrote the
// file whole, a record added must leave every byte of the file in place, and
// a value set must change no byte outside its record. A save refused must
// leave the file as it was.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "profile/DocumentEncoding.h"
#include "profile/LayoutScanner.h"
#include "profile/Legacy.h"
#include "profile/NameRule.h"
#include "tests/profile/TestSupport.h"

namespace zembrit {

using namespace detail;

namespace {

using test::Record;
using test::RecordsOf;

// Sections by first occurrence, folded, each with its records in order: what
// a file holding the records reads back as, however its sections are split.
std::vector<Record> BySection(const std::vector<Record>& records) {
    std::vector<Record> result = test::InWriterOrder(records);
    for (auto& [section, key, value] : result) section = FoldName(section);
    return result;
}

std::string Scratch(const char* what) {
    const std::filesystem::path base =
        std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    return (base / ("zembrit-lossless-fuzz-" + std::to_string(getpid()) + what)).string();
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void WriteBytes(const std::string& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The edit chosen by `choice` and `which`, on the records of `store`.
void Edit(CProfile& store, unsigned char choice, unsigned char which) {
    const std::size_t count = store.GetCount();
    const CProfileItem* item = count > 0 ? &store.GetItem(which % count) : nullptr;
    const std::string section = item != nullptr ? item->GetSection() : "S";
    const std::string key = item != nullptr ? item->GetKey() : "k";
    static const char* const kValues[] = {"v", "a <&> b", "two\nlines", "", " x "};
    const std::string value = kValues[choice / 8 % std::size(kValues)];
    switch (choice % 6) {
        case 0:
            store.WriteString(section, key, value);
            break;
        case 1:
            store.WriteString(section, "added", value);
            break;
        case 2:
            store.AddItem(section, key, value);
            break;
        case 3:
            store.WriteString("New", "k", value);
            break;
        case 4:
            store.DeleteKey(section, key);
            break;
        default:
            store.DeleteSection(section);
            break;
    }
}

// Where the first record of the pair the edit chose stands in a UTF-8 file;
// nothing when the layout is not known.
std::optional<NodeSpan> ChosenNode(const std::string& bytes, const CProfile& store,
                                   unsigned char which) {
    std::string utf8;
    const std::optional<DocumentEncoding> encoding = DocumentEncoding::Of(bytes, utf8);
    const std::optional<DocumentLayout> layout = ScanLayout(bytes);
    if (!encoding || !encoding->IsUtf8() || !layout || store.GetCount() == 0 ||
        layout->records.size() != store.GetCount()) {
        return std::nullopt;
    }
    const CProfileItem& chosen = store.GetItem(which % store.GetCount());
    const CProfileItem* first = store.Find(chosen.GetSection(), chosen.GetKey());
    for (std::size_t i = 0; i < store.GetCount(); ++i) {
        if (&store.GetItem(i) == first) return layout->records[i];
    }
    return std::nullopt;
}

}  // namespace

}  // namespace zembrit

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    using namespace zembrit;
    CoInitialize(nullptr);
    AfxSetMessageBoxHandler([](const std::string&, const std::string&, unsigned) { return IDOK; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zembrit;
    if (size < 2) return 0;
    static const std::string path = Scratch(".xml");
    static const std::string whole = Scratch("-whole.xml");
    const std::string before(reinterpret_cast<const char*>(data) + 2, size - 2);
    WriteBytes(path, before);

    CProfile oracle;
    oracle.m_bAutoSave = false;
    if (!oracle.LoadFile(path)) return 0;
    CProfile store;
    store.m_bAutoSave = false;
    store.m_bKeepLayout = true;
    if (!store.LoadFile(path) || RecordsOf(store) != RecordsOf(oracle)) std::abort();
    const std::optional<NodeSpan> chosen = ChosenNode(before, store, data[1]);
    const std::size_t count = store.GetCount();
    Edit(oracle, data[0], data[1]);
    Edit(store, data[0], data[1]);

    oracle.StartFile(whole);
    for (const auto& [section, key, value] : RecordsOf(store)) oracle.AddItem(section, key, value);
    const bool writable = oracle.Save();
    if (!store.Save()) {
        // Refused: nothing written.
        if (ReadBytes(path) != before) std::abort();
        return 0;
    }
    if (!writable) std::abort();
    const std::string after = ReadBytes(path);
    CProfile reread;
    reread.m_bAutoSave = false;
    if (!reread.LoadFile(path) || BySection(RecordsOf(reread)) != BySection(RecordsOf(store))) {
        std::abort();
    }
    // Written whole, the file is as a save without the layout writes it.
    if (after == ReadBytes(whole) || !chosen) return 0;
    const auto [begin, end] = test::DifferingRun(before, after);
    const bool inserted = store.GetCount() == count + 1;
    const bool setInPlace = data[0] % 6 == 0 && store.GetCount() == count;
    // Added: nothing of the file goes. Set: only the content of its record changes.
    if (inserted && begin != end) std::abort();
    if (setInPlace && after != before && (begin < chosen->begin || end > chosen->end)) {
        std::abort();
    }
    return 0;
}
