// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "profile/ProfileReader.h"

namespace zembrit::detail {

class ProfileIndex;
class ProfileItems;

// Reads a file in exactly the form Save writes it (SavedForm.h) straight from
// its bytes, without an XML parser: the same records that ReadXmlFile
// gives for it. False at the first thing that form does not hold (a
// declaration, comment, CDATA section, attribute, entity reference other than
// the predefined ones and &#13;, other white space or line ends, a name with a
// colon or one that not every edition of XML allows...); what was added until
// then must be discarded and the file read as a document.
bool ReadSavedForm(std::string_view text, const AddRecord& add);
// As above, for the file at `path`, read `pieceSize` bytes at a time or more;
// false also when it cannot be read.
bool ReadSavedFormFile(const std::string& path, const AddRecord& add, std::size_t pieceSize);
// As above, appending the records to `items` and indexing them in `index`:
// the way a load reads a file first.
bool ReadSavedFormFile(const std::string& path, ProfileItems& items, ProfileIndex& index);

// How many files the last overload has refused since the program started,
// each then left to the far slower document reader. Every file Save writes
// from records without comments or CDATA sections is read without a refusal.
std::size_t SavedFormRefusals();

}  // namespace zembrit::detail
