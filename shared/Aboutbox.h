#pragma once

#include <functional>

#include <QDialog>

class QLabel;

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

    // The program's icon at the top left.
    void addIcon();
    // The two links, left-aligned at `x`.
    void addLinks(int x, int homePageY, int sendMailY);

    bool eventFilter(QObject* watched, QEvent* event) override;

    QLabel* Image1 = nullptr;
    QLabel* HomePage = nullptr;
    QLabel* SendMail = nullptr;

private:
    UrlOpener m_opener;
};

// A label that looks like a link: blue, underlined, hand cursor. The caller
// handles the click.
QLabel* MakeLinkLabel(QWidget* parent, const char* name, const QString& text, int x, int y);

} // namespace pictura
