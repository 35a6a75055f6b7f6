// SPDX-License-Identifier: MIT
#include <cstdio>

#include "bench/Targets.h"

namespace zembrit {

namespace {

// Judges a filled result table against fixed limits and writes a line for each target it can
// check. The checks look up the store's row and the row to compare it with, form a ratio in which
// lower is better, and hand it to Report. A check whose rows are missing or failed prints nothing,
// so a short list of targets may only mean that fewer sizes or subjects were run. This size is
// where the peer targets begin and the lower end of the growth checks.
constexpr std::size_t kLinearFrom = 10'000;
// The upper end of the growth checks; BUILD and EDIT also have limits of their own at exactly this
// size.
constexpr std::size_t kLargest = 1'000'000;

void Report(std::ostream& out, const std::string& what, double value, double limit) {
    // Text beyond the buffer is cut by snprintf, the closing newline first, so the descriptions
    // have to stay short.
    char line[160];
    std::snprintf(line, sizeof line, "- %s: %.2f (at most %.2f) — %s\n", what.c_str(), value, limit,
                  value <= limit ? "met" : "MISSED");
    out << line;
}

// `a` over `b`, when both ran.
bool TimeRatio(const Measurement* a, const Measurement* b, double& ratio) {
    // On false the ratio is left as it was, so callers read it only after true. True also promises
    // that both pointers are set.
    if (a == nullptr || b == nullptr || !a->milliseconds || !b->milliseconds) return false;
    ratio = *a->milliseconds / *b->milliseconds;
    return true;
}

// Builds labels such as SYNC at 100000 / LOAD + SAVE.
std::string At(Workload workload, std::size_t records, const char* against) {
    return std::string(WorkloadName(workload)) + " at " + std::to_string(records) + " / " + against;
}

void CheckAgainst(const ResultTable& table, Workload workload, std::size_t records,
                  const std::string& yardstick, double timeLimit, double memoryLimit,
                  std::ostream& out) {
    const Measurement* store = table.Store(workload, records);
    const Measurement* other = table.Find(workload, records, yardstick);
    double ratio = 0;
    // Also guards the memory check below, which reads both rows without testing them again.
    if (!TimeRatio(store, other, ratio)) return;
    Report(out, At(workload, records, (yardstick + " time").c_str()), ratio, timeLimit);
    // A limit of 0 means that only time has a target.
    if (memoryLimit > 0) {
        Report(out, At(workload, records, (yardstick + " peak memory").c_str()),
               store->peakMegabytes / other->peakMegabytes, memoryLimit);
    }
}

// The writer's own form, and the same records edited by hand, which a parser reads.
void CheckLoad(const ResultTable& table, std::size_t records, std::ostream& out) {
    if (records < 100'000) return;
    // Time limit first, then memory: 90 ms against 100 ms is 0.90 and met, while 85 MB against 100
    // MB is 0.85 and misses 0.8.
    CheckAgainst(table, Workload::Load, records, kPugixml, 1.0, 0.8, out);
    CheckAgainst(table, Workload::HandLoad, records, kPugixml, 1.6, 1.0, out);
    CheckAgainst(table, Workload::HandLoad, records, kLibxml2Sax, 1.8, 0, out);
}

// How many times its bare cost a workload may take at a size; 0 for no target.
double BareCostLimit(Workload workload, std::size_t records) {
    // SAVE has a limit at every size, whereas EDIT below has one only at three exact sizes; at
    // 50,000 records it gets 0 and no line.
    if (workload == Workload::Save) return records >= 100'000 ? 1.25 : 1.5;
    if (workload != Workload::Edit) return 0;
    // An edit's own work weighs most where the records still fit in the caches.
    switch (records) {
        case 10'000:
            return 3.0;
        case 100'000:
            return 2.0;
        case kLargest:
            return 1.5;
        default:
            return 0;
    }
}

void CheckBareCost(const ResultTable& table, Workload workload, std::size_t records,
                   std::ostream& out) {
    const std::string* bareCost = BareCostOf(workload);
    const double limit = BareCostLimit(workload, records);
    double ratio = 0;
    // The order matters: the null test must come before bareCost is dereferenced for the lookup.
    if (bareCost != nullptr && limit > 0 &&
        TimeRatio(table.Store(workload, records), table.Find(workload, records, *bareCost),
                  ratio)) {
        Report(out, At(workload, records, bareCost->c_str()), ratio, limit);
    }
}

// A merge reads and writes the whole file: it should cost little beyond a load and a save.
void CheckSync(const ResultTable& table, std::size_t records, std::ostream& out) {
    const Measurement* sync = table.Store(Workload::Sync, records);
    const Measurement* load = table.Store(Workload::Load, records);
    const Measurement* save = table.Store(Workload::Save, records);
    if (records < 100'000 || sync == nullptr || load == nullptr || save == nullptr ||
        !sync->milliseconds || !load->milliseconds || !save->milliseconds) {
        return;
    }
    // With a load of 100 ms and a save of 60 ms, a sync of 184 ms gives 184 / 160 = 1.15 and meets
    // the limit.
    Report(out, At(Workload::Sync, records, "LOAD + SAVE"),
           *sync->milliseconds / (*load->milliseconds + *save->milliseconds), 1.2);
}

// A `set` that keeps the layout pays for one load of the file, and little more.
void CheckLossless(const ResultTable& table, std::size_t records, std::ostream& out) {
    double ratio = 0;
    // Both rows belong to LOSSLESS, so the yardstick is picked by its subject.
    if (records >= 100'000 &&
        TimeRatio(table.Store(Workload::Lossless, records),
                  table.Find(Workload::Lossless, records, kDocumentLoad), ratio)) {
        Report(out, At(Workload::Lossless, records, kDocumentLoad.c_str()), ratio, 1.2);
    }
}

// Compares with the fastest peer that did not fail, so the peer named in the line can change from
// one size to the next.
void CheckPeers(const ResultTable& table, Workload workload, std::size_t records,
                std::ostream& out) {
    const Measurement* store = table.Store(workload, records);
    const Measurement* peer = table.BestPeer(workload, records);
    double ratio = 0;
    if (records >= kLinearFrom && TimeRatio(store, peer, ratio)) {
        // Only BUILD at the largest size must beat the best peer, by a quarter of its time;
        // elsewhere a tie is enough.
        const double limit = workload == Workload::Build && records == kLargest ? 0.75 : 1.0;
        Report(out, At(workload, records, peer->subject.c_str()), ratio, limit);
    }
}

// Compares cost per operation, not total time, so a hundred times the records should leave the
// ratio near 1. For example, 260 ns against 200 ns is 1.30 and within 1.5. Needs both sizes in the
// table.
void CheckLinear(const ResultTable& table, Workload workload, std::ostream& out) {
    const Measurement* small = table.Store(workload, kLinearFrom);
    const Measurement* large = table.Store(workload, kLargest);
    if (small != nullptr && large != nullptr && small->milliseconds && large->milliseconds) {
        Report(out, std::string(WorkloadName(workload)) + " cost per operation, 1M / 10k",
               large->NanosecondsPerOperation() / small->NanosecondsPerOperation(), 1.5);
    }
}

// Counts show what times on a shared machine cannot: whether the work per operation stays flat.
void CheckFlatInstructions(const ResultTable& table, Workload workload, std::ostream& out) {
    const Measurement* small = table.Store(workload, kLinearFrom);
    const Measurement* large = table.Store(workload, kLargest);
    // Tests the counts and not the times, as they are present only when the benchmark was asked to
    // count instructions.
    if (small != nullptr && large != nullptr && small->instructions && large->instructions) {
        Report(out, std::string(WorkloadName(workload)) + " instructions per operation, 1M / 10k",
               *large->InstructionsPerOperation() / *small->InstructionsPerOperation(), 1.2);
    }
}

}  // namespace

// Call it once all sizes are in the table, as the growth checks need the smallest and largest of
// their range together.
void PrintTargets(const ResultTable& table, std::ostream& out) {
    out << "\nTargets:\n";
    for (const std::size_t records : table.Sizes()) {
        CheckLoad(table, records, out);
        CheckBareCost(table, Workload::Save, records, out);
        CheckBareCost(table, Workload::Edit, records, out);
        CheckSync(table, records, out);
        CheckLossless(table, records, out);
        for (const Workload workload :
             {Workload::Load, Workload::Save, Workload::Build, Workload::Edit}) {
            CheckPeers(table, workload, records, out);
        }
    }
    // Outside the loop, because these compare two sizes and would otherwise repeat for each one.
    CheckLinear(table, Workload::Build, out);
    CheckLinear(table, Workload::Edit, out);
    CheckFlatInstructions(table, Workload::Edit, out);
}

}  // namespace zembrit
