// Writes a record into the profile named on the command line, reads it back
// through a second store and prints it.
#include <iostream>

#include "profile/Profile.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    CoInitialize(nullptr);
    {
        CProfile profile;
        profile.m_bAutoSave = false;
        if (!profile.Load(argv[1])) return 1;
        profile.WriteString("General", "Seagull", "tastes like chicken");
        if (!profile.Save()) return 1;
    }
    CProfile reread;
    reread.m_bAutoSave = false;
    if (!reread.Load(argv[1])) return 1;
    std::cout << reread.GetString("general", "seagull") << '\n';
    CoUninitialize();
    return 0;
}
