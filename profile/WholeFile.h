#pragma once

#include <string>

// The whole content of the regular file at `path`, read at once; false when
// nothing can be read there or the file changes size while it is read.
bool ReadWholeFile(const std::string& path, std::string& bytes);
