// SPDX-License-Identifier: MIT
#include "bench/ResultTable.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace zembrit {

namespace {

// Collects benchmark measurements as rows and turns them into one Markdown table. The lookups scan
// the rows by workload and size, then by subject, role or best time, and printing uses them to set
// a row against others of its group. They return pointers into the row vector, which a later Add
// may leave dangling, so fill the table before looking anything up.
constexpr double kMegabyte = 1024.0 * 1024.0;
// The order here is the order of the printed groups, and a workload left out of this list would
// not be printed at all.
constexpr Workload kWorkloads[] = {Workload::Load,    Workload::HandLoad, Workload::Save,
                                   Workload::Build,   Workload::Edit,     Workload::Sync,
                                   Workload::Lossless};

std::string Format(const char* format, double value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Two decimals below 10 ms, none from there on: 3.14159 gives 3.14 and 12.7 gives 13.
std::string Milliseconds(double ms) { return Format(ms < 10 ? "%.2f" : "%.0f", ms); }

// `row` against `other`, or a dash where there is nothing to compare.
std::string Ratio(const Measurement& row, const Measurement* other) {
    // The address test keeps a row from being compared with itself, as when the pugixml row looks
    // up pugixml.
    if (other == nullptr || other == &row || !row.milliseconds || !other->milliseconds) return "–";
    return Format("%.2f×", *row.milliseconds / *other->milliseconds);
}

bool MovesTheFile(Workload workload) {
    return workload == Workload::Load || workload == Workload::HandLoad ||
           workload == Workload::Save || workload == Workload::Sync ||
           workload == Workload::Lossless;
}

}  // namespace

// The names are also matched against the --workloads option, so changing one changes the command
// line.
const char* WorkloadName(Workload workload) {
    switch (workload) {
        case Workload::Load:
            return "LOAD";
        case Workload::HandLoad:
            return "LOAD-HAND";
        case Workload::Save:
            return "SAVE";
        case Workload::Build:
            return "BUILD";
        case Workload::Edit:
            return "EDIT";
        case Workload::Sync:
            return "SYNC";
        case Workload::Lossless:
            return "LOSSLESS";
    }
    return "?";
}

// For example, 2 ms over 10,000 operations is 200 ns. A failed row gives 0, and operations must be
// set, as it starts at 0 and is the divisor.
double Measurement::NanosecondsPerOperation() const {
    return milliseconds ? *milliseconds * 1e6 / static_cast<double>(operations) : 0;
}

std::optional<double> Measurement::InstructionsPerOperation() const {
    if (!instructions) return std::nullopt;
    return *instructions / static_cast<double>(operations);
}

const Measurement* ResultTable::Find(Workload workload, std::size_t records,
                                     const std::string& subject) const {
    for (const Measurement& row : m_rows) {
        if (row.workload == workload && row.records == records && row.subject == subject) {
            return &row;
        }
    }
    return nullptr;
}

// Takes the first row with the store's role, so a workload should have one such case per size.
const Measurement* ResultTable::Store(Workload workload, std::size_t records) const {
    for (const Measurement& row : m_rows) {
        if (row.workload == workload && row.records == records && row.role == Role::Store) {
            return &row;
        }
    }
    return nullptr;
}

const Measurement* ResultTable::BestPeer(Workload workload, std::size_t records) const {
    const Measurement* best = nullptr;
    for (const Measurement& row : m_rows) {
        // The row's time is tested before it is read, so failed peers are passed over. On a tie
        // the earlier row stays.
        if (row.workload == workload && row.records == records && row.role == Role::Peer &&
            row.milliseconds && (best == nullptr || *row.milliseconds < *best->milliseconds)) {
            best = &row;
        }
    }
    return best;
}

std::vector<std::size_t> ResultTable::Sizes() const {
    // The set sorts the sizes and drops repeats, since many rows share one size.
    std::set<std::size_t> sizes;
    for (const Measurement& row : m_rows) sizes.insert(row.records);
    return {sizes.begin(), sizes.end()};
}

void ResultTable::Print(std::ostream& out) const {
    out << "| workload | N | subject | ms | MB/s | ns/op | instr/op | peak MB | × pugixml | × bare "
           "cost | "
           "× best peer |\n"
        << "|---|--:|---|--:|--:|--:|--:|--:|--:|--:|--:|\n";
    for (const Workload workload : kWorkloads) {
        for (const std::size_t records : Sizes()) {
            // By reference, because Ratio recognises a row by its address; a copy would show 1.00×
            // against itself.
            for (const Measurement& row : m_rows) {
                if (row.workload == workload && row.records == records) PrintRow(out, row);
            }
        }
    }
}

void ResultTable::PrintRow(std::ostream& out, const Measurement& row) const {
    const bool moves = MovesTheFile(row.workload);
    const double fileMegabytes = static_cast<double>(row.fileBytes) / kMegabyte;
    out << "| " << WorkloadName(row.workload) << " | " << row.records << " | " << row.subject
        << " | ";
    // Leaves before the time is read below. The seven empty cells keep the row at the header's
    // eleven columns.
    if (!row.milliseconds) {
        out << "failed | | | | | | | |\n";
        return;
    }
    const double ms = *row.milliseconds;
    // Megabytes times 1000 over milliseconds gives MB/s: 50 MB in 250 ms is 200.
    out << Milliseconds(ms) << " | " << (moves ? Format("%.0f", fileMegabytes * 1000 / ms) : "–")
        << " | " << Format("%.0f", row.NanosecondsPerOperation()) << " | "
        << (row.instructions ? Format("%.0f", *row.InstructionsPerOperation()) : "–") << " | "
        << Format("%.1f", row.peakMegabytes) << " | "
        << (moves ? Ratio(row, Find(row.workload, row.records, kPugixml)) : "–") << " | "
        << (BareCostOf(row.workload)
                ? Ratio(row, Find(row.workload, row.records, *BareCostOf(row.workload)))
                : "–")
        << " | "
        << (row.role == Role::Store ? Ratio(row, BestPeer(row.workload, row.records)) : "–")
        << " |\n";
}

}  // namespace zembrit
