// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "bench/BenchData.h"
#include "bench/ChildRun.h"

namespace zembrit {

// HandLoad: LOAD of the same records as edited by hand (HandWrittenXml).
// Sync: one edit of a loaded store merged into its file (read, edit, write).
// Lossless: one `set` on the hand-edited file (load, edit, save), its layout kept.
enum class Workload { Load, HandLoad, Save, Build, Edit, Sync, Lossless };

// Our store, what it is measured against (pugixml, the bare costs of a save
// and an edit), or a library users might pick instead.
enum class Role { Store, Yardstick, Peer };

// One subject doing one workload. The preparation may keep references to the
// BenchData, which outlives every run.
struct BenchCase {
    Workload workload;
    Role role;
    std::string subject;
    PrepareWork prepare;
};
using BenchCases = std::vector<BenchCase>;

// The yardsticks, which the table's ratios are taken against.
inline const std::string kPugixml = "pugixml";
// libxml2's parse of the file with callbacks that only look at what it reports:
// the least a reader of any form of the file over libxml2 costs.
inline const std::string kLibxml2Sax = "libxml2 SAX";
// What any durable atomic replace of the file must at least do.
inline const std::string kDurableWrite = "write+fdatasync+rename+fsync(dir)";
// What any edit must at least do: reach a random record of the store and replace its value.
inline const std::string kBareEdit = "touch+replace value";
// What a `set` on a hand-written file is held against: the document reader's
// load of it, and that load with the whole-store save after it.
inline const std::string kDocumentLoad = "LOAD (document reader)";
inline const std::string kLoadAndSave = "LOAD + SAVE";

// The yardstick whose cost `workload` is held against, or null.
const std::string* BareCostOf(Workload workload);

BenchCases StoreCases(const BenchData& data);
BenchCases YardstickCases(const BenchData& data);
BenchCases GKeyFileCases(const BenchData& data);
BenchCases SimpleIniCases(const BenchData& data);
BenchCases QSettingsCases(const BenchData& data);
BenchCases PropertyTreeCases(const BenchData& data);

// Keeps the compiler from dropping reads whose results are otherwise unused.
void Consume(std::size_t bytes);
// Turns a failed call of a subject into a failed run.
void Require(bool succeeded, const std::string& what);

}  // namespace zembrit
