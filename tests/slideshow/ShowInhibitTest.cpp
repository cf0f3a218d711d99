// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShowInhibit.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusError>
#include <QObject>
#include <QProcess>
#include <QTest>

using namespace pictura;

namespace {

// Stands for the desktop's screen-saver service.
class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    // Counts Inhibit calls; the test expects 1 after the first inhibitor and 2 after the second,
    // so each inhibitor makes exactly one call.
    int inhibits = 0;
    QString application;
    std::vector<uint> released;

public slots:
    // Returns the fixed cookie 77, which the test later expects to get back unchanged through
    // UnInhibit. ExportAllSlots exports slots under their own names, so these two must match the
    // interface's method names.
    uint Inhibit(const QString& app, const QString& /*reason*/)
    {
        ++inhibits;
        application = app;
        return 77;
    }
    void UnInhibit(uint cookie) { released.push_back(cookie); }
};

// A private session bus for the test, so no desktop is involved.
class PrivateBus {
public:
    // Starts a session dbus-daemon that prints its address on standard output. If either wait
    // times out, address stays empty and the test skips.
    PrivateBus()
    {
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!m_daemon.waitForStarted(5000) || !m_daemon.waitForReadyRead(5000))
            return;
        address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        // Points this process's session bus at the private daemon. The test calls
        // QDBusConnection::sessionBus() only after the bus is built.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
    }
    ~PrivateBus()
    {
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }
    QString address;

private:
    QProcess m_daemon;
};

} // namespace

TEST(ScreenSaverInhibitor, InhibitsWhileTheShowIsOpenAndReleasesAfter)
{
    PrivateBus bus;
    if (bus.address.isEmpty())
        GTEST_SKIP() << "no dbus-daemon to run a private session bus";
    QDBusConnection connection = QDBusConnection::sessionBus();
    ASSERT_TRUE(connection.isConnected()) << connection.lastError().message().toStdString();
    FakeScreenSaver saver;
    ASSERT_TRUE(connection.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
    ASSERT_TRUE(connection.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &saver,
                                          QDBusConnection::ExportAllSlots));

    {
        ScreenSaverInhibitor inhibitor;
        // The inhibit call is answered asynchronously, so the test runs the event loop until the
        // inhibitor reports that it holds the cookie.
        EXPECT_TRUE(QTest::qWaitFor([&] { return inhibitor.inhibited(); }, 5000));
        EXPECT_EQ(saver.inhibits, 1);
        EXPECT_EQ(saver.application, QCoreApplication::applicationName());
        EXPECT_TRUE(saver.released.empty());
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return saver.released.size() == 1; }, 5000));
    EXPECT_EQ(saver.released, std::vector<uint>{77});

    // A show that ends before the desktop answers hands the cookie back as
    // soon as the answer comes.
    saver.released.clear();
    // Destroys the inhibitor before its Inhibit reply can be processed. The cookie is only known
    // once that reply arrives, so the release is awaited afterwards.
    delete new ScreenSaverInhibitor;
    EXPECT_TRUE(QTest::qWaitFor([&] { return saver.released.size() == 1; }, 5000));
    EXPECT_EQ(saver.inhibits, 2);
}

#include "ShowInhibitTest.moc"
