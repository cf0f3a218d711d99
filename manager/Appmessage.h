// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "MessageBox.h"

class QWidget;

namespace pictura::manager {

// A message box of the manager: captioned with the program's title (string
// 1), owned by `owner` (centred on it). Returns the button chosen.
platform::MsgResult ShowMessage(QWidget* owner, const QString& text, platform::MsgIcon icon,
                                platform::MsgButtons buttons = platform::MsgButtons::Ok,
                                platform::MsgResult defaultButton = platform::MsgResult::Ok);

} // namespace pictura::manager
