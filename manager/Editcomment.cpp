// SPDX-License-Identifier: GPL-3.0-or-later
#include "Editcomment.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QColorDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include "Appmessage.h"
#include "Captiondraw.h"
#include "Captiontext.h"
#include "Colorref.h"
#include "Common.h"
#include "Formbuilder.h"
#include "Pipeline.h"
#include "Preview.h"

namespace pictura::manager {

namespace {

// Gives the primary screen's full geometry. It falls back to 1024x768 when the application has no
// primary screen.
QSize screenSize()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return screen->geometry().size();
    return {1024, 768};
}

// Gives the logical vertical dots per inch, which the point/pixel conversions below use. It falls
// back to 96 when there is no screen or the reported value is not positive.
double screenDpi()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        if (screen->logicalDotsPerInchY() > 0)
            return screen->logicalDotsPerInchY();
    return 96.0;
}

// A style counts as slanted when the font database says it is italic, or when its name contains
// "Italic" or "Oblique" in any case.
bool slanted(const QString& family, const QString& style)
{
    return QFontDatabase::italic(family, style) || style.contains(QLatin1String("Italic"), Qt::CaseInsensitive)
           || style.contains(QLatin1String("Oblique"), Qt::CaseInsensitive);
}

// Condensed, expanded and the like are widths of their own, never what a
// plain weight and slant ask for.
bool ofOtherWidth(const QString& style)
{
    for (const char* word : {"Condensed", "Expanded", "Narrow", "Wide", "Compressed", "Extended"})
        if (style.contains(QLatin1String(word), Qt::CaseInsensitive))
            return true;
    return false;
}

// The family's style that draws a weight and slant: the same slant, the
// nearest weight, the normal width, the shortest name ("Book" before
// "Book Text"); empty when the family lists no styles.
QString matchingStyle(const QString& family, int weight, bool italic)
{
    // The first style listed is always taken, and later styles replace it only with a strictly
    // lower score, so on a tie the earlier style wins.
    QString best;
    long bestScore = 0;
    const QStringList styles = QFontDatabase::styles(family);
    for (const QString& style : styles) {
        const int styleWeight = QFontDatabase::weight(family, style);
        // Penalties are stacked so each rule outweighs the next. A slant mismatch adds 100000 and
        // another width adds 50000, while a weight gap adds at most 999 × 10. For 700 non-italic,
        // "Bold" (700) scores 4, "Semibold" (600) scores 1008 and "Bold Italic" scores 100011.
        long score = std::abs(styleWeight - weight) * 10L;
        if (slanted(family, style) != italic)
            score += 100000;
        if (ofOtherWidth(style))
            score += 50000;
        score += style.size();
        if (best.isEmpty() || score < bestScore) {
            best = style;
            bestScore = score;
        }
    }
    return best;
}

// The font with the style name of its weight and slant, so that a font
// chooser lists it as what it is.
QFont withStyleName(QFont font)
{
    const QString style = matchingStyle(font.family(), font.weight(), font.italic());
    // An empty result, when the family lists no styles, leaves the font's style name unset.
    if (!style.isEmpty())
        font.setStyleName(style);
    return font;
}

int scaledSide(int side, int panelSide, int screenSide)
{
    // Divides by at least 1 so that a zero screen side cannot divide by zero. The result is never
    // below 1. For example, side 960, screen 1920 and panel 640 give 0.5 × 640 = 320.
    const float ratio = static_cast<float>(side) / static_cast<float>(std::max(screenSide, 1));
    return std::max(1, static_cast<int>(static_cast<double>(panelSide) * static_cast<double>(ratio)));
}

} // namespace

QRect DemoImageRect(QSize picture, QSize screen, QSize panel)
{
    // Every size passed to FitSize is at least 1, so an empty picture or screen still gives a
    // defined box.
    const QSize shown = FitSize(std::max(picture.width(), 1), std::max(picture.height(), 1),
                                std::max(screen.width(), 1), std::max(screen.height(), 1));
    // Each side is scaled by the panel-to-screen ratio and capped at the panel. Shown 1440x1080 on
    // a 1920x1080 screen in a 640x360 panel gives 480x360.
    const int width = std::min(scaledSide(shown.width(), panel.width(), screen.width()), panel.width());
    const int height = std::min(scaledSide(shown.height(), panel.height(), screen.height()), panel.height());
    // The box is centred in the panel. The example above gives (80, 0, 480, 360).
    return QRect((panel.width() - width) / 2, (panel.height() - height) / 2, width, height);
}

