// SPDX-License-Identifier: GPL-3.0-or-later
#include "Savershow.h"

#include <cstdio>

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPalette>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "Commstr.h"
#include "ScreenSaverServices.h"
#include "ShowWindow.h"
#include "Switchpic.h"

namespace pictura::saver {

namespace {

const QEvent::Type kCloseRequest = static_cast<QEvent::Type>(QEvent::registerEventType());

QSize primaryScreenSize()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return screen->geometry().size();
    return QSize(640, 480);
}

qreal primaryScreenRatio()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return screen->devicePixelRatio();
    return 1.0;
}

std::uint32_t realTickCount()
{
    return QtShowClock().tickCount();
}

QColor classBackground()
{
    return QGuiApplication::palette().color(QPalette::WindowText);
}

} // namespace

SaverShowWindow::SaverShowWindow(std::unique_ptr<FetchShowPicture> source, const ShowSettings& settings,
                                 platform::ScreenSaverServices& services, SaverShowOptions options)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint
                           | (options.kind == SaverShowKind::FullScreen && !options.played
                                  ? Qt::WindowStaysOnTopHint
                                  : Qt::WindowFlags()))
    , m_options(std::move(options))
    , m_source(std::move(source))
    , m_settings(settings)
    , m_ending(m_options.kind == SaverShowKind::FullScreen && !m_options.played,
               m_options.tickCount ? m_options.tickCount : SaverEnding::TickCount(realTickCount),
               m_options.cursorPos ? m_options.cursorPos : SaverEnding::CursorPos([] { return QCursor::pos(); }),
               services)
{
    SetUpShowWindow(this);

    const QSize screen = primaryScreenSize();
    const QSize size = m_options.size.value_or(screen);
    setGeometry(QRect(QPoint(0, 0), size));

    m_clock = m_options.clock;
    if (!m_clock) {
        m_ownClock = std::make_unique<QtShowClock>();
        m_clock = m_ownClock.get();
        m_worker = std::make_unique<QtShowWorker>();
    }
    m_transitions = std::make_unique<TransitionEngine>();
    if (m_options.forcedEffect >= 0)
        m_transitions->forceEffect(m_options.forcedEffect);
    startEngine(size, m_options.seed.value_or(m_clock->tickCount()));

    m_ending.setCursorChanged([this](bool hidden) { applyCursor(hidden); });
    m_ending.start();
    // The full-screen saver hides the cursor from the start; the preview
    // shows the arrow. In XScreenSaver's own full-size window the cursor is
    // hidden as well.
    const bool hidden = (m_options.kind == SaverShowKind::FullScreen && !m_options.played)
                        || (m_options.kind == SaverShowKind::XScreenSaver && size == screen);
    applyCursor(hidden);
    // The desktop's own saver and locker are not held off: on this system
    // they are what guards the session while the saver runs.

    // Input on the saver's own message boxes counts as input on the saver.
    if (m_options.kind == SaverShowKind::FullScreen && !m_options.played)
        qApp->installEventFilter(this);

    if (m_options.parentWindow != 0) {
        m_parentCheck = new QTimer(this);
        connect(m_parentCheck, &QTimer::timeout, this, &SaverShowWindow::checkParent);
        m_parentCheck->start(kParentCheckMs);
    }
}

SaverShowWindow::~SaverShowWindow()
{
    teardown();
}

SaverShowWindow* SaverShowWindow::create(std::unique_ptr<FetchShowPicture> source, const ShowSettings& settings,
                                         platform::ScreenSaverServices& services, SaverShowOptions options)
{
    QWindow* foreign = nullptr;
    if (options.parentWindow != 0) {
        const std::optional<QSize> parentSize = platform::foreignWindowSize(options.parentWindow);
        if (!parentSize || parentSize->isEmpty())
            return nullptr;
        // The display server measures the other program's window in device
        // pixels; ours is laid out in logical ones.
        if (!options.size)
            options.size = LogicalSize(*parentSize, primaryScreenRatio());
        foreign = QWindow::fromWinId(static_cast<WId>(options.parentWindow));
        if (!foreign)
            return nullptr;
    }
    const SaverShowKind kind = options.kind;
    auto* window = new SaverShowWindow(std::move(source), settings, services, std::move(options));
    if (foreign) {
        // A child of the other program's window: a native window of our
        // own whose parent is that window.
        window->setAttribute(Qt::WA_NativeWindow);
        window->winId();
        window->windowHandle()->setParent(foreign);
        window->windowHandle()->setPosition(0, 0);
        // The foreign window object must outlive our window, whose native
        // window is its child.
        connect(window, &QObject::destroyed, foreign, &QObject::deleteLater);
        window->show();
    } else if (kind == SaverShowKind::FullScreen) {
        window->showFullScreen();
        platform::clearWindowTitle(window->winId());
        window->raise();
        window->activateWindow();
        window->setFocus(Qt::ActiveWindowFocusReason);
    } else {
        window->show();
    }
    return window;
}

