// Prints where a profile name resolves for this executable, from wherever it
// was copied to; the profile file is created there when missing.
#include <iostream>

#include "profile/Profile.h"

int main(int argc, char** argv) {
    CProfile profile;
    profile.m_bAutoSave = false;
    std::cout << profile.ResolvePath(argc > 1 ? argv[1] : "");
    return 0;
}
