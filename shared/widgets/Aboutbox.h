// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include <QDialog>
#include <QList>

class QLabel;
class QPushButton;

namespace pictura {

// What the About boxes of all programs share: the program's icon and the
// links to the home page and to a new mail to support. A link closes the
// box first, then opens.
class AboutBox : public QDialog {
    Q_OBJECT
public:
    // Opens an address (a web page or a mailto link) with the desktop.
    using UrlOpener = std::function<void(const QString&)>;

    void HomePageClick();
    void SendMailClick();

protected:
    // Without an opener the desktop's default programs open the links.
    AboutBox(QWidget* owner, UrlOpener opener);

    // Builds the box: the program's icon beside the heading lines, a rule,
    // then the two links (a link without an address is hidden) beside the
    // button that closes the box. Sized by its layout at the desktop's font.
    void layOut(const QList<QWidget*>& heading, QWidget* closeButton);

    // The box every program shows: its heading line in bold over one plain
    // line, and the default button that closes the box, laid out as above.
    // The names are the controls' object names.
    struct Lines {
        QLabel* heading;
        QLabel* line;
        QPushButton* close;
    };
    Lines layOutLines(const char* headingName, const QString& heading, const char* lineName, const QString& line,
                      const char* closeName, const QString& closeText);

    bool eventFilter(QObject* watched, QEvent* event) override;

    QLabel* Image1 = nullptr;
    QLabel* HomePage = nullptr;
    QLabel* SendMail = nullptr;

private:
    UrlOpener m_opener;
};

// A label that looks like a link: blue, underlined, hand cursor. The caller
// handles the click.
QLabel* MakeLinkLabel(QWidget* parent, const char* name, const QString& text);

} // namespace pictura
