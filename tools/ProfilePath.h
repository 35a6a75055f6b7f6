#pragma once

#include <string>

// The absolute path of a FILE argument, taken relative to the working directory.
// Throws ToolError for a name the store would not load as that very path: it
// would put a file with an empty name or title under its own default name, and
// a missing directory beside the executable.
std::string AbsoluteProfilePath(const std::string& file);