// ---------------------------------------------------------------------------

void TClickPanel::setColor(const QColor& color)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, color);
    setPalette(palette);
    // Without auto-fill the Window colour set above would not be painted behind the frame.
    setAutoFillBackground(true);
}

void TClickPanel::mousePressEvent(QMouseEvent* event)
{
    // Only the left button counts as a click. Every other button goes to QFrame's default
    // handling.
    if (event->button() == Qt::LeftButton) {
        event->accept();
        emit clicked();
        return;
    }
    QFrame::mousePressEvent(event);
}

// ---------------------------------------------------------------------------

TCaptionFontDlg::TCaptionFontDlg(const LogFont& font, std::uint32_t color, QWidget* owner)
    : QDialog(owner), m_color(color)
{
    setObjectName(QStringLiteral("FontDialog1"));
    setWindowTitle(tr("Font"));

    // The font chooser is used as a plain child widget inside this dialog. It has no buttons of
    // its own because this dialog supplies OK and Cancel, and it is non-native because a native
    // dialog cannot be embedded.
    m_fonts = form::named(new QFontDialog(this), "fontChooser");
    m_fonts->setWindowFlags(Qt::Widget);
    m_fonts->setSizeGripEnabled(false);
    m_fonts->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog
                        | QFontDialog::ScalableFonts | QFontDialog::NonScalableFonts
                        | QFontDialog::ProportionalFonts | QFontDialog::MonospacedFonts);

    auto* colorLabel = new QLabel(tr("Color:"), this);
    m_swatch = form::named(new QLabel(this), "colorSwatch");
    m_swatch->setFixedSize(48, 21);
    m_swatch->setFrameShape(QFrame::Box);
    m_swatch->setAutoFillBackground(true);
    m_btnColor = form::button(this, "btnColor", tr("Color ..."));
    auto* ok = form::button(this, "btnOK", tr("OK"), form::Press::Default);
    auto* cancel = form::button(this, "btnCancel", tr("Cancel"));

    auto* bottom = form::buttonRow({ok, cancel});
    // The colour label, swatch and button go in ahead of OK and Cancel, at positions 0 to 2 of the
    // row.
    bottom->insertWidget(0, colorLabel);
    bottom->insertWidget(1, m_swatch);
    bottom->insertWidget(2, m_btnColor);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_fonts);
    layout->addLayout(bottom);

    connect(m_btnColor, &QPushButton::clicked, this, &TCaptionFontDlg::btnColorClick);
    // The chooser is a dialog of its own: Esc in it closes the whole dialog,
    // never the chooser alone.
    connect(m_fonts, &QDialog::rejected, this, &QDialog::reject);
    // Enter in its lists accepts the chooser alone; it means OK of the
    // whole dialog.
    connect(m_fonts, &QDialog::accepted, this, &QDialog::accept);
    connect(m_fonts, &QFontDialog::currentFontChanged, this, &TCaptionFontDlg::fontChanged);
    // Enter anywhere else in it (the size) reaches the chooser, which has no
    // button of its own to press.
    m_fonts->installEventFilter(this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The chooser works in points; the record keeps pixels.
    QFont initial = pictura::captionFont(font);
    // The chooser's point size comes from the record's pixel size: points = pixels × 72 / dpi. For
    // example, 16 px at 96 dpi gives 12 pt.
    initial.setPointSizeF(initial.pixelSize() * 72.0 / screenDpi());
    setCaptionFont(initial);
    // A face this system lacks shows as the family Qt put in its place; that
    // family is not the user's choice. Nor is anything else the chooser
    // shows before the user changes it.
    m_shown = captionFont();
    // Taken from the chooser after it has been set, so later comparisons in chosenRecord are
    // against exactly what it showed.
    m_shownFamily = m_shown.family();
    showColor();
}

void TCaptionFontDlg::setCaptionFont(const QFont& font)
{
    // m_wanted keeps the weight and slant that a change of family must keep. Signals are blocked
    // so that setting the chooser does not reach fontChanged as if the user had picked something.
    m_wanted = font;
    const QFont styled = withStyleName(font);
    m_family = styled.family();
    const QSignalBlocker blocker(m_fonts);
    m_fonts->setCurrentFont(styled);
}

