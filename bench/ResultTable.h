// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "bench/BenchCase.h"

namespace zembrit {

// The median of one subject's runs of one workload at one size.
struct Measurement {
    Workload workload;
    Role role;
    std::string subject;
    std::size_t records = 0;
    std::size_t fileBytes = 0;           // the XML profile's size, for MB/s
    std::size_t operations = 0;          // for the cost per operation
    std::optional<double> milliseconds;  // empty when a run failed
    double peakMegabytes = 0;            // the highest of the runs
    std::optional<double> instructions;  // of one run, where counted

    double NanosecondsPerOperation() const;
    std::optional<double> InstructionsPerOperation() const;
};

class ResultTable {
  public:
    void Add(Measurement measurement) { m_rows.push_back(std::move(measurement)); }

    // One Markdown table, grouped by workload and size.
    void Print(std::ostream& out) const;

    const Measurement* Find(Workload workload, std::size_t records,
                            const std::string& subject) const;
    const Measurement* Store(Workload workload, std::size_t records) const;
    const Measurement* BestPeer(Workload workload, std::size_t records) const;
    std::vector<std::size_t> Sizes() const;

  private:
    void PrintRow(std::ostream& out, const Measurement& row) const;

    std::vector<Measurement> m_rows;
};

const char* WorkloadName(Workload workload);

}  // namespace zembrit
