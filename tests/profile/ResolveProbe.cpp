// SPDX-License-Identifier: MIT
// Copied into a folder of its own, shows where a profile name resolves for
// this executable: `resolve_probe NAME` prints the path, creating the file
// there when missing. `resolve_probe NAME VALUE` is a program that keeps a
// setting: it loads the profile, prints the value it kept last time, keeps
// VALUE instead and saves on its way out.
#include <iostream>

#include "profile/Legacy.h"

int main(int argc, char** argv) {
    using namespace zembrit;
    const std::string name = argc > 1 ? argv[1] : "";
    CProfile profile;
    if (argc <= 2) {
        profile.m_bAutoSave = false;
        std::cout << profile.ResolvePath(name);
        return 0;
    }
    CoInitialize(nullptr);
    if (!profile.Load(name)) return 1;
    std::cout << profile.GetString("Probe", "Value");
    profile.WriteString("Probe", "Value", argv[2]);
    return 0;
}