bool TCaptionFontDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_fonts && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad flag is masked off, so the keypad Enter counts the same as Return. Enter with
        // Shift, Ctrl or Alt is passed on to the chooser.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            accept();
            // The event is consumed so that the chooser does not act on it as well.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TCaptionFontDlg::fontChanged(const QFont& font)
{
    // A change within the same family, such as size or style, becomes the new weight and slant to
    // keep.
    if (font.family() == m_family) {
        m_wanted = font;
        return;
    }
    // Another family keeps the weight and slant chosen so far; the chooser
    // alone would take the first style it lists. Picked in its style list,
    // as a click would, once the chooser has listed the family's styles.
    m_family = font.family();
    // The call is queued so it runs after the chooser has handled the family change and filled its
    // style list.
    QMetaObject::invokeMethod(this, [this] { keepStyle(); }, Qt::QueuedConnection);
}

void TCaptionFontDlg::keepStyle()
{
    const QString family = captionFont().family();
    const QString style = matchingStyle(family, m_wanted.weight(), m_wanted.italic());
    const QStringList styles = QFontDatabase::styles(family);
    // When the family lists no styles there is nothing to pick, so the chooser is left as it is.
    if (style.isEmpty())
        return;
    // The style list is taken to be a list view whose row count equals the family's style count
    // and which has a row reading the wanted style. Setting that row as current does what a click
    // would do.
    for (QListView* list : m_fonts->findChildren<QListView*>()) {
        const QAbstractItemModel* model = list->model();
        if (!model || model->rowCount() != styles.size())
            continue;
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            if (index.data().toString() != style)
                continue;
            if (list->currentIndex() != index)
                list->setCurrentIndex(index);
            return;
        }
    }
}

QFont TCaptionFontDlg::captionFont() const
{
    // The font the user has chosen is always read back from the chooser itself; this dialog keeps
    // no copy of it.
    return m_fonts->currentFont();
}

void TCaptionFontDlg::setTextColor(std::uint32_t color)
{
    // Only the low 24 bits are kept, so any value in the top byte is dropped.
    m_color = color & 0x00FFFFFF;
    showColor();
}

void TCaptionFontDlg::showColor()
{
    QPalette palette = m_swatch->palette();
    palette.setColor(QPalette::Window, colorFromRef(m_color));
    m_swatch->setPalette(palette);
}

void TCaptionFontDlg::btnColorClick()
{
    const QColor chosen = QColorDialog::getColor(colorFromRef(m_color), this, tr("Color"),
                                                 QColorDialog::DontUseNativeDialog);
    // getColor returns an invalid colour when the colour dialog is cancelled, and then the colour
    // stays as it was.
    if (chosen.isValid())
        setTextColor(colorToRef(chosen));
}

LogFont TCaptionFontDlg::chosenRecord(const LogFont& base) const
{
    // What the user left as the dialog showed it keeps its bytes: the
    // chooser's sizes are whole points and its weights those of the styles.
    const QFont font = captionFont();
    LogFont record = base;
    // Each field is overwritten only when it differs from what the dialog showed. Untouched fields
    // therefore keep base's exact values even where the chooser would round them.
    if (font.pointSizeF() != m_shown.pointSizeF()) {
        int pixels = font.pixelSize();
        if (pixels <= 0)
            pixels = static_cast<int>(std::lround(font.pointSizeF() * screenDpi() / 72.0));
        record.height = -std::max(pixels, 1);
        record.width = 0;
    }
    if (font.weight() != m_shown.weight())
        record.weight = std::clamp(static_cast<int>(font.weight()), 1, 1000);
    if (font.italic() != m_shown.italic())
        record.italic = font.italic() ? 1 : 0;
    if (font.underline() != m_shown.underline())
        record.underline = font.underline() ? 1 : 0;
    if (font.strikeOut() != m_shown.strikeOut())
        record.strikeOut = font.strikeOut() ? 1 : 0;
    // The family is compared with what the chooser first showed, so a substitute family for a face
    // this system lacks never replaces the stored face.
    if (font.family() != m_shownFamily)
        record.setFace(font.family().toStdString());
    return record;
}

// ---------------------------------------------------------------------------

