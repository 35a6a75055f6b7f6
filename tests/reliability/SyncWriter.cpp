// SPDX-License-Identifier: MIT
// A program that merges its edits into a profile again and again, as one of
// several processes sharing it: `sync_writer FILE NAME COUNT` sets the keys
// k1 to kCOUNT of section NAME to "NAME.n" and NAME's key "last" to n, one
// Sync after each, at random moments. Exit status 1 when a Sync fails.

#include <unistd.h>

#include <chrono>
#include <iostream>
#include <random>
#include <string>
#include <thread>

#include "profile/Legacy.h"

int main(int argc, char** argv) {
    using namespace zembrit;
    if (argc != 4) {
        std::cerr << "usage: sync_writer FILE NAME COUNT\n";
        return 2;
    }
    const std::string name = argv[2];
    const int count = std::stoi(argv[3]);
    CoInitialize(nullptr);
    int status = 0;
    {
        CProfile store;
        store.m_bAutoSave = false;
        if (!store.LoadFile(argv[1])) {
            std::cerr << store.GetErrorText() << '\n';
            return 1;
        }
        std::mt19937 random(static_cast<unsigned>(getpid()));
        std::uniform_int_distribution<int> pause(0, 2000);
        for (int n = 1; n <= count && status == 0; ++n) {
            store.WriteString(name, "k" + std::to_string(n), name + "." + std::to_string(n));
            store.WriteInt(name, "last", n);
            std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
            if (!store.Sync()) {
                std::cerr << store.GetErrorText() << '\n';
                status = 1;
            }
        }
    }
    CoUninitialize();
    return status;
}
