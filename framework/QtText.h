// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace zembrit {

// The program's narrow strings are in the locale's encoding, as Qt's 8-bit text is.
inline QString ToQString(std::string_view text) {
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string FromQString(const QString& text) { return text.toLocal8Bit().toStdString(); }

}  // namespace zembrit
