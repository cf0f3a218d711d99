// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The comment editor: author, comment, caption style and background colour of
// one picture, edited in place in its ListItemData. The caller stores the
// caption block and the colour in the catalogue only when the editor ends
// with OK.

#include <cstdint>

#include <QDialog>
#include <QFont>
#include <QFrame>
#include <QRect>
#include <QSize>

#include "Caption.h"
#include "Loadimage.h"

class QColorDialog;
class QFontDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace pictura::manager {

// Where the editor's picture box lies on a panel that stands for the screen:
// the picture as the show's fit-visible mode places it on a screen of
// screenSize (unchanged when it fits), scaled to the panel by the panel's and
// the screen's single-precision ratios, each side truncated (at least 1
// pixel), centred on the panel with halves truncated.
QRect DemoImageRect(QSize picture, QSize screen, QSize panel);

// A panel that reports clicks.
class TClickPanel : public QFrame {
    Q_OBJECT
public:
    using QFrame::QFrame;
    void setColor(const QColor& color);
signals:
    void clicked();
protected:
    void mousePressEvent(QMouseEvent* event) override;
};

// The font dialog of the editor: the font with its effects (underline,
// strike-out) and the text colour.
class TCaptionFontDlg : public QDialog {
    Q_OBJECT
public:
    TCaptionFontDlg(const LogFont& font, std::uint32_t color, QWidget* owner);

    // Shows the font, in the style of its family that has its weight and
    // slant.
    void setCaptionFont(const QFont& font);
    QFont captionFont() const;
    void setTextColor(std::uint32_t color);
    std::uint32_t textColor() const { return m_color; }

    // The record for the chosen font: height from the pixel size (points at
    // the screen's resolution), weight, italic, underline, strike-out and face
    // name; the other fields are kept from base, and so is the face name unless
    // the user chose another family than the one the dialog showed.
    LogFont chosenRecord(const LogFont& base) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void btnColorClick();
    void showColor();
    // The chooser shows another font: a new family keeps the weight and
    // slant chosen so far.
    void fontChanged(const QFont& font);
    void keepStyle();

    QFontDialog* m_fonts;
    QPushButton* m_btnColor;
    QLabel* m_swatch;
    std::uint32_t m_color;
    QString m_shownFamily;
    QFont m_shown;    // the font as the dialog opened
    QFont m_wanted;   // the font chosen so far
    QString m_family; // its family as the chooser shows it
};

class TEditCommentForm : public QDialog {
    Q_OBJECT
public:
    TEditCommentForm(ListItemData& item, QWidget* owner);

    // The comment as the memo holds it, with "\r\n" line breaks.
    std::string memoText() const;

    TClickPanel* Panel1;
    QLabel* DemoImage;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QPushButton* btnFont;
    QPushButton* btnBgColor;
    QPushButton* btnPreView;
    QGroupBox* GroupBox1;
    QRadioButton* rbLeftBottom;
    QRadioButton* rbRightBottom;
    QRadioButton* rbLeftTop;
    QRadioButton* rbRightTop;
    QLabel* AuthorLabel;
    QLineEdit* Author;
    QLabel* Label1;
    QPlainTextEdit* memoComment;
    QColorDialog* ColorDialog1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPreviewPanel();
    void FormCreate();
    void ShowDemoImage();
    // Sizes the panel to the screen's proportions inside its area, then the
    // picture box on it.
    void placePanel();
    void placeDemoImage();
    void btnOKClick();
    void btnCancelClick();
    void btnFontClick();
    void btnBgColorClick();
    void Panel1Click();
    void btnPreViewClick();
    void memoCommentChange();

    std::int32_t checkedPosition() const;
    Caption block() const;
    void setBlock(const Caption& caption);

    ListItemData& m_item;
    QWidget* m_panelArea;
    QImage m_picture;      // the picture, reduced to the screen at most
    QSize m_pictureSize;   // its full size
};

} // namespace pictura::manager
