// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Export.h"

namespace zembrit {

// Why a profile file could not be read as XML: where the parser stopped, when
// it got that far into the file, and what it found there.
struct LoadFailure {
    std::string file;
    std::size_t line = 0;  // 1-based; 0 when the file could not be read at all
    std::size_t column = 0;
    std::string reason;
};

// "FILE: line L, column C: REASON", or "FILE: REASON" without a place. Given
// the path where a save keeps the file's content before replacing it, adds
// "; a save keeps this content as COPY" where the file is a regular one (a
// save replaces nothing else) and that name fits the system.
ZEMBRIT_API std::string DescribeLoadFailure(
    const LoadFailure& failure, std::optional<std::string_view> copyPath = std::nullopt);

}  // namespace zembrit