void SaverShowWindow::keyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // Keys pressed with Alt, and F10, are the system's (Alt+F4 included).
    if (modifiers.testFlag(Qt::AltModifier) || key == Qt::Key_Alt || key == Qt::Key_F10)
        return;
    if (m_options.played) {
        if (key == Qt::Key_Escape)
            destroyWindow();
        else if (key == Qt::Key_O)
            openOptions();
        else if (key == Qt::Key_Menu)
            showPopup(mapToGlobal(rect().center()));
        else
            m_engine->onKey(key);
        return;
    }
    if (m_ending.onKeyOrButton())
        postCloseRequest();
}

void SaverShowWindow::buttonDown(Qt::MouseButton button)
{
    if (m_options.played) {
        if (button == Qt::RightButton)
            showPopup(QCursor::pos());
        return;
    }
    if (button != Qt::LeftButton && button != Qt::RightButton && button != Qt::MiddleButton)
        return;
    if (m_ending.onKeyOrButton())
        postCloseRequest();
}

void SaverShowWindow::mouseMoved()
{
    if (m_options.played) {
        m_engine->onMouseMove();
        return;
    }
    if (m_ending.onMouseMove())
        postCloseRequest();
}

void SaverShowWindow::showPopup(const QPoint& where)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("ShowPopup"));
    menu.setFont(StubFont());
    QAction* options = menu.addAction(CommStr(CommStrId::HintOption), this, &SaverShowWindow::openOptions);
    options->setObjectName(QStringLiteral("popOptions"));
    options->setShortcut(QKeySequence(Qt::Key_O));
    QAction* end = menu.addAction(CommStr(CommStrId::MenuEndShow), this, &SaverShowWindow::destroyWindow);
    end->setObjectName(QStringLiteral("popEndShow"));
    end->setShortcut(QKeySequence(Qt::Key_Escape));
    menu.exec(where);
}

void SaverShowWindow::openOptions()
{
    if (!m_options.openOptions || m_tornDown)
        return;
    QPointer<SaverShowWindow> self(this);
    m_engine->setPaused(true);
    applyCursor(false);
    const std::optional<ShowSettings> changed = m_options.openOptions(this);
    if (!self || m_tornDown)
        return;
    m_engine->setPaused(false);
    if (!changed)
        return;
    // The show goes on from its next picture with what the options store.
    m_settings = *changed;
    m_restarting = true;
    startEngine(size(), m_clock->tickCount());
    m_restarting = false;
    update();
}

void SaverShowWindow::activationLost()
{
    // A message of the saver's own (music that cannot play) takes the
    // activation without the user having done anything.
    const QWidget* active = QApplication::activeWindow();
    if (QApplication::activeModalWidget() || (active && active != this))
        return;
    if (m_ending.onActivationLost())
        postCloseRequest();
}

void SaverShowWindow::destroyWindow()
{
    m_destroying = true;
    close();
}

void SaverShowWindow::postCloseRequest()
{
    QCoreApplication::postEvent(this, new QEvent(kCloseRequest));
}

bool SaverShowWindow::event(QEvent* event)
{
    if (event->type() == kCloseRequest) {
        close();
        return true;
    }
    if (event->type() == QEvent::WindowDeactivate)
        activationLost();
    return QWidget::event(event);
}

bool SaverShowWindow::eventFilter(QObject* watched, QEvent* event)
{
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() == this)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        keyDown(key->key(), key->modifiers());
        break;
    }
    case QEvent::MouseButtonPress:
        buttonDown(static_cast<QMouseEvent*>(event)->button());
        break;
    case QEvent::MouseMove:
        mouseMoved();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void SaverShowWindow::paintEvent(QPaintEvent* event)
{
    PaintShowScreen(this, event->region(), m_engine->screen(), classBackground());
}