// The panel that shows the picture with its caption, in the background
// colour that a click on it changes.
void TEditCommentForm::buildPreviewPanel()
{
    // The panel stands for the screen: it keeps the screen's proportions and
    // grows with the window inside its area.
    m_panelArea = form::named(new QWidget(this), "PanelArea");
    m_panelArea->setMinimumSize(320, 240);
    m_panelArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Resizes of the area reach eventFilter, which re-places the panel.
    m_panelArea->installEventFilter(this);

    Panel1 = form::named(new TClickPanel(m_panelArea), "Panel1");
    // This is a starting geometry only; placePanel sets the real one once the area gets its size.
    Panel1->setGeometry(0, 0, 320, 240);
    Panel1->setFrameShape(QFrame::Box);
    Panel1->setFrameShadow(QFrame::Plain);
    Panel1->setLineWidth(1);
    Panel1->setToolTip(tr("Click here to change background color"));
    Panel1->setCursor(Qt::PointingHandCursor);
    Panel1->setColor(Qt::black);
    Panel1->hide();

    DemoImage = form::named(new QLabel(Panel1), "DemoImage");
    DemoImage->setScaledContents(true);
    // Clicks on the picture fall through to the panel, so the whole panel changes the background
    // colour.
    DemoImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    DemoImage->hide();
}

// CustomizeWindowHint with WindowTitleHint gives a title bar without the default window buttons.
// The dialog also stays above other windows.
TEditCommentForm::TEditCommentForm(ListItemData& item, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                         | Qt::WindowStaysOnTopHint),
      m_item(item)
{
    setObjectName(QStringLiteral("EditCommentForm"));
    setWindowTitle(tr("Edit comment"));

    buildPreviewPanel();

    btnOK = form::button(this, "btnOK", tr("OK"), form::Press::Default);
    btnCancel = form::button(this, "btnCancel", tr("Cancel"));
    btnFont = form::button(this, "btnFont", tr("Font ..."));
    btnBgColor = form::button(this, "btnBgColor", tr("Bg Color ..."));
    btnPreView = form::button(this, "btnPreView", tr("Preview"));

    GroupBox1 = form::named(new QGroupBox(tr("Position"), this), "GroupBox1");
    auto* positions = new QVBoxLayout(GroupBox1);
    rbLeftBottom = form::named(new QRadioButton(tr("Left-bottom"), GroupBox1), "rbLeftBottom");
    rbRightBottom = form::named(new QRadioButton(tr("Right-bottom"), GroupBox1), "rbRightBottom");
    rbLeftTop = form::named(new QRadioButton(tr("Left-top"), GroupBox1), "rbLeftTop");
    rbRightTop = form::named(new QRadioButton(tr("Right top"), GroupBox1), "rbRightTop");
    for (QRadioButton* radio : {rbLeftBottom, rbRightBottom, rbLeftTop, rbRightTop})
        positions->addWidget(radio);

    AuthorLabel = form::named(new QLabel(tr("Author:"), this), "AuthorLabel");
    Author = form::named(new QLineEdit(this), "Author");
    Author->setMaxLength(kAuthorMaxLength);
    AuthorLabel->setBuddy(Author);

    Label1 = form::named(new QLabel(tr("Comment:"), this), "Label1");
    memoComment = form::named(new QPlainTextEdit(this), "memoComment");
    memoComment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves to the next field instead of typing a tab into the comment.
    memoComment->setTabChangesFocus(true);
    // The memo is fixed at five text lines tall, plus both frame edges and 8 px of margin.
    memoComment->setFixedHeight(memoComment->fontMetrics().lineSpacing() * 5
                                + 2 * memoComment->frameWidth() + 8);
    Label1->setBuddy(memoComment);

    // Picture, author and comment on the left; the buttons and the corner
    // of the caption beside them.
    auto* texts = new QVBoxLayout;
    texts->addWidget(m_panelArea, 1);
    texts->addWidget(AuthorLabel);
    auto* authorRow = new QHBoxLayout;
    authorRow->addWidget(Author, 1);
    authorRow->addStretch(1);
    texts->addLayout(authorRow);
    texts->addWidget(Label1);
    texts->addWidget(memoComment);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addSpacing(btnOK->sizeHint().height() / 2);
    buttons->addWidget(btnFont);
    buttons->addWidget(btnBgColor);
    buttons->addWidget(btnPreView);
    buttons->addStretch(1);
    buttons->addWidget(GroupBox1);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(texts, 1);
    layout->addLayout(buttons);

    ColorDialog1 = form::named(new QColorDialog(this), "ColorDialog1");
    ColorDialog1->setOption(QColorDialog::DontUseNativeDialog);

    connect(btnOK, &QPushButton::clicked, this, &TEditCommentForm::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TEditCommentForm::btnCancelClick);
    connect(btnFont, &QPushButton::clicked, this, &TEditCommentForm::btnFontClick);
    connect(btnBgColor, &QPushButton::clicked, this, &TEditCommentForm::btnBgColorClick);
    connect(btnPreView, &QPushButton::clicked, this, &TEditCommentForm::btnPreViewClick);
    connect(Panel1, &TClickPanel::clicked, this, &TEditCommentForm::Panel1Click);
    connect(memoComment, &QPlainTextEdit::textChanged, this, &TEditCommentForm::memoCommentChange);

    // The dialog counts as cancelled unless btnOKClick finishes it with Accepted.
    setResult(QDialog::Rejected);
    Panel1->setColor(colorFromRef(static_cast<std::uint32_t>(m_item.backgroundColor)));
    FormCreate();
    setWindowState(windowState() | Qt::WindowMaximized);
    // Typing starts in the first text field.
    Author->setFocus();
}

