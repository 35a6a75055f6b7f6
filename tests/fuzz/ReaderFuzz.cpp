// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the reader as a profile file. Whatever loads must
// save and read back to the same records, in the writer's order, and the
// document reader must accept what was saved. Whatever the saved-form reader
// accepts, whether from memory or from the file piece by piece, the document
// reader must accept and read to the same records; and a profile loads
// exactly when the document reader accepts the file, whichever of the two
// readers reads it.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/XmlParser.h"
#include "profile/Legacy.h"
#include "profile/NameRule.h"
#include "profile/SavedFormReader.h"
#include "tests/profile/TestSupport.h"

namespace zembrit {

using namespace detail;

namespace {

using test::InWriterOrder;
using test::Record;
using test::RecordsOf;

AddRecord CollectInto(std::vector<Record>& records) {
    return [&records](std::string_view section, std::string_view key, std::string value) {
        records.emplace_back(std::string(section), std::string(key), std::move(value));
    };
}

// Whether the document reader accepts the file.
bool CheckBothReadersAgree(std::string_view bytes, const std::string& path) {
    std::vector<Record> direct;
    const bool accepted = ReadSavedForm(bytes, CollectInto(direct));
    // Read a few bytes at a time, every item crosses the edge of what has been read.
    std::vector<Record> inPieces;
    if (ReadSavedFormFile(path, CollectInto(inPieces), 7) != accepted) std::abort();
    std::vector<Record> records;
    XmlParseError error;
    const bool parsed = ReadXmlFile(path, CollectInto(records), {}, error);
    // The direct reader is never less strict than the document reader.
    if (accepted && !parsed) std::abort();
    if (!accepted) return parsed;
    if (inPieces != direct || records != direct) std::abort();
    return parsed;
}

// An input that starts with kScaled stands for a far larger file: after it,
// each 0xFF and the three bytes after it (a count, most significant first)
// stand for the letter or digit before them repeated that many more times. So
// seeds of a few bytes reach names and values the size of the readers' limits,
// and mutating a count moves them across. (Markup repeated so is left out: a
// parser that meets millions of broken tags reports each, too slowly to fuzz.)
constexpr std::string_view kScaled = "\xFFscaled\n";
constexpr std::size_t kMostScaledBytes = std::size_t{24} << 20;

std::string Expanded(std::string_view input) {
    std::string out;
    for (std::size_t pos = kScaled.size(); pos < input.size(); ++pos) {
        if (input[pos] != '\xFF' || out.empty() ||
            !std::isalnum(static_cast<unsigned char>(out.back())) || pos + 3 >= input.size()) {
            out += input[pos];
            continue;
        }
        std::size_t count = 0;
        for (std::size_t i = 1; i <= 3; ++i) {
            count = count << 8 | static_cast<unsigned char>(input[pos + i]);
        }
        const std::size_t room = kMostScaledBytes > out.size() ? kMostScaledBytes - out.size() : 0;
        out.append(std::min(count, room), out.back());
        pos += 3;
    }
    return out;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ScratchFile() {
    const std::filesystem::path base =
        std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    return (base / ("zembrit-fuzz-" + std::to_string(getpid()) + ".xml")).string();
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
    static const std::string scratch = ScratchFile();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string scaled = input.starts_with(kScaled) ? Expanded(input) : std::string();
    const std::string_view bytes = input.starts_with(kScaled) ? std::string_view(scaled) : input;
    const int fd = memfd_create("profile", MFD_CLOEXEC);
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
        std::abort();
    }

    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    const bool parsed = CheckBothReadersAgree(bytes, path);

    CProfile profile;
    profile.m_bAutoSave = false;
    const bool loaded = profile.Load(path);
    close(fd);
    if (loaded != parsed) std::abort();
    if (!loaded) return 0;

    const std::vector<Record> records = RecordsOf(profile);
    if (!profile.SaveAs(scratch)) return 0;  // holds what XML cannot carry: refused
    CProfile reread;
    reread.m_bAutoSave = false;
    if (!reread.Load(scratch) || RecordsOf(reread) != InWriterOrder(records)) std::abort();
    if (!CheckBothReadersAgree(ReadAll(scratch), scratch)) std::abort();
    std::filesystem::remove(scratch);
    return 0;
}