void SaverShowWindow::keyPressEvent(QKeyEvent* event)
{
    keyDown(event->key(), event->modifiers());
    event->accept();
}

void SaverShowWindow::mousePressEvent(QMouseEvent* event)
{
    buttonDown(event->button());
    event->accept();
}

void SaverShowWindow::mouseMoveEvent(QMouseEvent* event)
{
    mouseMoved();
    event->accept();
}

void SaverShowWindow::closeEvent(QCloseEvent* event)
{
    // In full screen a close request from anywhere (the window manager's
    // Alt+F4 included) ends the saver only after input asked for it, and
    // after the password check when one is due.
    if (!m_destroying && !m_ending.onClose(this)) {
        event->ignore();
        return;
    }
    teardown();
    event->accept();
}

void SaverShowWindow::teardown()
{
    if (m_tornDown)
        return;
    m_tornDown = true;
    if (m_parentCheck)
        m_parentCheck->stop();
    m_engine->onDestroy();
    if (m_options.onDestroyed)
        m_options.onDestroyed();
}

void SaverShowWindow::startEngine(QSize size, std::uint32_t seed)
{
    // The old engine goes first: it unhooks the clock and the transitions
    // that the new one hooks up. The picture it fetched ahead is the new
    // one's first.
    std::optional<ShowPicture> fetched;
    if (m_engine)
        fetched = m_engine->takeFetchedPicture();
    m_engine.reset();
    // Frames are composed in device pixels and drawn 1:1 (see ShowWindow).
    const qreal ratio = primaryScreenRatio();
    const QSize device = DevicePixelSize(size, ratio);
    m_engine = std::make_unique<ShowEngine>(*m_source, m_settings, true, device.width(), device.height(), *m_clock,
                                            *m_transitions, static_cast<ShowView&>(*this),
                                            classBackground().rgb());
    m_engine->setFrameSize(DevicePixelSize(m_options.frameSize.value_or(primaryScreenSize()), ratio));
    m_engine->setWorker(m_worker.get());
    if (fetched)
        m_engine->setFetchedPicture(std::move(*fetched));
    m_engine->onCreate(seed);
}

void SaverShowWindow::resizeShow(QSize size)
{
    if (m_tornDown || size.isEmpty() || DevicePixelSize(size, primaryScreenRatio()) == m_engine->screen().size())
        return;
    // The music goes on: only the drawing starts again at the new size.
    m_restarting = true;
    startEngine(size, m_clock->tickCount());
    m_restarting = false;
    resize(size);
    update();
}

void SaverShowWindow::checkParent()
{
    const std::optional<QSize> size = platform::foreignWindowSize(m_options.parentWindow);
    if (!size)
        destroyWindow();
    else
        resizeShow(LogicalSize(*size, primaryScreenRatio()));
}

void SaverShowWindow::screenChanged(const QRegion& region)
{
    update(LogicalRegion(region, primaryScreenRatio()));
}

void SaverShowWindow::postToOwner(int message, int wParam)
{
    // The preview is silent, and a show that starts again at a new size
    // keeps its music going.
    if (message != WM_PLAYMUSIC || !m_options.musicTarget || m_options.kind == SaverShowKind::Preview
        || m_restarting)
        return;
    if (wParam == 1) {
        if (m_musicRequested)
            return;
        m_musicRequested = true;
    }
    QCoreApplication::postEvent(m_options.musicTarget, new WindowMessage(message, wParam));
}

void SaverShowWindow::closeShow()
{
    destroyWindow();
}

void SaverShowWindow::setCursorHidden(bool hidden)
{
    // The saver's cursor follows its own rules, not the show's 3 s timer;
    // a played show's follows the timer, as every show of the player does.
    if (m_options.played)
        applyCursor(hidden);
}

void SaverShowWindow::applyCursor(bool hidden)
{
    setCursor(hidden ? Qt::BlankCursor : Qt::ArrowCursor);
}

void SaverShowWindow::reportFailure(const std::string& text)
{
    // Nobody watches a screen saver: a picture that cannot be shown is
    // skipped and noted on the error output.
    std::fprintf(stderr, "saveshow: %s\n", text.c_str());
}

} // namespace pictura::saver
