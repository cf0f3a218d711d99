// SPDX-License-Identifier: GPL-3.0-or-later
// A show on a screen scaled to 200 %: its frames are composed in the
// screen's real pixels and drawn 1:1. A program of its own, as the scale is
// fixed before the application starts.
#include <cstdlib>

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

#include "ShowTestSupport.h"
#include "ShowWindow.h"

using namespace pictura;
using namespace pictura::test;

namespace {

// Before main(), so before the test program's QApplication.
const bool kScaled = setenv("QT_SCALE_FACTOR", "2", 1) == 0;

} // namespace

TEST(HighDpiShow, TheFrameHasTheScreensRealSizeAndIsDrawnPixelForPixel)
{
    ASSERT_TRUE(kScaled);
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_EQ(screen->devicePixelRatio(), 2.0);
    const QSize logical = screen->geometry().size();
    const QSize real = logical * 2;

    // The clock outlives the owner, whose show window still reads it as it goes.
    LateClock clock;
    QWidget owner;
    ShowSettings settings;
    settings.AnimateSwitch = false;
    settings.ShowPictureType = 1;
    auto source = std::make_unique<FakeSource>(std::vector<QRgb>{qRgb(10, 200, 30)}, true);
    QPointer<ShowWindow> window = OpenShowWindow(&owner, 1, std::move(source), settings, {.clock = &clock, .seed = 5});
    ASSERT_TRUE(window);
    clock.attach(window->transitions());

    EXPECT_EQ(window->geometry().size(), logical);
    EXPECT_EQ(window->engine().screen().size(), real) << "composed in device pixels";
    clock.inner->advanceTo(50);
    const QImage shown = window->grab().toImage();
    EXPECT_EQ(shown.size(), real) << "drawn 1:1";
    EXPECT_EQ(shown.pixel(real.width() - 1, real.height() - 1), qRgb(10, 200, 30)) << "to the last pixel";
    window->close();
}

// Another program's window (a screen saver's host) is measured in device
// pixels: the show's window covers it, and its frames have its real size.
TEST(HighDpiShow, AHostWindowsDevicePixelsBecomeTheShowsLogicalSize)
{
    struct Case {
        QSize device;
        qreal ratio;
        QSize logical;
    };
    const Case cases[] = {
        {QSize(1920, 1080), 2.0, QSize(960, 540)},
        {QSize(201, 151), 2.0, QSize(101, 76)},   // an odd preview: covered, not short of a pixel
        {QSize(1920, 1080), 1.5, QSize(1280, 720)},
        {QSize(640, 480), 1.0, QSize(640, 480)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LogicalSize(c.device, c.ratio), c.logical);
        const QSize frame = DevicePixelSize(c.logical, c.ratio);
        EXPECT_GE(frame.width(), c.device.width());
        EXPECT_GE(frame.height(), c.device.height());
    }
}
