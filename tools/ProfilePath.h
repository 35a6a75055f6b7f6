#pragma once

#include <string>

// The absolute path of a FILE argument, taken relative to the working directory.
// Throws ToolError for a name the store would not load as that very path: it
// would put a file with an empty name or title under its own default name, and
// a missing directory beside the executable.
std::string AbsoluteProfilePath(const std::string& file);

// Where the lock of a profile lives: beside the file the path finally names, so
// that every name of one profile (symbolic links included) shares one lock, also
// while a link's target does not exist yet. Throws ToolError when the links
// cannot be followed to an end.
std::string LockPathFor(const std::string& profilePath);
