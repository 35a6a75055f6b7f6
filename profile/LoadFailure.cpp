/*
 * Builds the message piece by piece; the copy is mentioned only if its file name, not its whole
 * path, is within NAME_MAX, the limit for a single name.
 */
#include "profile/LoadFailure.h"

#include <climits>

#include "profile/PathFunctions.h"

std::string DescribeLoadFailure(const LoadFailure& failure,
                                std::optional<std::string_view> copyPath) {
    std::string text = failure.file + ": ";
    if (failure.line != 0) {
        text += "line " + std::to_string(failure.line) + ", column " +
                std::to_string(failure.column) + ": ";
    }
    text += failure.reason;
    if (copyPath && GetPathFileName(std::string(*copyPath)).size() <= NAME_MAX) {
        text.append("; a save keeps this content as ").append(*copyPath);
    }
    return text;
}
