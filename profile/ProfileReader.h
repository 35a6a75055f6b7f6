#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

class ProfileIndex;
class ProfileItems;
class XmlNode;

// Receives the records of a profile file in document order. The names are
// views that last only for the call.
using AddRecord =
    std::function<void(std::string_view section, std::string_view key, std::string value)>;

// Reads a parsed document: each element child of the root is a section, and
// each child node of a section one record of it.
void ReadDocument(const XmlNode& root, const AddRecord& add);

// Reads a file in exactly the form the writer gives it, straight from its
// bytes, without building a document: the same records that ReadDocument
// gives for it. False at the first thing that form does not hold (a
// declaration, comment, CDATA section, attribute, entity reference other than
// the predefined ones and &#13;, other white space or line ends, a non-ASCII
// name...); what was added until then must be discarded and the file read as
// a document.
bool ReadWriterFormat(std::string_view text, const AddRecord& add);
// As above, for the file at `path`, read `pieceSize` bytes at a time or more;
// false also when it cannot be read.
bool ReadWriterFormatFile(const std::string& path, const AddRecord& add, std::size_t pieceSize);
// As above, appending the records to `items` and indexing them in `index`.
bool ReadWriterFormatFile(const std::string& path, ProfileItems& items, ProfileIndex& index);
