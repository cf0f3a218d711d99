// SPDX-License-Identifier: GPL-3.0-or-later
// Shows each of the viewer's dialogs with sample content and saves a picture
// of it into the folder given: viewer_dialog_shots <folder>. Run it under a
// real X server (Xvfb) to see the dialogs as users do.

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include "About.h"
#include "Caption.h"
#include "DialogShot.h"
#include "Execonfig.h"
#include "Exifinfo.h"
#include "JpegWriter.h"
#include "MemoryRegistryKey.h"
#include "Packageformat.h"
#include "Pass.h"
#include "Selfproperty.h"

using namespace pictura;
using namespace pictura::viewer;

namespace {


// Writes the bytes in binary mode. The stream is a temporary, so it is flushed and closed at the
// end of the statement.
void writeBytes(const QString& path, const sample::Bytes& bytes)
{
    std::ofstream(path.toStdString(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

int main(int argc, char** argv)
{
    // Built before the argument check, because every dialog below needs an application object to
    // exist.
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: viewer_dialog_shots <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // mkpath also creates any missing parent folders.
    QDir().mkpath(folder);
    // Holds the sample JPEG and is removed when main returns.
    QTemporaryDir temp;
    // Each shot is and-ed in, so one failed shot does not stop the rest but still makes the exit
    // status 1.
    bool ok = true;

    // In-memory settings, so that taking pictures never touches the user's.
    test::MemoryRegistryKey key;
    // A stored value, so the options dialog shows a setting read from the in-memory key.
    key.values["PlayDelayTime"] = "7";
    TExeConfigDlg options(key);
    ok &= test::saveShot(options, folder, "options");

    PackageHeader header;
    header.passwordFlag = kPasswordAsked;
    header.scrambleByte = 5;
    // The password is scrambled with the same byte that is stored in scrambleByte.
    header.scrambledPassword = ScramblePassword("x", 5);
    header.hint = "我们第一次旅行的城市";
    TPassDlg pass(header);
    ok &= test::saveShot(pass, folder, "password");
    header.hint.clear();
    // Eight repeats of an eight-character text give a 64-character hint that has to wrap.
    for (int i = 0; i < 8; ++i)
        header.hint += "提示文字很长很长";
    TPassDlg longHint(header);
    ok &= test::saveShot(longHint, folder, "password-long-hint");

    QImage image(320, 240, QImage::Format_RGB888);
    image.fill(QColor(90, 140, 60));
    sample::ExifBuilder exif;
    // Sample entries in IFD 0 and IFD 2, so the EXIF dialog has rows of several value types to
    // show.
    exif.ascii(0, 0x010F, "Canon").ascii(0, 0x0110, "Canon EOS 5D").shorts(0, 0x0112, {1});
    exif.ascii(0, 0x0132, "2026:05:01 10:20:30").ascii(0, 0x013B, "张三");
    exif.rational(2, 0x829A, 1, 250).rational(2, 0x829D, 28, 10).shorts(2, 0x8822, {2});
    exif.shorts(2, 0x8827, {200}).undefined(2, 0x9000, {'0', '2', '2', '0'});
    exif.ascii(2, 0x9003, "2026:05:01 10:20:30").srational(2, 0x9201, 8, 1);
    exif.srational(2, 0x9204, -1, 3).shorts(2, 0x9207, {5}).shorts(2, 0x9209, {25});
    exif.rational(2, 0x920A, 700, 10).shorts(2, 0xA001, {1}).shorts(2, 0xA403, {0});
    sample::JpegOptions jpeg;
    jpeg.exifBlock = exif.save();
    const QString picture = temp.filePath(QStringLiteral("IMG_0001.JPG"));
    writeBytes(picture, sample::encodeJpeg(image, jpeg));

    TExifInfoForm exifForm(picture);
    ok &= test::saveShot(exifForm, folder, "exif");

    Caption caption;
    caption.setAuthor("李四");
    caption.setComment("黄山的日出，二〇二六年五月\r\nSunrise over the mountains");
    // The size text matches the 320x240 image written above.
    TPictureProper property(picture, QStringLiteral("320 x 240"), caption.toBytes());
    ok &= test::saveShot(property, folder, "property");

    // The link opener does nothing, so no link is opened while the shot is taken.
    TAboutForm about(nullptr, [](const QString&) {});
    ok &= test::saveShot(about, folder, "about");
    return ok ? 0 : 1;
}
