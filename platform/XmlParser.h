#pragma once

#include <string>

#include "platform/XmlDom.h"

// Parses the file open for reading at `file` as XML 1.0: strictly, in the
// encoding it declares, with the entities it declares itself expanded within
// bounds. Nothing outside the file is ever read or fetched: a document that
// needs an entity from outside fails. Null, with `error` telling why, for a
// document that is not well-formed or that the reader cannot expand. Throws
// CComError when memory runs out.
XmlDocumentPtr ParseXmlFile(int file, const std::string& path, XmlParseError& error);
