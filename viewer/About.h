// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Aboutbox.h"

class QLabel;
class QPushButton;

namespace pictura::viewer {

// The viewer's About box: the product line, a copyright line, the program's
// icon, and links to the home page and to a new mail to support. A link
// closes the box first, then opens.
class TAboutForm : public AboutBox {
    Q_OBJECT
public:
    // Without an opener the desktop's default programs open the links.
    explicit TAboutForm(QWidget* owner = nullptr, UrlOpener opener = {});

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* Label3;
    QLabel* Label2;
    QPushButton* btnClose;
};

} // namespace pictura::viewer
