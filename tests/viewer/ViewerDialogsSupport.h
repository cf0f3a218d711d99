// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the tests of the viewer's dialogs share.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>

#include "Commstr.h"

namespace pictura::test {

// The text of a dialog's label, button or group box of that name.
inline QString text(QWidget& dialog, const char* name)
{
    if (auto* label = dialog.findChild<QLabel*>(QLatin1String(name)))
        return label->text();
    if (auto* button = dialog.findChild<QAbstractButton*>(QLatin1String(name)))
        return button->text();
    if (auto* box = dialog.findChild<QGroupBox*>(QLatin1String(name)))
        return box->title();
    ADD_FAILURE() << "no text control " << name;
    return {};
}

inline QString cs(CommStrId id) { return CommStr(id); }

} // namespace pictura::test
