// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "Aboutbox.h"
#include "Commstr.h"

class QLabel;
class QPushButton;

namespace pictura::manager {

// Where the About box sends its users (the addresses all programs share).
inline constexpr const char* kHomePageUrl = pictura::kHomePageAddress;
inline constexpr const char* kSupportMail = pictura::kSupportMailAddress;

// The About box: the program's name and version, and links to the home page
// and to a new mail to support. A link closes the box first, then opens.
class TAboutFrm : public AboutBox {
    Q_OBJECT
public:
    // Without an opener the desktop's default programs open the links.
    explicit TAboutFrm(QWidget* owner = nullptr, UrlOpener opener = {});

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* LabelLogo;
    QLabel* LabelVer;
    QPushButton* OK;
};

// "Version %s build %s" from a file version split at its last point
// ("1.2.3.4" reads "Version 1.2.3 build 4"). A version without a point reads
// "Version <text>"; an empty one gives an empty text.
QString versionText(const QString& fileVersion);
// The program's own file version: the project version and the build number.
QString programFileVersion();
// The mail link the About box opens: "mailto: " and the address.
QString mailLink(const QString& address);

} // namespace pictura::manager
