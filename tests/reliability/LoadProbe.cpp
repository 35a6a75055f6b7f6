// SPDX-License-Identifier: MIT
// load_probe FILE: loads FILE into a store in a process of its own, so that a
// test can measure the load's peak memory, and prints what came of it:
//   result=loaded|failed|threw, error=WHAT WAS THROWN, records=N,
//   first=SECTION|KEY|VALUE-SIZE, value=FIRST BYTES OF THE VALUE, found=yes|no
//   (whether the first record is found by its names), box=MESSAGE BOX TEXT;
//   non-printing bytes as \xHH.
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>

#include "profile/Legacy.h"

namespace zembrit {

namespace {

std::string Printable(const std::string& text, std::size_t limit) {
    std::string out;
    for (const unsigned char c : text.substr(0, limit)) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        }
    }
    return out;
}

}  // namespace

}  // namespace zembrit

int main(int argc, char** argv) {
    using namespace zembrit;
    if (argc != 2) {
        std::cerr << "usage: load_probe FILE\n";
        return 2;
    }
    AfxSetMessageBoxHandler([](const std::string&, const std::string& text, unsigned) {
        std::cout << "box=" << Printable(text, 500) << '\n';
        return IDOK;
    });
    CoInitialize(nullptr);
    {
        CProfile profile;
        profile.m_bAutoSave = false;
        std::string result;
        try {
            result = profile.Load(argv[1]) ? "loaded" : "failed";
        } catch (const std::exception& error) {
            result = "threw\nerror=" + Printable(error.what(), 200);
        }
        std::cout << "result=" << result << '\n' << "records=" << profile.GetCount() << '\n';
        if (profile.GetCount() > 0) {
            const CProfileItem& first = profile.GetItem(0);
            std::cout << "first=" << Printable(first.GetSection(), 100) << '|'
                      << Printable(first.GetKey(), 100) << '|' << first.GetValue().size() << '\n'
                      << "value=" << Printable(first.GetValue(), 64) << '\n'
                      << "found="
                      << (profile.Find(first.GetSection(), first.GetKey()) ? "yes" : "no") << '\n';
        }
    }
    CoUninitialize();
    return 0;
}
