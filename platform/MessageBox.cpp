/*
 * Shows a modal Qt message box and turns the button pressed into an MsgResult, unless a
 * replacement handler has been installed, in which case that handler receives the request and
 * answers instead. setMessageHandler swaps the process-wide handler and hands back the previous
 * one, so a caller can put it back afterwards.
 */
#include "MessageBox.h"

#include <utility>

#include <QMessageBox>

namespace pictura::platform {

namespace {

// The handler is a function-local static that stays empty until setMessageHandler stores one.
// MessageBox tests it for emptiness on every call.
MessageHandler& currentHandler()
{
    static MessageHandler handler;
    return handler;
}

QMessageBox::StandardButton toStandard(MsgResult result)
{
    switch (result) {
    case MsgResult::Ok: return QMessageBox::Ok;
    case MsgResult::Cancel: return QMessageBox::Cancel;
    case MsgResult::Yes: return QMessageBox::Yes;
    case MsgResult::No: return QMessageBox::No;
    }
    // Reached only for a value outside the named cases. The two other conversions fall back the
    // same way.
    return QMessageBox::Ok;
}

QMessageBox::StandardButtons toStandard(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok: return QMessageBox::Ok;
    case MsgButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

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

MsgResult showReal(const MessageRequest& request)
{
    QMessageBox box(toStandard(request.icon), request.title, request.text,
                    toStandard(request.buttons), request.parent);
    box.setDefaultButton(toStandard(request.defaultButton));
    // Cancel, Escape and the close button all land in the default case and get the fallback below.
    switch (box.exec()) {
    case QMessageBox::Ok: return MsgResult::Ok;
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    default: break;
    }
    // Closed without a choice: the answer that changes nothing.
    return request.buttons == MsgButtons::Ok ? MsgResult::Ok
         : request.buttons == MsgButtons::YesNo ? MsgResult::No
                                                 : MsgResult::Cancel;
}

} // namespace

MsgResult MessageBox(QWidget* parent, const QString& title, const QString& text,
                     MsgIcon icon, MsgButtons buttons, MsgResult defaultButton)
{
    MessageRequest request{parent, title, text, icon, buttons, defaultButton};
    // A non-empty handler answers in place of the dialog, and no window is shown.
    if (const MessageHandler& handler = currentHandler())
        return handler(request);
    return showReal(request);
}

MessageHandler setMessageHandler(MessageHandler handler)
{
    // Passing an empty handler brings the real dialog back.
    return std::exchange(currentHandler(), std::move(handler));
}

} // namespace pictura::platform
