// SPDX-License-Identifier: MIT
#include "tools/Edit.h"

#include "profile/UnwritableRecord.h"

namespace zembrit {

using namespace detail;

// Checks whether an edit can be saved and applies edits to the store in memory; ApplyEdit does not
// repeat the check, and both dereference the key of a set or add, which must be there.
std::optional<std::string> WhyNotStorable(const Edit& edit) {
    if (edit.kind == Edit::Kind::erase) return std::nullopt;
    // The store keeps records without a section in memory only.
    if (edit.section.empty()) return "the section name is empty";
    if (const std::optional<UnwritableRecord> unwritable =
            FindUnwritableField(edit.section, *edit.key, edit.value)) {
        return DescribeUnwritableField(*unwritable);
    }
    return std::nullopt;
}

bool ApplyEdit(const Edit& edit, CProfile& store) {
    switch (edit.kind) {
        case Edit::Kind::set:
            store.WriteString(edit.section, *edit.key, edit.value);
            return true;
        case Edit::Kind::add:
            store.AddItem(edit.section, *edit.key, edit.value);
            return true;
        case Edit::Kind::erase:
            if (edit.key) return store.DeleteKey(edit.section, *edit.key);
            // The record count tells whether the section held anything: 5 records falling to 3
            // gives true, 5 staying 5 gives false.
            const std::size_t before = store.GetCount();
            store.DeleteSection(edit.section);
            return store.GetCount() != before;
    }
    // Reached only by a kind outside the enumerators, since each case returns.
    return false;
}

}  // namespace zembrit
