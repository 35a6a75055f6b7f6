// SPDX-License-Identifier: MIT
// Documents built to hurt a reader: each loads by the reader's rules or fails
// with the load-failure message, in a process of its own under a wall-clock
// alarm and a memory limit. Nothing outside the file is read or fetched. The
// peak memory of each load is printed for docs/reliability.md.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <iomanip>

#include "LoadProbeRun.h"
#include "TestSupport.h"

namespace zembrit {

using test::TempDir;

namespace {

// The probe arms this as an alarm on itself, so a load that hangs ends by SIGALRM and
// EndedNormally reports it as still loading.
constexpr unsigned kSecondsPerLoad = 120;
// The default for a case. A case with a smaller limit is one meant to run out of memory, and the
// ASan build skips it by that comparison.
constexpr rlim_t kMemoryLimitMiB = 1536;

// What a document may need to know of its surroundings: ExternalEntities puts both the directory
// and the port into its URLs, the other cases ignore them.
struct Scene {
    std::string dir;
    int port;  // of a listening socket that must never see a connection
};

struct HostileCase {
    const char* name;
    std::function<std::string(const Scene&)> document;
    // Each is searched for anywhere in the output, so the start of a line is enough, as with the
    // box text whose file name varies.
    std::vector<std::string> expected;  // lines the probe must print
    rlim_t memoryLimitMiB = kMemoryLimitMiB;
};

std::string Repeat(const std::string& piece, std::size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

// Widens each ASCII byte to two, low byte first, after the byte order mark FF FE: '<' becomes 3C
// 00. A '~' in the input stands for the one non-ASCII character, so a literal tilde cannot be
// written.
std::string Utf16LittleEndian(const std::string& ascii) {
    std::string out = "\xFF\xFE";
    for (const char c : ascii) {
        if (c == '~') {
            // The length is given because the second byte is NUL, where a plain literal would end.
            out += std::string("\xE9\x00", 2);  // é
        } else {
            out += c;
            out += '\0';
        }
    }
    return out;
}

// Each of nine levels names the one below ten times, so lol9 stands for 10^9 copies of "lol",
// about 3 GB, from a document of less than 1 kB.
std::string BillionLaughs() {
    std::string doctype = "<!DOCTYPE xml [<!ENTITY lol0 \"lol\">";
    for (int i = 1; i <= 9; ++i) {
        doctype += "<!ENTITY lol" + std::to_string(i) + " \"" +
                   Repeat("&lol" + std::to_string(i - 1) + ";", 10) + "\">";
    }
    return doctype + "]><xml><S><k>&lol9;</k></S></xml>";
}

// One entity of 100 kB, referenced 1,000 times.
std::string QuadraticBlowup() {
    // The expansion is 100,000 x 1,000 bytes, 100 MB from about 105 kB of file, with no entity
    // nested in another, so a bound on nesting depth alone would not stop it.
    return "<!DOCTYPE xml [<!ENTITY big \"" + std::string(100000, 'x') + "\">]><xml><S><k>" +
           Repeat("&big;", 1000) + "</k></S></xml>";
}

// Parameter entities ten references each, twelve deep, in 1.3 kB: expanded,
// 10^12 of them.
std::string ParameterLaughs() {
    std::string doctype = "<!DOCTYPE xml [<!ENTITY % p0 ' '>";
    for (int i = 1; i <= 12; ++i) {
        doctype += "<!ENTITY % p" + std::to_string(i) + " '" +
                   Repeat("&#37;p" + std::to_string(i - 1) + ";", 10) + "'>";
    }
    return doctype + "%p12;]><xml><S><k>v</k></S></xml>";
}

// `count` attributes on each of `elements` elements S, the last with a record.
std::string Attributes(const std::string& attribute, std::size_t count, std::size_t elements) {
    std::string tag = "<S";
    for (std::size_t i = 0; i < count; ++i) tag += " " + attribute + std::to_string(i) + "='u'";
    return "<xml>" + Repeat(tag + "/>", elements - 1) + tag + "><k>v</k></S></xml>";
}

// Defaults for `count` attributes of S, each of which the parser would check
// against the others on every S.
std::string AttributeDefaults(std::size_t count, std::size_t elements) {
    std::string doctype = "<!DOCTYPE xml [<!ATTLIST S";
    for (std::size_t i = 0; i < count; ++i) doctype += " a" + std::to_string(i) + " CDATA 'x'";
    return doctype + ">]><xml>" + Repeat("<S/>", elements) + "<S><k>v</k></S></xml>";
}

// More records in the writer's own form than the memory limit leaves room for.
std::string MoreRecordsThanMemory() {
    // Twelve bytes a record make a file of about 48 MB. Its case lowers the limit to 192 MiB, so
    // that memory runs out over the records rather than over the file's size.
    return "<xml>\r\n\t<S>\r\n" + Repeat("\t\t<k>1</k>\r\n", 4000000) + "\t</S>\r\n</xml>\r\n";
}

// Points at a local file and, for the DTD and the second entity, at the listening port. The test
// looks for the file's text in the probe's output and for a connection on the port.
std::string ExternalEntities(const Scene& scene) {
    test::WriteBytes(scene.dir + "/secret", "SECRET-CONTENT");
    const std::string url = "http://127.0.0.1:" + std::to_string(scene.port) + "/";
    return "<!DOCTYPE xml SYSTEM \"" + url + "dtd\" [<!ENTITY local SYSTEM \"file://" + scene.dir +
           "/secret\"><!ENTITY remote SYSTEM \"" + url +
           "entity\">]><xml><S><a>&local;</a><b>&remote;</b></S></xml>";
}

// Sections in the document of one record each: ZEMBRIT_SECTIONS, 100,000
// unless given (make stress gives a million).
int SectionCount() {
    const char* sections = std::getenv("ZEMBRIT_SECTIONS");
    return sections ? std::atoi(sections) : 100000;
}

// 44 bytes long; the truncated case keeps the first 22, which end inside the value, after "valu".
const std::string kValid = "<xml>\r\n\t<S>\r\n\t\t<k>value</k>\r\n\t</S>\r\n</xml>\r\n";

const std::vector<HostileCase> kCases = {
    {"million_nested_elements",
     [](const Scene&) {
         // The inner elements make no records of their own: the single record's value is the text
         // found a million levels down. A reader that recursed once per level would need as many
         // stack frames.
         return "<xml><S><k>" + Repeat("<a>", 1000000) + "x" + Repeat("</a>", 1000000) +
                "</k></S></xml>";
     },
     {"result=loaded", "records=1", "first=S|k|1", "value=x"}},
    {"hundred_megabyte_value",
     [](const Scene&) { return "<xml><S><k>" + std::string(100 << 20, 'v') + "</k></S></xml>"; },
     {"result=loaded", "records=1", "first=S|k|104857600"}},
    {"many_sections",
     [](const Scene&) {
         std::string text = "<xml>";
         for (int i = 0; i < SectionCount(); ++i) {
             const std::string n = std::to_string(i);
             text += "<s" + n + "><k>" + n + "</k></s" + n + ">";
         }
         return text + "</xml>";
     },
     {"result=loaded", "records=" + std::to_string(SectionCount()), "first=s0|k|1"}},
    {"billion_laughs",
     [](const Scene&) { return BillionLaughs(); },
     {"result=failed", "records=0"}},
    {"quadratic_blowup",
     [](const Scene&) { return QuadraticBlowup(); },
     {"result=failed", "records=0"}},
    {"parameter_entity_laughs",
     [](const Scene&) { return ParameterLaughs(); },
     {"result=failed", "records=0"}},
    {"300k_attributes_on_one_element",
     [](const Scene&) { return Attributes("a", 300000, 1); },
     {"result=failed", "records=0"}},
    {"300k_namespace_declarations_on_one_element",
     [](const Scene&) { return Attributes("xmlns:p", 300000, 1); },
     {"result=failed", "records=0"}},
    {"10_megabytes_of_attributes_476_to_an_element",
     [](const Scene&) { return Attributes("a", 476, 2200); },
     {"result=loaded", "records=1", "first=S|k|1"}},
    {"476_attribute_defaults_on_2_million_elements",
     [](const Scene&) { return AttributeDefaults(476, 2000000); },
     {"result=loaded", "records=1", "first=S|k|1"}},
    {"external_entities", ExternalEntities, {"result=failed", "records=0"}},
    {"utf16_with_bom",
     [](const Scene&) { return Utf16LittleEndian("<xml><S><k>~</k></S></xml>"); },
     {"result=loaded", "records=1", "value=\\xC3\\xA9"}},
    {"utf8_with_bom",
     [](const Scene&) { return "\xEF\xBB\xBF<xml><S><k>\xC3\xA9</k></S></xml>"; },
     {"result=loaded", "records=1", "value=\\xC3\\xA9"}},
    {"iso_8859_1_declaration",
     [](const Scene&) {
         // E9 is é in ISO-8859-1 but no complete character in UTF-8, so the value comes out as C3
         // A9 only if the declaration is obeyed.
         return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><xml><S><k>caf\xE9</k></S></xml>";
     },
     {"result=loaded", "records=1", "value=caf\\xC3\\xA9"}},
    {"nul_in_a_value",
     [](const Scene&) { return std::string("<xml><S><k>a\0b</k></S></xml>", 28); },
     {"result=failed", "records=0"}},
    {"nul_after_the_root",
     [](const Scene&) { return std::string("<xml><S><k>v</k></S></xml>\0<junk>", 33); },
     {"result=failed", "records=0"}},
    {"truncated",
     [](const Scene&) { return kValid.substr(0, kValid.size() / 2); },
     {"result=failed", "records=0", "box=Unable to load file:  "}},
    {"memory_running_out_while_reading",
     [](const Scene&) { return MoreRecordsThanMemory(); },
     {"result=threw", "first=S|k|1", "found=yes"},
     192},
};

// Found by GoogleTest through the argument's namespace; without it a failing case would be
// described by the raw bytes of the struct.
void PrintTo(const HostileCase& hostile, std::ostream* out) { *out << hostile.name; }

// The port of a listening socket on the loopback interface.
int ListeningPort(int socketFd) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port in the address is still zero, so the system picks a free one and getsockname reads
    // it back. On failure the -1 stops the test at its check of the port.
    if (bind(socketFd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(socketFd, 8) != 0 ||
        getsockname(socketFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return -1;
    }
    return ntohs(address.sin_port);
}

// The probe ended by itself, neither killed by the alarm nor crashed.
::testing::AssertionResult EndedNormally(const LoadProbeRun& run) {
    // Exit status 0 also rules out a probe that could not be started, which exits with 127.
    if (WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << (WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGALRM
                   ? "still loading after the alarm"
                   : "the load did not end normally: status " + std::to_string(run.status))
           << "\n"
           << run.output;
}

bool Failed(const LoadProbeRun& run) {
    return run.output.find("result=failed\n") != std::string::npos;
}

std::string Outcome(const LoadProbeRun& run) {
    if (Failed(run)) return "failed to load";
    return run.output.find("result=threw\n") != std::string::npos ? "threw" : "loaded";
}

class HostileInput : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileInput, LoadsByTheRulesOrFailsWithTheMessage) {
    const HostileCase& hostile = GetParam();
#ifdef RELIABILITY_UNDER_ASAN
    // These cases need an allocation to fail so that the probe can catch it and print
    // result=threw. The ASan build limits resident memory instead, and passing that limit kills
    // the process.
    if (hostile.memoryLimitMiB < kMemoryLimitMiB)
        GTEST_SKIP() << "under ASan no allocation fails for want of address space";
#endif
    TempDir dir;
    // Non-blocking, so that the accept after the load returns at once when nobody has connected.
    // The kernel queues connections by itself, so one made during the load is still there to be
    // found.
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    // The listener must be bound before the document is built, since the document may contain its
    // port.
    const Scene scene{dir.path().string(), ListeningPort(listener)};
    ASSERT_GT(scene.port, 0);
    const std::string file = dir / "hostile.xml";
    test::WriteBytes(file, hostile.document(scene));

    const LoadProbeRun run = RunLoadProbe(file, {kSecondsPerLoad, hostile.memoryLimitMiB});
    ASSERT_TRUE(EndedNormally(run));
    // Holds for every case that fails, also where the expected lines do not ask for the box.
    if (Failed(run)) {
        EXPECT_NE(run.output.find("box=Unable to load file:  "), std::string::npos);
    }
    for (const std::string& line : hostile.expected) {
        EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
    }
    EXPECT_EQ(run.output.find("SECRET"), std::string::npos) << "a local file was read";
    EXPECT_LT(accept(listener, nullptr, nullptr), 0) << "a URL was fetched";
    close(listener);

    std::cout << "peak memory " << hostile.name << ": " << run.peakKiB / 1024 << " MiB, "
              << std::fixed << std::setprecision(2) << run.cpuSeconds << " s CPU, " << Outcome(run)
              << '\n';
    RecordProperty("peak_memory_kib", static_cast<int>(run.peakKiB));
}

// What stands at the profile's path but is no regular file is a load failure
// at once: opening it for reading never waits for a writer or a device.
TEST(HostileFiles, WhatIsNoRegularFileFailsToLoadWithoutWaiting) {
    const std::vector<std::pair<std::string, std::function<bool(const std::string&)>>> cases = {
        {"a FIFO without a writer",
         [](const std::string& path) { return mkfifo(path.c_str(), 0600) == 0; }},
        {"a socket",
         [](const std::string& path) {
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             // One byte is left out of the copy, so the zeroed address keeps its terminating NUL.
             path.copy(address.sun_path, sizeof address.sun_path - 1);
             const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
             const bool bound =
                 bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
             // Closing the descriptor does not remove the socket's name, so the path still stands
             // there for the load.
             close(fd);
             return bound;
         }},
        {"a device",
         [](const std::string& path) { return symlink("/dev/zero", path.c_str()) == 0; }},
    };
    for (const auto& [what, make] : cases) {
        TempDir dir;
        const std::string file = dir / "p.xml";
        ASSERT_TRUE(make(file)) << what;
        // Ten seconds are plenty for a refusal. An open that waited for the FIFO's writer, or an
        // endless read of /dev/zero, would meet the alarm or the memory limit instead.
        const LoadProbeRun run = RunLoadProbe(file, {10, kMemoryLimitMiB});
        ASSERT_TRUE(EndedNormally(run)) << what;
        EXPECT_TRUE(Failed(run)) << what << "\n" << run.output;
        EXPECT_NE(run.output.find("box=Unable to load file:  "), std::string::npos) << what;
    }
}

// A file that leaves the writer's form at its first bytes is handed to the
// parser there and then, however large it is: nothing more of it is read to
// tell that it is not in the form.
TEST(HostileFiles, AHugeFileNotInTheWritersFormFailsAtItsFirstMistake) {
    TempDir dir;
    const std::string file = dir / "p.xml";
    test::WriteBytes(file, "<?xml version='1.0'?><xml><S><k>v</k></S>");
    ASSERT_EQ(truncate(file.c_str(), off_t{16} << 30), 0);  // NUL bytes up to 16 GiB, sparse
    const LoadProbeRun run = RunLoadProbe(file, {20, 256});
    ASSERT_TRUE(EndedNormally(run));
    EXPECT_TRUE(Failed(run)) << run.output;
}

// The case names become parts of test names, so they may hold only letters, digits and underscores
// and must differ.
INSTANTIATE_TEST_SUITE_P(Documents, HostileInput, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace

}  // namespace zembrit
