// SPDX-License-Identifier: GPL-3.0-or-later
#include "Exiflabels.h"

#include <array>

#include <QCoreApplication>
#include <QTableWidget>

namespace pictura::manager {

namespace {

struct TagLabel {
    std::uint16_t tag;
    const char* label;
};

// Every tag of the reader's table, with the words the manager shows.
constexpr std::array<TagLabel, 44> kTagLabels{{
    {0x0100, QT_TRANSLATE_NOOP("ExifLabels", "Image width")},
    {0x0101, QT_TRANSLATE_NOOP("ExifLabels", "Image height")},
    {0x0103, QT_TRANSLATE_NOOP("ExifLabels", "Compression")},
    {0x010E, QT_TRANSLATE_NOOP("ExifLabels", "Description")},
    {0x010F, QT_TRANSLATE_NOOP("ExifLabels", "Camera maker")},
    {0x0110, QT_TRANSLATE_NOOP("ExifLabels", "Camera model")},
    {0x0112, QT_TRANSLATE_NOOP("ExifLabels", "Orientation")},
    {0x0131, QT_TRANSLATE_NOOP("ExifLabels", "Software")},
    {0x0132, QT_TRANSLATE_NOOP("ExifLabels", "Modified")},
    {0x013B, QT_TRANSLATE_NOOP("ExifLabels", "Artist")},
    {0x013E, QT_TRANSLATE_NOOP("ExifLabels", "White point")},
    {0x828F, QT_TRANSLATE_NOOP("ExifLabels", "Battery level")},
    {0x8298, QT_TRANSLATE_NOOP("ExifLabels", "Copyright")},
    {0x829A, QT_TRANSLATE_NOOP("ExifLabels", "Exposure time")},
    {0x829D, QT_TRANSLATE_NOOP("ExifLabels", "Aperture")},
    {0x8822, QT_TRANSLATE_NOOP("ExifLabels", "Exposure program")},
    {0x8827, QT_TRANSLATE_NOOP("ExifLabels", "ISO speed")},
    {0x9000, QT_TRANSLATE_NOOP("ExifLabels", "Exif version")},
    {0x9003, QT_TRANSLATE_NOOP("ExifLabels", "Taken")},
    {0x9004, QT_TRANSLATE_NOOP("ExifLabels", "Digitized")},
    {0x9201, QT_TRANSLATE_NOOP("ExifLabels", "Shutter speed")},
    {0x9203, QT_TRANSLATE_NOOP("ExifLabels", "Brightness")},
    {0x9204, QT_TRANSLATE_NOOP("ExifLabels", "Exposure bias")},
    {0x9206, QT_TRANSLATE_NOOP("ExifLabels", "Subject distance")},
    {0x9207, QT_TRANSLATE_NOOP("ExifLabels", "Metering mode")},
    {0x9208, QT_TRANSLATE_NOOP("ExifLabels", "Light source")},
    {0x9209, QT_TRANSLATE_NOOP("ExifLabels", "Flash")},
    {0x920A, QT_TRANSLATE_NOOP("ExifLabels", "Focal length")},
    {0xA001, QT_TRANSLATE_NOOP("ExifLabels", "Colour space")},
    {0xA002, QT_TRANSLATE_NOOP("ExifLabels", "Pixel width")},
    {0xA003, QT_TRANSLATE_NOOP("ExifLabels", "Pixel height")},
    {0xA004, QT_TRANSLATE_NOOP("ExifLabels", "Sound file")},
    {0xA20B, QT_TRANSLATE_NOOP("ExifLabels", "Flash energy")},
    {0xA214, QT_TRANSLATE_NOOP("ExifLabels", "Subject location")},
    {0x9214, QT_TRANSLATE_NOOP("ExifLabels", "Subject area")},
    {0xA402, QT_TRANSLATE_NOOP("ExifLabels", "Exposure mode")},
    {0xA403, QT_TRANSLATE_NOOP("ExifLabels", "White balance")},
    {0xA404, QT_TRANSLATE_NOOP("ExifLabels", "Digital zoom ratio")},
    {0xA405, QT_TRANSLATE_NOOP("ExifLabels", "Focal length in 35 mm film")},
    {0xA406, QT_TRANSLATE_NOOP("ExifLabels", "Scene type")},
    {0xA407, QT_TRANSLATE_NOOP("ExifLabels", "Gain control")},
    {0xA408, QT_TRANSLATE_NOOP("ExifLabels", "Contrast")},
    {0xA409, QT_TRANSLATE_NOOP("ExifLabels", "Saturation")},
    {0xA40A, QT_TRANSLATE_NOOP("ExifLabels", "Sharpness")},
}};

} // namespace

QString ExifLabelText(std::uint16_t tag)
{
    for (const TagLabel& entry : kTagLabels)
        if (entry.tag == tag)
            return QCoreApplication::translate("ExifLabels", entry.label);
    return QString();
}

void ApplyExifLabels(QTableWidget& table)
{
    for (int row = 0; row < table.rowCount(); ++row) {
        QTableWidgetItem* label = table.item(row, 0);
        if (!label)
            continue;
        const QString text = ExifLabelText(static_cast<std::uint16_t>(label->data(Qt::UserRole).toUInt()));
        if (!text.isEmpty())
            label->setText(text);
    }
}

} // namespace pictura::manager
