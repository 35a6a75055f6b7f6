// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "profile/DocumentEncoding.h"
#include "profile/LayoutScanner.h"

namespace zembrit::detail {

struct RecordView {
    std::string_view section;
    std::string_view key;
    std::string_view value;
    // Whether its value may differ from the file's, where the file's values are not known.
    bool written = true;
};

// The text [begin, end) of a document gives way to `text`.
struct TextChange {
    std::size_t begin;
    std::size_t end;
    std::string text;
};

// How a document laid out as it is comes to hold other records.
struct SplicePlan {
    enum class Outcome {
        spliced,   // `changes` make it
        refused,   // a record cannot be carried where it stands: `refusal` says which and why
        rewritten  // the records cannot be laid out in this document: write it whole
    };
    Outcome outcome = Outcome::spliced;
    std::vector<TextChange> changes;  // in document order, none overlapping the next
    std::string refusal;              // "record [SECTION] KEY: why"
};

// The records a document is to hold, in store order, each read when needed.
// Those without a section are left out, as the writer leaves them out.
struct TargetRecords {
    std::size_t count;
    std::function<RecordView(std::size_t)> at;
};

// The records a document holds, as its layout finds them: the names of its
// sections, section element by section element, and, where known, the values
// of its records. Without the values, a record whose names stay is rewritten
// where its target is `written`.
struct LaidOutRecords {
    const std::vector<std::string>& sectionNames;
    const std::vector<std::string>* values;
};

// The changes that make `text`, laid out by `layout` and holding `base` (the
// records the reader gives for it, in document order), hold `target` instead:
// a record of the same names at the same place keeps its node and, with
// another value, gets new content; a record gone takes its line with it; a
// record added goes after the last one of its section, laid out as that one
// is, or in a new section after the last. Names, values and the markup
// around them are written as Save writes them, in the document's line end.
SplicePlan PlanSplice(std::string_view text, const DocumentLayout& layout,
                      const LaidOutRecords& base, const TargetRecords& target,
                      const DocumentEncoding& encoding);

// `text` with `changes` made.
std::string ApplyChanges(std::string_view text, const std::vector<TextChange>& changes);

}  // namespace zembrit::detail
