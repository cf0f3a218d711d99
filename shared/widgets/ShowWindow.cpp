// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShowWindow.h"

#include <cmath>

#include <chrono>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QTimer>

#include "ShowInhibit.h"
#include "Switchpic.h"

#include "MessageBox.h"

namespace pictura {

namespace {

// The registration flag and the show background, kept once per process through the function-local
// static in showClass().
struct ShowClass {
    bool registered = false;
    QRgb background = qRgb(0, 0, 0);
};

ShowClass& showClass()
{
    static ShowClass c;
    return c;
}

// The screen a show opens on: the one that holds the owner's window, else
// the primary screen.
QScreen* showScreen(const QWidget* owner)
{
    if (owner) {
        const QWidget* window = owner->window();
        if (QScreen* screen = QGuiApplication::screenAt(window->geometry().center()))
            return screen;
        if (QScreen* screen = window->screen())
            return screen;
    }
    // primaryScreen may itself be null, which the ShowWindow constructor allows for.
    return QGuiApplication::primaryScreen();
}

void defaultReport(QWidget* parent, const QString& text)
{
    platform::MessageBox(parent, QGuiApplication::applicationDisplayName(), text, platform::MsgIcon::Error);
}

} // namespace

QtShowWorker::QtShowWorker(QObject* parent)
    : QObject(parent)
{
    // One thread means jobs run one at a time, in the order they were started.
    m_pool.setMaxThreadCount(1);
}

QtShowWorker::~QtShowWorker()
{
    // Waiting here lets running and queued jobs finish before the pool and the captured this go
    // away.
    m_pool.waitForDone();
}

void QtShowWorker::run(std::function<void()> work, std::function<void()> done)
{
    m_pool.start([this, work = std::move(work), done = std::move(done)] {
        work();
        // done is queued to this object's thread, so it runs on the event loop after work has
        // finished on the pool thread.
        QMetaObject::invokeMethod(this, done, Qt::QueuedConnection);
    });
}

QtShowClock::QtShowClock(QObject* parent)
    : QObject(parent)
{
}

void QtShowClock::startTimer(int id, int periodMs)
{
    // operator[] adds a null entry for a new id. Each id then gets one timer, made once and
    // reused, and starting it again restarts it with the new period.
    QTimer*& timer = m_timers[id];
    if (!timer) {
        timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this, id] { fire(id); });
    }
    timer->start(periodMs);
}

void QtShowClock::stopTimer(int id)
{
    const auto it = m_timers.find(id);
    // An id that has no timer is ignored. A stopped timer is kept for the next start.
    if (it != m_timers.end())
        it->second->stop();
}

std::uint32_t QtShowClock::tickCount() const
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // Steady-clock milliseconds are cut to 32 bits, so the count wraps about every 49.7 days.
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void RegisterShowClass()
{
    ShowClass& c = showClass();
    // Only the first call reads the palette. Later palette changes do not reach ShowClass.
    if (c.registered)
        return;
    // The class background is the system's window-text colour: what an
    // uncovered show window shows before its first picture.
    c.background = QGuiApplication::palette().color(QPalette::WindowText).rgb();
    c.registered = true;
}