Caption TEditCommentForm::block() const
{
    // Each call decodes the item's caption bytes afresh, and setBlock re-encodes them. Every
    // handler therefore works on the item's current bytes, never on a copy kept in the dialog.
    return Caption::fromBytes(m_item.captionBlock);
}

void TEditCommentForm::setBlock(const Caption& caption)
{
    m_item.captionBlock = caption.toBytes();
}

void TEditCommentForm::FormCreate()
{
    Caption caption = block();
    // Position codes are 1 for left-bottom, 2 for left-top and 3 for right-top. Any other value
    // shows as right-bottom, which checkedPosition writes back as 0.
    switch (caption.position) {
    case 1: rbLeftBottom->setChecked(true); break;
    case 2: rbLeftTop->setChecked(true); break;
    case 3: rbRightTop->setChecked(true); break;
    default: rbRightBottom->setChecked(true); break;
    }

    ShowDemoImage();

    Author->setText(QString::fromUtf8(caption.authorText()));
    memoComment->setPlainText(shownText(caption.commentText()));

    // A caption without a style gets the default one and is written to the item at once, before
    // any button is pressed. The font dialog and preview then start from a real font and colour.
    if (!caption.isStyled()) {
        caption.applyDefaultStyle();
        setBlock(caption);
    }
}

void TEditCommentForm::ShowDemoImage()
{
    // The panel stands for the screen; it stays usable for the background
    // colour even when the picture cannot be shown.
    Panel1->show();
    QImage picture;
    try {
        // The picture is decoded with the item's background colour passed to WholePicture.
        picture = DecodePicture(Source::file(m_item.path),
                                WholePicture(colorFromRef(static_cast<std::uint32_t>(m_item.backgroundColor))))
                      .bitmap;
    } catch (const std::exception& error) {
        // A decode failure is reported and the dialog goes on without a picture. m_picture stays
        // null, so placeDemoImage does nothing.
        ShowMessage(this, QString::fromUtf8(error.what()), platform::MsgIcon::Error);
        return;
    }
    // The original size is kept for the box geometry, while the stored image may be a reduced
    // copy.
    m_pictureSize = picture.size();
    // Kept no larger than the screen: the box never shows more than that.
    const QSize screen = screenSize();
    m_picture = picture.width() > screen.width() || picture.height() > screen.height()
        ? picture.scaled(screen, Qt::KeepAspectRatio, Qt::SmoothTransformation)
        : std::move(picture);
    placeDemoImage();
    DemoImage->show();
}

void TEditCommentForm::placePanel()
{
    const QSize area = m_panelArea->size();
    const QSize screen = screenSize();
    // The panel takes the screen's proportions, fitted inside the area and centred. An 800x500
    // area on a 1920x1080 screen gives 800x450 at (0, 25). It is at least 1x1.
    QSize panel = screen.scaled(area, Qt::KeepAspectRatio);
    panel = panel.expandedTo(QSize(1, 1));
    Panel1->setGeometry(QRect(QPoint((area.width() - panel.width()) / 2, (area.height() - panel.height()) / 2),
                              panel));
    placeDemoImage();
}

