// SPDX-License-Identifier: GPL-3.0-or-later
// Caption blocks come from catalogues and packages: any 600 bytes must read,
// write back unchanged and draw without harm.

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "Caption.h"
#include "Captiondraw.h"
#include "FuzzOutcome.h"

// Font configuration and Qt's font database keep caches for the life of the
// process; they are not ours to free.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\nleak:libfreetype\nleak:libQt6Gui\nleak:libQt6Core\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_caption";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return new QGuiApplication(argc, argv);
    }();
    (void)app;

    pictura::CaptionBlock bytes{};
    std::memcpy(bytes.data(), data, std::min(size, bytes.size()));
    const pictura::Caption block = pictura::Caption::fromBytes(bytes);
    if (block.toBytes() != bytes)
        std::abort();

    // The size of the area comes from the bytes past the block, if any.
    int W = 320, H = 240;
    if (size >= bytes.size() + 2) {
        W = 1 + data[bytes.size()] * 2;
        H = 1 + data[bytes.size() + 1] * 2;
    }
    QImage image(W, H, QImage::Format_RGB32);
    image.fill(0);
    QPainter painter(&image);
    pictura::DrawCaption(painter, block, W, H);
    pictura::fuzz::note("accepted");
    return 0;
}