ShowWindow::ShowWindow(QWidget* owner, std::unique_ptr<FetchShowPicture> source,
                       const ShowSettings& settings, bool autoMode, ShowWindowOptions options)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint)
    , m_owner(owner)
    , m_source(std::move(source))
    , m_reporter(std::move(options.reporter))
    , m_poster(std::move(options.poster))
{
    RegisterShowClass();
    SetUpShowWindow(this);
    setWindowRole(QStringLiteral("SlideShow"));
    setCursor(Qt::ArrowCursor);

    // Without a window manager a full-screen request alone leaves a small
    // window: the geometry is set to the screen explicitly.
    QScreen* screen = showScreen(owner);
    // Without a screen the window falls back to a 640 x 480 rectangle at the origin. options.size
    // replaces only the size, not the screen's origin.
    QRect geometry = screen ? screen->geometry() : QRect(0, 0, 640, 480);
    if (options.size)
        geometry.setSize(*options.size);
    if (screen)
        setScreen(screen);
    setGeometry(geometry);
    // Frames are composed in the screen's own pixels and drawn 1:1, so
    // placement and transitions are the same on a scaled screen.
    const QSize frame = DevicePixelSize(geometry.size(), screen ? screen->devicePixelRatio() : 1.0);

    ShowClock* clock = options.clock;
    if (!clock) {
        m_ownClock = std::make_unique<QtShowClock>();
        clock = m_ownClock.get();
    }
    m_transitions = std::make_unique<TransitionEngine>();
    if (options.forcedEffect >= 0)
        m_transitions->forceEffect(options.forcedEffect);
    ShowWorker* worker = options.worker;
    // An own worker is made only when neither a worker nor a clock is passed. A clock passed
    // without a worker leaves the engine with a null worker.
    if (!worker && !options.clock) {
        m_ownWorker = std::make_unique<QtShowWorker>();
        worker = m_ownWorker.get();
    }
    // The engine draws through this window as its ShowView and uses the shared class background.
    m_engine = std::make_unique<ShowEngine>(*m_source, settings, autoMode, frame.width(),
                                            frame.height(), *clock, *m_transitions, static_cast<ShowView&>(*this),
                                            showClass().background);
    m_engine->setWorker(worker);
    m_inhibitor = std::make_unique<ScreenSaverInhibitor>();
    // Without a seed in the options, the clock's current tick count seeds the engine.
    m_engine->onCreate(options.seed.value_or(clock->tickCount()));
}

ShowWindow::~ShowWindow()
{
    // This runs whether or not closeEvent already called onDestroy.
    m_engine->onDestroy();
}

void SetUpShowWindow(QWidget* window)
{
    window->setObjectName(QStringLiteral("SlideShow"));
    window->setWindowTitle(QString());
    // With WA_DeleteOnClose, closing the window also deletes it.
    window->setAttribute(Qt::WA_DeleteOnClose);
    // WA_OpaquePaintEvent holds because PaintShowScreen covers every rectangle it is given, with
    // image or background.
    window->setAttribute(Qt::WA_OpaquePaintEvent);
    window->setAttribute(Qt::WA_NoSystemBackground);
    window->setMouseTracking(true);
    window->setFocusPolicy(Qt::StrongFocus);
}

QSize DevicePixelSize(QSize logical, qreal ratio)
{
    return QSize(qRound(logical.width() * ratio), qRound(logical.height() * ratio));
}

QSize LogicalSize(QSize device, qreal ratio)
{
    // Rounding up makes the logical size cover every device pixel. For example, 2881 / 1.5 =
    // 1920.67 becomes 1921.
    return QSize(static_cast<int>(std::ceil(device.width() / ratio)),
                 static_cast<int>(std::ceil(device.height() / ratio)));
}

QRegion LogicalRegion(const QRegion& device, qreal ratio)
{
    // At ratio 1 device and logical pixels match, so the region is returned as it is.
    if (ratio == 1.0)
        return device;
    QRegion logical;
    for (const QRect& r : device) {
        const int left = static_cast<int>(std::floor(r.left() / ratio));
        const int top = static_cast<int>(std::floor(r.top() / ratio));
        // QRect's right and bottom are inclusive, hence the + 1. For example, device x 3..4 at
        // ratio 2 becomes logical left 1 and right 3, which is x 1..2.
        const int right = static_cast<int>(std::ceil((r.right() + 1) / ratio));
        const int bottom = static_cast<int>(std::ceil((r.bottom() + 1) / ratio));
        logical += QRect(left, top, right - left, bottom - top);
    }
    return logical;
}

