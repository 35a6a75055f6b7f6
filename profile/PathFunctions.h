#pragma once

#include <string>

// POSIX paths: directories end at the last '/', the extension starts at the
// last '.' after it (the dot included), the title lies between.
std::string GetModulePath();
std::string GetPathFileName(const std::string& path);
std::string GetPathTitle(const std::string& path);
std::string GetPathDirectory(const std::string& path);
std::string GetPathExtension(const std::string& path);
std::string ReplacePathExtension(const std::string& path, const std::string& extension);
// Makes `directory` end in '/'; an empty text becomes "/".
void AddTrailingBackslash(std::string& directory);
