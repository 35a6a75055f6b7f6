// SPDX-License-Identifier: MIT
#include "profile/LoadFailure.h"

#include <sys/stat.h>

#include <climits>

#include "profile/PathFunctions.h"

namespace zembrit {

std::string DescribeLoadFailure(const LoadFailure& failure,
                                std::optional<std::string_view> copyPath) {
    std::string text = failure.file + ": ";
    if (failure.line != 0) {
        text += "line " + std::to_string(failure.line) + ", column " +
                std::to_string(failure.column) + ": ";
    }
    text += failure.reason;
    // Only a regular file has content of its own that a save would replace.
    struct stat status {};
    const bool regular = stat(failure.file.c_str(), &status) == 0 && S_ISREG(status.st_mode);
    if (copyPath && regular && GetPathFileName(std::string(*copyPath)).size() <= NAME_MAX) {
        text.append("; a save keeps this content as ").append(*copyPath);
    }
    return text;
}

}  // namespace zembrit