void PaintShowScreen(QWidget* window, const QRegion& region, const QImage& screen, const QColor& background)
{
    QPainter painter(window);
    const qreal ratio = window->devicePixelRatioF();
    // The screen image holds device pixels: each logical rectangle is drawn
    // from the device rectangle under it, pixel for pixel.
    for (const QRect& rect : region)
        painter.drawImage(QRectF(rect), screen,
                          QRectF(rect.x() * ratio, rect.y() * ratio, rect.width() * ratio, rect.height() * ratio));
    // Any part of the region outside the image's logical area, such as a window larger than its
    // frame, is filled with the background.
    const QRegion outside = region - LogicalRegion(QRegion(screen.rect()), ratio);
    for (const QRect& rect : outside)
        painter.fillRect(rect, background);
}

void ShowWindow::paintEvent(QPaintEvent* event)
{
    PaintShowScreen(this, event->region(), m_engine->screen(), QColor(showClass().background));
}

void ShowWindow::keyPressEvent(QKeyEvent* event)
{
    // Keys the engine does not take go to QWidget.
    if (!m_engine->onKey(event->key()))
        QWidget::keyPressEvent(event);
}

void ShowWindow::mouseMoveEvent(QMouseEvent* event)
{
    m_engine->onMouseMove();
    QWidget::mouseMoveEvent(event);
}

void ShowWindow::closeEvent(QCloseEvent* event)
{
    m_engine->onDestroy();
    // The inhibitor is released as soon as the show closes, before the window is deleted.
    m_inhibitor.reset();
    event->accept();
}

void ShowWindow::screenChanged(const QRegion& region)
{
    // The engine reports changes in device pixels, and update takes logical ones.
    update(LogicalRegion(region, devicePixelRatioF()));
}

void ShowWindow::postToOwner(int message, int wParam)
{
    // An injected poster takes precedence. Without one, a WindowMessage is posted to the owner,
    // and with no owner the message is dropped.
    if (m_poster)
        m_poster(message, wParam);
    else if (m_owner)
        QCoreApplication::postEvent(m_owner, new WindowMessage(message, wParam));
}

void ShowWindow::closeShow()
{
    // close() leads to closeEvent and then, through WA_DeleteOnClose, to deletion.
    close();
}

void ShowWindow::setCursorHidden(bool hidden)
{
    // An unchanged state returns early and skips the cursor change.
    if (hidden == m_cursorHidden)
        return;
    m_cursorHidden = hidden;
    setCursor(hidden ? Qt::BlankCursor : Qt::ArrowCursor);
}

void ShowWindow::reportFailure(const std::string& text)
{
    // Shown from the event loop, never from inside the engine's step: the
    // message's own event loop may run timers and even close this window.
    const QString message = QString::fromStdString(text);
    QMetaObject::invokeMethod(this, [this, message] { showReport(message); }, Qt::QueuedConnection);
}

void ShowWindow::showReport(const QString& text)
{
    // The reporter's event loop may close and delete this window. The QPointer detects that, so
    // nothing touches the engine afterwards.
    QPointer<ShowWindow> self(this);
    // Messages may nest (the first one's event loop shows the next); the
    // show waits until the last one is closed.
    ++m_openReports;
    m_engine->setPaused(true);
    setCursorHidden(false);
    if (m_reporter)
        m_reporter(this, text);
    else
        defaultReport(this, text);
    // The counter is only decremented while the window still exists, and the show resumes when the
    // last open message closes.
    if (self && --m_openReports == 0)
        m_engine->setPaused(false);
}

ShowWindow* OpenShowWindow(QWidget* owner, int mode, std::unique_ptr<FetchShowPicture> source,
                           const ShowSettings& settings, ShowWindowOptions options)
{
    RegisterShowClass();
    // A show with no given size opens full screen.
    const bool fullScreen = !options.size;
    // Any nonzero mode starts the show in its automatic mode.
    auto* window = new ShowWindow(owner, std::move(source), settings, mode != 0, std::move(options));
    if (fullScreen)
        window->showFullScreen();
    else
        window->show();
    // Raising, activating and focusing the window lets key presses reach it at once.
    window->raise();
    window->activateWindow();
    window->setFocus(Qt::ActiveWindowFocusReason);
    return window;
}

} // namespace pictura
