#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "profile/DocumentEncoding.h"
#include "profile/LayoutScanner.h"

struct RecordView {
    std::string_view section;
    std::string_view key;
    std::string_view value;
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

// The changes that make `text`, laid out by `layout` and holding `base` (the
// records the reader gives for it, in document order), hold `target` instead:
// a record of the same names at the same place keeps its node and, with
// another value, gets new content; a record gone takes its line with it; a
// record added goes after the last one of its section, laid out as that one
// is, or in a new section after the last. Names, values and the markup
// around them are written as Save writes them, in the document's line end.
SplicePlan PlanSplice(std::string_view text, const DocumentLayout& layout,
                      const std::vector<RecordView>& base, const std::vector<RecordView>& target,
                      const DocumentEncoding& encoding);

// `text` with `changes` made.
std::string ApplyChanges(std::string_view text, const std::vector<TextChange>& changes);
