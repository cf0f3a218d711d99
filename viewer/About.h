#pragma once

#include <functional>

#include <QDialog>

class QLabel;
class QPushButton;

namespace pictura::viewer {

// The viewer's About box: the product line, a copyright line, the program's
// icon, and links to the home page and to a new mail to support. A link
// closes the box first, then opens.
class TAboutForm : public QDialog {
    Q_OBJECT
public:
    // Opens an address (a web page or a mailto link) with the desktop.
    using UrlOpener = std::function<void(const QString&)>;

    // Without an opener the desktop's default programs open the links.
    explicit TAboutForm(QWidget* owner = nullptr, UrlOpener opener = {});

    void HomePageClick();
    void SendMailClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    UrlOpener m_opener;
    QLabel* Image1;
    QLabel* Label3;
    QLabel* Label2;
    QLabel* HomePage;
    QLabel* SendMail;
    QPushButton* btnClose;
};

} // namespace pictura::viewer
