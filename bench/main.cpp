// SPDX-License-Identifier: MIT
// Times our profile store against pugixml, the bare costs of a save and an
// edit, and the settings libraries users might pick instead, and prints one table.
//
//   zembrit_bench [--sizes 1000,10000,100000,1000000] [--runs 5]
//                 [--only CProfile,pugixml] [--workloads LOAD,SAVE] [--dir DIRECTORY]
//                 [--instructions yes]
//
// With --instructions, the store and its yardsticks are also counted under callgrind, one
// more run each, which takes a minute or more at a million records.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/BenchCase.h"
#include "bench/InstructionCount.h"
#include "bench/ResultTable.h"
#include "bench/Targets.h"

namespace zembrit {

namespace {

struct Options {
    std::vector<std::size_t> sizes{1'000, 10'000, 100'000, 1'000'000};
    int runs = 5;
    std::vector<std::string> only;       // subjects to run; all when empty
    std::vector<std::string> workloads;  // workloads to run; all when empty
    std::filesystem::path directory;
    bool instructions = false;  // count the store's instructions under callgrind
};

std::vector<std::string> SplitList(const std::string& list) {
    std::vector<std::string> items;
    std::istringstream in(list);
    for (std::string item; std::getline(in, item, ',');) items.push_back(item);
    return items;
}

Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const std::string value = argv[i + 1];
        if (name == "--sizes") {
            options.sizes.clear();
            for (const std::string& size : SplitList(value)) {
                options.sizes.push_back(std::stoul(size));
            }
        } else if (name == "--runs") {
            options.runs = std::max(1, std::stoi(value));
        } else if (name == "--only") {
            options.only = SplitList(value);
        } else if (name == "--workloads") {
            options.workloads = SplitList(value);
        } else if (name == "--dir") {
            options.directory = value;
        } else if (name == "--instructions") {
            options.instructions = value == "yes";
        } else {
            throw std::invalid_argument("unknown option " + name);
        }
    }
    return options;
}

std::filesystem::path MakeScratchDirectory() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "zembrit-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a directory for the benchmark files");
    }
    return pattern;
}

BenchCases AllCases(const BenchData& data) {
    BenchCases all;
    for (BenchCases some : {StoreCases(data), YardstickCases(data), GKeyFileCases(data),
                            SimpleIniCases(data), QSettingsCases(data), PropertyTreeCases(data)}) {
        all.insert(all.end(), some.begin(), some.end());
    }
    return all;
}

bool Listed(const std::vector<std::string>& list, const std::string& name) {
    return list.empty() || std::find(list.begin(), list.end(), name) != list.end();
}

bool Selected(const Options& options, const BenchCase& benchCase) {
    return Listed(options.only, benchCase.subject) &&
           Listed(options.workloads, WorkloadName(benchCase.workload));
}

std::size_t Operations(Workload workload, const BenchData& data) {
    switch (workload) {
        case Workload::Build:
            return 2 * data.Records();
        case Workload::Edit:
            return data.EditOperations();
        default:
            return data.Records();
    }
}

// One subject's runs at one size, gathered as the rounds go.
struct Runs {
    const BenchCase* benchCase;
    std::vector<double> times;
    double peakMegabytes = 0;
    bool failed = false;
};

Measurement Summarise(const Runs& runs, const BenchData& data) {
    Measurement measurement{.workload = runs.benchCase->workload,
                            .role = runs.benchCase->role,
                            .subject = runs.benchCase->subject,
                            .records = data.Records(),
                            .fileBytes = runs.benchCase->workload == Workload::HandLoad ||
                                                 runs.benchCase->workload == Workload::Lossless
                                             ? data.HandXmlText().size()
                                             : data.XmlText().size(),
                            .operations = Operations(runs.benchCase->workload, data),
                            .milliseconds = std::nullopt,
                            .peakMegabytes = runs.peakMegabytes,
                            .instructions = std::nullopt};
    if (runs.failed) return measurement;
    std::vector<double> times = runs.times;
    const auto middle = times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2);
    std::nth_element(times.begin(), middle, times.end());
    measurement.milliseconds = *middle;
    return measurement;
}

// Round by round, each subject once per round, so that a change in the
// machine's load while the benchmark runs falls on every subject alike. Each
// round runs them in another order, the same from one benchmark to the next:
// a run is slower right after one that freed a lot of memory (a virtual
// machine's host may have taken the pages back), and no subject should
// always follow the same one.
void MeasureSize(const Options& options, std::size_t records, ResultTable& table) {
    const BenchData data(records, options.directory / std::to_string(records));
    const BenchCases cases = AllCases(data);
    std::vector<Runs> all;
    for (const BenchCase& benchCase : cases) {
        if (Selected(options, benchCase)) all.push_back({.benchCase = &benchCase, .times = {}});
    }
    std::vector<Runs*> order;
    order.reserve(all.size());
    for (Runs& runs : all) order.push_back(&runs);
    std::mt19937 shuffle(static_cast<std::mt19937::result_type>(records));
    for (int round = 1; round <= options.runs; ++round) {
        std::cerr << "size " << records << ", round " << round << " of " << options.runs << "\n";
        std::ranges::shuffle(order, shuffle);
        for (Runs* const runs : order) {
            if (runs->failed) continue;
            const auto sample = RunInChild(runs->benchCase->prepare);
            if (!sample) {
                runs->failed = true;
                continue;
            }
            runs->times.push_back(sample->milliseconds);
            runs->peakMegabytes = std::max(runs->peakMegabytes, sample->peakMegabytes);
        }
    }
    for (const Runs& runs : all) {
        Measurement measurement = Summarise(runs, data);
        if (options.instructions && runs.benchCase->role != Role::Peer) {
            measurement.instructions =
                CountInstructions(runs.benchCase->subject, WorkloadName(runs.benchCase->workload),
                                  records, options.directory);
        }
        table.Add(std::move(measurement));
    }
    std::filesystem::remove_all(data.Directory());
}

}  // namespace

}  // namespace zembrit

int main(int argc, char** argv) {
    using namespace zembrit;
    try {
        Options options = ParseOptions(argc, argv);
        const bool scratch = options.directory.empty();
        if (scratch) options.directory = MakeScratchDirectory();
        ResultTable table;
        for (const std::size_t records : options.sizes) MeasureSize(options, records, table);
        if (scratch) std::filesystem::remove_all(options.directory);
        std::cout << "Median of " << options.runs
                  << " runs, each in a fresh process; peak MB is the most resident memory "
                     "above that at the start of the timed part.\n\n";
        table.Print(std::cout);
        PrintTargets(table, std::cout);
    } catch (const std::exception& error) {
        std::cerr << "zembrit_bench: " << error.what() << "\n";
        return 1;
    }
}
