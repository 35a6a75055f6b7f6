// SPDX-License-Identifier: MIT
// A program with names of its own that the library also uses inside: both
// link, and each part of the program keeps its own meaning.

#include <string_view>

#include "profile/Legacy.h"
#include "profile/Settings.h"

// Unlike the library's rule, this program's compares case.
bool SameName(std::string_view a, std::string_view b) { return a == b; }

class XmlNode {
  public:
    int Depth() const { return m_depth; }

  private:
    int m_depth = 7;
};

int main() {
    CProfile profile;
    profile.m_bAutoSave = false;
    profile.WriteString("General", "Seagull", "tastes like chicken");
    const bool libraryFoldsCase = profile.Find("general", "SEAGULL") != nullptr;
    const XmlNode node;
    return libraryFoldsCase && !SameName("a", "A") && node.Depth() == 7 ? 0 : 1;
}
