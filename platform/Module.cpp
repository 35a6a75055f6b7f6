// SPDX-License-Identifier: MIT
#include "platform/Module.h"

#include <unistd.h>

#include <vector>

namespace zembrit::detail {

std::string AfxGetModuleFileName() {
    // The link's size is not known in advance: grow until the path fits.
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) return {};
        if (static_cast<std::size_t>(length) < buffer.size()) {
            return {buffer.data(), static_cast<std::size_t>(length)};
        }
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace zembrit::detail
