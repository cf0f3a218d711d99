// SPDX-License-Identifier: GPL-3.0-or-later
#include "Appmessage.h"

#include "StringTable.h"

namespace pictura::manager {

platform::MsgResult ShowMessage(QWidget* owner, const QString& text, platform::MsgIcon icon,
                                platform::MsgButtons buttons, platform::MsgResult defaultButton)
{
    // The caption comes from the string table's str::AppTitle; everything else passes straight to
    // platform::MessageBox, whose answer is returned unchanged.
    return platform::MessageBox(owner, QString::fromUtf8(LoadStr(str::AppTitle)), text, icon, buttons, defaultButton);
}

} // namespace pictura::manager
