// SPDX-License-Identifier: MIT
#include "framework/TerminalMessageBox.h"

#include <unistd.h>

#include "platform/MessageBox.h"

namespace zembrit {

int AfxTerminalMessageBox(const std::string& caption, const std::string& text, unsigned type,
                          std::FILE* out, std::FILE* in) {
    const std::string shown = AfxMessageBoxText(caption, text, type, BoxTextForm::Shown);
    std::fwrite(shown.data(), 1, shown.size(), out);
    std::fputc('\n', out);
    if (isatty(fileno(in)) != 0) {
        std::fputs("Press Enter to continue.", out);
        std::fflush(out);
        // End of input ends the wait too, or the loop would never finish.
        for (int c = std::fgetc(in); c != '\n' && c != EOF; c = std::fgetc(in)) {
        }
    }
    std::fflush(out);
    // What was typed is not looked at.
    return (type & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK;
}

}  // namespace zembrit
