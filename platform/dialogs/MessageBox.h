// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include <QString>

class QWidget;

namespace pictura::platform {

enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryQuit };
enum class MsgResult { Ok, Cancel, Yes, No, Retry, Quit };

// Everything one message box shows, as handed to a handler.
struct MessageRequest {
    QWidget* parent = nullptr;
    QString title;
    QString text;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    MsgResult defaultButton = MsgResult::Ok;
};

using MessageHandler = std::function<MsgResult(const MessageRequest&)>;

// Shows a modal message box and returns the button the user chose (Cancel,
// No or Quit when the box is closed without a choice, as the box allows). Every
// message of the programs goes through here.
MsgResult MessageBox(QWidget* parent, const QString& title, const QString& text,
                     MsgIcon icon, MsgButtons buttons = MsgButtons::Ok,
                     MsgResult defaultButton = MsgResult::Ok);

// Shows a message box with an OK button and returns at once: the program goes
// on while the box is up. The box stays above every other window (a
// full-screen one included) and deletes itself when closed. A handler
// receives it like any other message (its answer is not used); the box is
// returned, or nullptr when a handler took the message.
QWidget* ShowMessageBox(QWidget* parent, const QString& title, const QString& text, MsgIcon icon);

// Replaces the real boxes by a handler (tests record the text and answer);
// an empty handler brings the real boxes back. Returns the previous handler.
MessageHandler setMessageHandler(MessageHandler handler);

} // namespace pictura::platform
