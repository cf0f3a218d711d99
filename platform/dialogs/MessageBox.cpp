// SPDX-License-Identifier: GPL-3.0-or-later
#include "MessageBox.h"

#include <utility>

#include <QAbstractButton>
#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QScreen>
#include <QSpacerItem>

namespace pictura::platform {

namespace {

// A single handler for the whole process, built on first use and empty at start, so real boxes are
// shown until a test sets one.
MessageHandler& currentHandler()
{
    static MessageHandler handler;
    return handler;
}

// Quit maps to Close because RetryQuit shows Qt's Close button in its place; a value outside the
// enum falls back to OK.
QMessageBox::StandardButton toStandard(MsgResult result)
{
    switch (result) {
    case MsgResult::Ok: return QMessageBox::Ok;
    case MsgResult::Cancel: return QMessageBox::Cancel;
    case MsgResult::Yes: return QMessageBox::Yes;
    case MsgResult::No: return QMessageBox::No;
    case MsgResult::Retry: return QMessageBox::Retry;
    case MsgResult::Quit: return QMessageBox::Close;
    }
    return QMessageBox::Ok;
}

QMessageBox::StandardButtons toStandard(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok: return QMessageBox::Ok;
    case MsgButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    // Qt has no Quit button: its Close button carries the word.
    case MsgButtons::RetryQuit: return QMessageBox::Retry | QMessageBox::Close;
    }
    return QMessageBox::Ok;
}

// Error is shown with Qt's Critical icon.
QMessageBox::Icon toStandard(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::None: return QMessageBox::NoIcon;
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Warning: return QMessageBox::Warning;
    case MsgIcon::Error: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// A box as wide as its title needs (the window manager would cut a title
// wider than the box), shown centred on its owner's window, or on the screen
// when there is none.
class FittedMessageBox : public QMessageBox {
public:
    FittedMessageBox(Icon icon, const QString& title, const QString& text, StandardButtons buttons,
                     QWidget* owner)
        : QMessageBox(icon, title, text, buttons, owner)
    {
        // The font Qt keeps for that title-bar class stands in for the window manager's title
        // font.
        const QFontMetrics metrics(QApplication::font("QMdiSubWindowTitleBar"));
        // Room for the window manager's buttons beside the title.
        const int titleWidth = metrics.horizontalAdvance(title) + metrics.height() * 8;
        // The spacer takes a new bottom row across every column, so it only sets a minimum width
        // and adds no height; a layout that is not a grid is left alone.
        if (auto* grid = qobject_cast<QGridLayout*>(layout()))
            grid->addItem(new QSpacerItem(titleWidth, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                          grid->rowCount(), 0, 1, grid->columnCount());
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        // The box has its final size only now, before it is mapped.
        QMessageBox::showEvent(event);
        // A visible owner window centres the box on its frame, a hidden one on its screen's free
        // area, and no owner on the primary screen; when no area is found, Qt's own placement
        // stays.
        QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
        QRect area;
        if (owner && owner->isVisible())
            area = owner->frameGeometry();
        else if (const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen())
            area = screen->availableGeometry();
        if (area.isValid())
            move(area.center() - QPoint(width() / 2, height() / 2));
    }
};

MsgResult showReal(const MessageRequest& request)
{
    FittedMessageBox box(toStandard(request.icon), request.title, request.text, toStandard(request.buttons),
                         request.parent);
    box.setDefaultButton(toStandard(request.defaultButton));
    // Only RetryQuit gets the Close button renamed, so a plain Close elsewhere keeps Qt's text.
    if (QAbstractButton* quit = box.button(QMessageBox::Close); quit && request.buttons == MsgButtons::RetryQuit)
        quit->setText(QCoreApplication::translate("pictura::platform::MessageBox", "&Quit"));
    // Cancel and Close are not listed: a click on them, like closing the box, is answered by the
    // second switch from the button set, so Close under RetryQuit gives Quit and Cancel under
    // OkCancel gives Cancel.
    switch (box.exec()) {
    case QMessageBox::Ok: return MsgResult::Ok;
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    case QMessageBox::Retry: return MsgResult::Retry;
    default: break;
    }
    // Closed without a choice: the answer that changes nothing.
    switch (request.buttons) {
    case MsgButtons::Ok: return MsgResult::Ok;
    case MsgButtons::YesNo: return MsgResult::No;
    case MsgButtons::RetryQuit: return MsgResult::Quit;
    default: return MsgResult::Cancel;
    }
}

} // namespace

// A handler, when set, answers in place of a real box and gets exactly the request a real box
// would show.
MsgResult MessageBox(QWidget* parent, const QString& title, const QString& text,
                     MsgIcon icon, MsgButtons buttons, MsgResult defaultButton)
{
    MessageRequest request{parent, title, text, icon, buttons, defaultButton};
    if (const MessageHandler& handler = currentHandler())
        return handler(request);
    return showReal(request);
}

// The handler's answer is dropped; callers must expect nullptr when a handler is set.
QWidget* ShowMessageBox(QWidget* parent, const QString& title, const QString& text, MsgIcon icon)
{
    if (const MessageHandler& handler = currentHandler()) {
        handler(MessageRequest{parent, title, text, icon, MsgButtons::Ok, MsgResult::Ok});
        return nullptr;
    }
    auto* box = new FittedMessageBox(toStandard(icon), title, text, QMessageBox::Ok, parent);
    // The box's modality resets its window flags: set it first.
    box->setWindowModality(Qt::NonModal);
    box->setWindowFlag(Qt::WindowStaysOnTopHint);
    // The returned pointer is valid only until the user closes the box.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
    // Raised after show() so the box comes in front even when the owner already has focus.
    box->raise();
    return box;
}

// The handler is moved into the static slot and the previous one handed back, so a test can
// restore it when it is done.
MessageHandler setMessageHandler(MessageHandler handler)
{
    return std::exchange(currentHandler(), std::move(handler));
}

} // namespace pictura::platform
