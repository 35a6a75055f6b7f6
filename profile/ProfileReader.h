#pragma once

#include <functional>
#include <string>
#include <string_view>

class XmlNode;

// Receives the records of a profile file in document order. The names are
// views that last only for the call.
using AddRecord =
    std::function<void(std::string_view section, std::string_view key, std::string value)>;

// Reads a parsed document: each element child of the root is a section, and
// each child node of a section one record of it.
void ReadDocument(const XmlNode& root, const AddRecord& add);
