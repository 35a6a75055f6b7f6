// SPDX-License-Identifier: MIT
#include "framework/WinApp.h"

// The program entry lives in the framework: the program supplies its
// application object, and the framework runs it.
int main(int argc, char* argv[]) {
    using namespace zembrit;
    return AfxWinMain(argc, argv);
}