void TEditCommentForm::placeDemoImage()
{
    if (m_picture.isNull())
        return;
    const QRect box = DemoImageRect(m_pictureSize, screenSize(), Panel1->size());
    // Nothing is rescaled when the box is unchanged and a pixmap is already set.
    if (DemoImage->geometry() == box && !DemoImage->pixmap().isNull())
        return;
    DemoImage->setGeometry(box);
    // Reduced once per size rather than on every repaint of a big photograph.
    DemoImage->setPixmap(QPixmap::fromImage(
        m_picture.scaled(box.size() * devicePixelRatio(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

bool TEditCommentForm::eventFilter(QObject* watched, QEvent* event)
{
    // Every resize of the area re-fits the panel and then the picture, and the event still goes on
    // to the base filter.
    if (watched == m_panelArea && event->type() == QEvent::Resize)
        placePanel();
    return QDialog::eventFilter(watched, event);
}

std::int32_t TEditCommentForm::checkedPosition() const
{
    // This is the inverse of the switch in FormCreate. Right-bottom, and having no button checked,
    // both give 0.
    if (rbLeftBottom->isChecked())
        return 1;
    if (rbLeftTop->isChecked())
        return 2;
    if (rbRightTop->isChecked())
        return 3;
    return 0;
}

std::string TEditCommentForm::memoText() const
{
    return storedComment(memoComment->toPlainText());
}

void TEditCommentForm::memoCommentChange()
{
    // Line breaks count two characters, as they are stored.
    const QString text = memoComment->toPlainText();
    // When limitCommentText leaves the text unchanged nothing is done. Otherwise the cut text
    // replaces the memo's text with signals blocked, so this handler is not re-entered, and the
    // cursor goes to the end.
    const QString cut = limitCommentText(text);
    if (cut == text)
        return;
    const QSignalBlocker blocker(memoComment);
    memoComment->setPlainText(cut);
    QTextCursor cursor = memoComment->textCursor();
    cursor.movePosition(QTextCursor::End);
    memoComment->setTextCursor(cursor);
}

void TEditCommentForm::btnOKClick()
{
    // The font and text colour were already written by btnFontClick. OK adds the author, comment
    // and corner to the caption and writes it back.
    Caption caption = block();
    caption.setAuthor(storedAuthor(Author->text()));
    caption.setComment(memoText());
    caption.position = checkedPosition();
    setBlock(caption);
    done(QDialog::Accepted);
}

void TEditCommentForm::btnCancelClick()
{
    done(QDialog::Rejected);
}

void TEditCommentForm::btnFontClick()
{
    const Caption caption = block();
    // The dialog starts from the caption's current font record and text colour.
    TCaptionFontDlg dialog(caption.font, caption.textColor, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The block is read again after the dialog closes. The original record is the base, so the
    // fields the user left untouched keep their bytes.
    Caption changed = block();
    changed.font = dialog.chosenRecord(caption.font);
    changed.textColor = dialog.textColor();
    setBlock(changed);
}

void TEditCommentForm::btnBgColorClick()
{
    // The colour dialog opens on the item's current background colour.
    ColorDialog1->setCurrentColor(colorFromRef(static_cast<std::uint32_t>(m_item.backgroundColor)));
    if (ColorDialog1->exec() != QDialog::Accepted)
        return;
    const QColor chosen = ColorDialog1->selectedColor();
    if (!chosen.isValid())
        return;
    Panel1->setColor(chosen);
    // The colour goes straight into the item and the panel. A cancelled dialog or an invalid
    // colour leaves both unchanged.
    m_item.backgroundColor = static_cast<std::int32_t>(colorToRef(chosen));
}

void TEditCommentForm::Panel1Click()
{
    btnBgColorClick();
}

void TEditCommentForm::btnPreViewClick()
{
    // Before the preview, only the memo's comment and the checked corner are written to the item.
    // The author field is not written.
    Caption caption = block();
    caption.setComment(memoText());
    caption.position = checkedPosition();
    setBlock(caption);
    TPreviewForm preview(m_item, this);
    preview.exec();
}

} // namespace pictura::manager
