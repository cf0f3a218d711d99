// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Colours as the files and settings keep them: 0x00BBGGRR values (red in the
// lowest byte), and the conversions to and from Qt's colours.

#include <cstdint>

#include <QColor>

namespace pictura {

inline QColor colorFromRef(std::uint32_t colorRef)
{
    return QColor(static_cast<int>(colorRef & 0xFF), static_cast<int>((colorRef >> 8) & 0xFF),
                  static_cast<int>((colorRef >> 16) & 0xFF));
}

inline std::uint32_t colorToRef(const QColor& color)
{
    return static_cast<std::uint32_t>(color.red()) | (static_cast<std::uint32_t>(color.green()) << 8)
        | (static_cast<std::uint32_t>(color.blue()) << 16);
}

} // namespace pictura
