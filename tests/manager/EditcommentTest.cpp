// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "Albumini.h"
#include "Caption.h"
#include "Captiondraw.h"
#include "DialogFixtures.h"
#include "Editcomment.h"
#include "MessageBox.h"
#include "Preview.h"
#include "TempDir.h"

using namespace pictura;
using namespace pictura::manager;
using test::answerModal;

namespace {

// Fills the picture with one colour so that pixel checks on the preview can compare against that
// colour, whatever scaling is applied.
QImage solidPicture(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Each test gets a 400x300 green BMP in a temporary directory and a list item that points to it,
// with picture id 7 and a known background colour. A handler installed in SetUp records every
// message box request and answers Ok, so error reports never block and can be counted later. Tests
// also change the global Settings, so SetUp keeps a copy and TearDown restores it.
class EditCommentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The previous handler is kept so TearDown can put it back after the test.
        m_previous = platform::setMessageHandler([this](const platform::MessageRequest& r) {
            m_messages.push_back(r);
            return platform::MsgResult::Ok;
        });
        m_oldSettings = Settings;
        m_picturePath = (m_dir / "photo.bmp").string();
        // A failed save aborts the test here, because every later check on the panel or preview
        // depends on this file.
        ASSERT_TRUE(solidPicture(400, 300, QColor(0, 160, 0)).save(QString::fromStdString(m_picturePath), "BMP"));
        m_item.path = m_picturePath;
        m_item.pictureId = 7;
        // The tests read this value as 0x00BBGGRR. The panel's window colour is expected to be
        // QColor(0x33, 0x22, 0x11), with red taken from the lowest byte.
        m_item.backgroundColor = 0x00112233;
    }
    void TearDown() override
    {
        Settings = m_oldSettings;
        platform::setMessageHandler(m_previous);
    }
    // block decodes the item's stored caption bytes and setBlock encodes a Caption back into them.
    // Tests compare these raw bytes to check that an action left the record untouched.
    Caption block() const { return Caption::fromBytes(m_item.captionBlock); }
    void setBlock(const Caption& caption) { m_item.captionBlock = caption.toBytes(); }

    test::TempDir m_dir;
    std::string m_picturePath;
    ListItemData m_item;
    AlbumSettings m_oldSettings;
    platform::MessageHandler m_previous;
    std::vector<platform::MessageRequest> m_messages;
};

// A caption whose style differs from the default: author "Ann", a CRLF line break in the comment,
// position 3, a -30 height "Serif" face and text colour 0x000000FF.
Caption styledCaption()
{
    Caption caption;
    caption.setAuthor("Ann");
    caption.setComment("first\r\nsecond");
    caption.position = 3;
    caption.font = defaultCaptionFont();
    caption.font.height = -30;
    caption.font.setFace("Serif");
    caption.textColor = 0x000000FF;
    return caption;
}

} // namespace

// Looks up each control by object name and compares its visible text, so renaming a control or
// changing a caption fails here. The radio buttons must be children of the "Position" group box,
// and OK must be the default button so that Enter accepts the form.
TEST_F(EditCommentTest, ControlsCarryTheirCaptions)
{
    TEditCommentForm form(m_item, nullptr);
    EXPECT_EQ(form.windowTitle(), "Edit comment");
    const std::vector<std::pair<const char*, const char*>> buttons = {
        {"btnOK", "OK"}, {"btnCancel", "Cancel"}, {"btnFont", "Font ..."},
        {"btnBgColor", "Bg Color ..."}, {"btnPreView", "Preview"}};
    for (const auto& [name, caption] : buttons) {
        SCOPED_TRACE(name);
        auto* button = form.findChild<QPushButton*>(name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), caption);
    }
    const std::vector<std::pair<const char*, const char*>> radios = {
        {"rbLeftBottom", "Left-bottom"}, {"rbRightBottom", "Right-bottom"},
        {"rbLeftTop", "Left-top"}, {"rbRightTop", "Right top"}};
    for (const auto& [name, caption] : radios) {
        SCOPED_TRACE(name);
        auto* radio = form.findChild<QRadioButton*>(name);
        ASSERT_NE(radio, nullptr);
        EXPECT_EQ(radio->text(), caption);
        EXPECT_EQ(radio->parent(), form.findChild<QGroupBox*>("GroupBox1"));
    }
    EXPECT_EQ(form.findChild<QGroupBox*>("GroupBox1")->title(), "Position");
    EXPECT_EQ(form.findChild<QLabel*>("Label1")->text(), "Comment:");
    EXPECT_EQ(form.findChild<QLabel*>("AuthorLabel")->text(), "Author:");
    EXPECT_EQ(form.findChild<QLineEdit*>("Author")->maxLength(), 20);
    EXPECT_EQ(form.findChild<QWidget*>("Panel1")->toolTip(), "Click here to change background color");
    EXPECT_TRUE(form.findChild<QPushButton*>("btnOK")->isDefault());
}

TEST_F(EditCommentTest, PositionChecksItsRadioButton)
{
    // Positions 0 to 3 map to right-bottom, left-bottom, left-top and right-top. Out-of-range
    // values such as 9 and -1 fall back to the right-bottom button.
    const std::vector<std::pair<int, const char*>> cases = {
        {0, "rbRightBottom"}, {1, "rbLeftBottom"}, {2, "rbLeftTop"}, {3, "rbRightTop"},
        {9, "rbRightBottom"}, {-1, "rbRightBottom"}};
    for (const auto& [position, name] : cases) {
        SCOPED_TRACE(position);
        Caption caption = styledCaption();
        caption.position = position;
        setBlock(caption);
        TEditCommentForm form(m_item, nullptr);
        EXPECT_TRUE(form.findChild<QRadioButton*>(name)->isChecked());
    }
}

// An item with an empty caption block is given the default style as soon as the form opens.
// Cancelling still leaves that style stored: Arial at height -19, weight 400, white text, empty
// texts and position 0.
TEST_F(EditCommentTest, UnstyledBlockGetsTheDefaultStyleEvenWhenCancelled)
{
    TEditCommentForm form(m_item, nullptr);
    QTest::mouseClick(form.findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Rejected);
    const Caption caption = block();
    EXPECT_EQ(caption.font, defaultCaptionFont());
    EXPECT_EQ(caption.font.face(), "Arial");
    EXPECT_EQ(caption.font.height, -19);
    EXPECT_EQ(caption.font.weight, 400);
    EXPECT_EQ(caption.textColor, 0x00FFFFFFu);
    EXPECT_EQ(caption.authorText(), "");
    EXPECT_EQ(caption.commentText(), "");
    EXPECT_EQ(caption.position, 0);
}

// The stored CRLF appears in the memo as a single "\n". Opening a styled block must not rewrite
// it, and OK with no edits must write back exactly the same bytes.
TEST_F(EditCommentTest, StyledBlockIsShownAndKeptOnOk)
{
    setBlock(styledCaption());
    TEditCommentForm form(m_item, nullptr);
    EXPECT_EQ(form.findChild<QLineEdit*>("Author")->text(), "Ann");
    EXPECT_EQ(form.findChild<QPlainTextEdit*>("memoComment")->toPlainText(), "first\nsecond");
    EXPECT_EQ(m_item.captionBlock, styledCaption().toBytes()); // opening changes nothing
    QTest::mouseClick(form.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(m_item.captionBlock, styledCaption().toBytes());
}

TEST_F(EditCommentTest, OkStoresAuthorCommentAndPosition)
{
    TEditCommentForm form(m_item, nullptr);
    auto* author = form.findChild<QLineEdit*>("Author");
    QTest::keyClicks(author, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"); // the edit keeps 20
    EXPECT_EQ(author->text(), "ABCDEFGHIJKLMNOPQRST");
    auto* memo = form.findChild<QPlainTextEdit*>("memoComment");
    QTest::keyClicks(memo, "Sunset & sea");
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, "day two");
    QTest::mouseClick(form.findChild<QRadioButton*>("rbLeftTop"), Qt::LeftButton);
    QTest::mouseClick(form.findChild<QPushButton*>("btnOK"), Qt::LeftButton);

    EXPECT_EQ(form.result(), QDialog::Accepted);
    const Caption caption = block();
    // The edit holds 20 characters, but the stored author keeps only 19 (A..S), so the record's
    // author field is one character shorter than the control's limit.
    EXPECT_EQ(caption.authorText(), "ABCDEFGHIJKLMNOPQRS");
    // The memo's Return is stored as CRLF in the caption comment.
    EXPECT_EQ(caption.commentText(), "Sunset & sea\r\nday two");
    EXPECT_EQ(caption.position, 2);
    EXPECT_EQ(caption.font, defaultCaptionFont());
}

// The 500 limit is checked in three places: on the widget text, on memoText, and on the stored
// comment, where line breaks are CRLF pairs. In the second case ten line breaks are followed by
// 600 'y', and memoText still comes out at exactly 500.
TEST_F(EditCommentTest, MemoKeepsAtMost500CharactersCountingLineBreaksTwice)
{
    TEditCommentForm form(m_item, nullptr);
    auto* memo = form.findChild<QPlainTextEdit*>("memoComment");
    memo->setPlainText(QString(600, QLatin1Char('x')));
    EXPECT_EQ(memo->toPlainText().size(), 500);
    memo->setPlainText(QString(10, QLatin1Char('\n')) + QString(600, QLatin1Char('y')));
    EXPECT_EQ(form.memoText().size(), 500u);
    QTest::mouseClick(form.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
    EXPECT_EQ(block().commentText().size(), 500u);
}

// DemoImageRect first fits the picture to the screen if it is larger, then scales by panel width
// over screen width, then centres the result in the panel. For example, 400x300 on 800x600 with a
// 320x240 panel uses scale 0.4, giving 160x120 at (80,60). For 333x222 on 1024x768 the scale is
// 0.3125, giving 104x69 at ((320-104)/2, (240-69)/2) = (108,85). A 1x1 picture still keeps a 1x1
// box.
TEST(DemoImageRectTest, PictureBoxStandsForTheScreen)
{
    struct Case {
        QSize picture, screen;
        QRect box;
    };
    const QSize panel(320, 240);
    const std::vector<Case> cases = {
        {{400, 300}, {800, 600}, {80, 60, 160, 120}},
        {{800, 600}, {800, 600}, {0, 0, 320, 240}},
        {{333, 222}, {1024, 768}, {108, 85, 104, 69}},
        {{1, 1}, {800, 600}, {159, 119, 1, 1}},
        // Bigger than the screen: as the show fits it, inside the panel.
        {{1600, 600}, {800, 600}, {0, 60, 320, 120}},
        {{800, 1200}, {800, 600}, {80, 0, 160, 240}},
        {{4000, 3000}, {1024, 768}, {0, 0, 320, 240}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture.width() << "x" << c.picture.height() << " on "
                                        << c.screen.width() << "x" << c.screen.height());
        EXPECT_EQ(DemoImageRect(c.picture, c.screen, panel), c.box);
    }
}

// The demo image is laid out against the real primary screen, so the expected rectangle is
// computed with the same function rather than given as fixed numbers. A readable picture must not
// produce any message.
TEST_F(EditCommentTest, PictureIsShownOnThePanelAtScreenProportions)
{
    TEditCommentForm form(m_item, nullptr);
    auto* panel = form.findChild<QWidget*>("Panel1");
    auto* image = form.findChild<QLabel*>("DemoImage");
    EXPECT_FALSE(panel->isHidden());
    EXPECT_FALSE(image->isHidden());
    EXPECT_EQ(image->parentWidget(), panel);
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    EXPECT_EQ(image->geometry(), DemoImageRect({400, 300}, screen, panel->size()));
    EXPECT_EQ(panel->palette().color(QPalette::Window), QColor(0x33, 0x22, 0x11));
    EXPECT_TRUE(m_messages.empty());
}

// A missing file gives exactly one Error message titled "Pictura" that names the file. The panel
// stays visible and only the image label is hidden, while the caption texts still load.
TEST_F(EditCommentTest, UndecodablePictureIsReportedOnceAndTheTextsStillEdit)
{
    m_item.path = (m_dir / "gone.jpg").string();
    setBlock(styledCaption());
    TEditCommentForm form(m_item, nullptr);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].icon, platform::MsgIcon::Error);
    EXPECT_EQ(m_messages[0].title, "Pictura");
    EXPECT_TRUE(m_messages[0].text.contains("gone.jpg"));
    EXPECT_FALSE(form.findChild<QWidget*>("Panel1")->isHidden());
    EXPECT_TRUE(form.findChild<QLabel*>("DemoImage")->isHidden());
    EXPECT_EQ(form.findChild<QLineEdit*>("Author")->text(), "Ann");

    // The preview reports it once more when it opens, never on repaints.
    TPreviewForm preview(m_item, &form);
    preview.Render({200, 150});
    preview.Render({200, 150});
    EXPECT_EQ(m_messages.size(), 2u);
}

// Rejecting the colour dialog leaves the colour unchanged. Accepting QColor(10,20,30) stores
// 0x001E140A, with red in the low byte. Clicking the panel opens the same chooser. The colour is
// written to the item immediately, so Cancel does not undo it.
TEST_F(EditCommentTest, BackgroundColourFromTheButtonOrThePanel)
{
    TEditCommentForm form(m_item, nullptr);
    auto* panel = form.findChild<QWidget*>("Panel1");

    answerModal<QColorDialog>([](QColorDialog* d) { d->reject(); });
    QTest::mouseClick(form.findChild<QPushButton*>("btnBgColor"), Qt::LeftButton);
    EXPECT_EQ(m_item.backgroundColor, 0x00112233);

    answerModal<QColorDialog>([](QColorDialog* d) {
        // The dialog opens on the item's current colour, converted from 0x00112233.
        EXPECT_EQ(d->currentColor(), QColor(0x33, 0x22, 0x11));
        d->setCurrentColor(QColor(10, 20, 30));
        d->accept();
    });
    QTest::mouseClick(form.findChild<QPushButton*>("btnBgColor"), Qt::LeftButton);
    EXPECT_EQ(m_item.backgroundColor, 0x001E140A);
    EXPECT_EQ(panel->palette().color(QPalette::Window), QColor(10, 20, 30));

    answerModal<QColorDialog>([](QColorDialog* d) {
        d->setCurrentColor(QColor(255, 0, 0));
        d->accept();
    });
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(m_item.backgroundColor, 0x000000FF);

    // Cancel keeps what was chosen while the editor was open.
    QTest::mouseClick(form.findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
    EXPECT_EQ(m_item.backgroundColor, 0x000000FF);
}

// Rejecting the font dialog must leave the caption bytes unchanged, even after the text colour was
// altered inside it. On accept, bold maps to weight 700, and the three style flags are stored as
// 1. The pixel size is stored as a negative height. pitchAndFamily is carried over from the old
// record, and the author is left untouched.
TEST_F(EditCommentTest, FontDialogWritesTheRecordAndTextColour)
{
    setBlock(styledCaption());
    TEditCommentForm form(m_item, nullptr);

    answerModal<TCaptionFontDlg>([](TCaptionFontDlg* d) {
        EXPECT_EQ(d->textColor(), 0x000000FFu);
        d->setTextColor(0x0000FF00);
        d->reject();
    });
    QTest::mouseClick(form.findChild<QPushButton*>("btnFont"), Qt::LeftButton);
    EXPECT_EQ(m_item.captionBlock, styledCaption().toBytes());

    QString family;
    answerModal<TCaptionFontDlg>([&family](TCaptionFontDlg* d) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(40);
        font.setBold(true);
        font.setItalic(true);
        font.setUnderline(true);
        font.setStrikeOut(true);
        d->setCaptionFont(font);
        d->setTextColor(0x00123456);
        // The family is read back from the dialog because the system may resolve "DejaVu Sans" to
        // another installed family, and the stored face must match whatever the dialog chose.
        family = d->captionFont().family();
        d->accept();
    });
    QTest::mouseClick(form.findChild<QPushButton*>("btnFont"), Qt::LeftButton);
    const Caption caption = block();
    EXPECT_LT(caption.font.height, 0);
    EXPECT_EQ(caption.font.weight, 700);
    EXPECT_EQ(caption.font.italic, 1);
    EXPECT_EQ(caption.font.underline, 1);
    EXPECT_EQ(caption.font.strikeOut, 1);
    EXPECT_EQ(QString::fromStdString(caption.font.face()), family);
    EXPECT_EQ(caption.font.pitchAndFamily, styledCaption().font.pitchAndFamily);
    EXPECT_EQ(caption.textColor, 0x00123456u);
    EXPECT_EQ(caption.authorText(), "Ann");
}

// Escape pressed inside the embedded QFontDialog's line edit must reject and hide the outer
// TCaptionFontDlg, not just the inner chooser.
TEST_F(EditCommentTest, EscapeInTheFontChooserClosesTheWholeDialog)
{
    TCaptionFontDlg dialog(styledCaption().font, 0x000000FF, nullptr);
    dialog.show();
    auto* chooser = dialog.findChild<QFontDialog*>("fontChooser");
    ASSERT_NE(chooser, nullptr);
    QWidget* field = chooser->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// The style the chooser shows (its line edits: family, style, size).
QString shownStyle(TCaptionFontDlg* dialog)
{
    // Returns an empty string when the chooser has fewer than two line edits, so a changed layout
    // fails the comparison instead of crashing.
    const QList<QLineEdit*> edits = dialog->findChild<QFontDialog*>("fontChooser")->findChildren<QLineEdit*>();
    return edits.size() >= 2 ? edits[1]->text() : QString();
}

// The chooser must open on the style that matches the record's weight and italic flag. Weight 0
// shows as "Book", and italic DejaVu Sans shows as "Oblique". Pressing OK without any change must
// keep every byte of the record, including height -23.
TEST_F(EditCommentTest, FontDialogOpensOnTheCaptionsStyleAndOkKeepsItsBytes)
{
    struct Case {
        const char* face;
        int weight;
        std::uint8_t italic;
        const char* style;
    };
    const Case cases[] = {
        {"DejaVu Sans", 400, 0, "Book"},
        {"DejaVu Serif", 400, 0, "Book"},
        {"DejaVu Sans Mono", 400, 0, "Book"},
        {"DejaVu Sans", 0, 0, "Book"},
        {"DejaVu Sans", 400, 1, "Oblique"},
        {"DejaVu Serif", 700, 1, "Bold Italic"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.weight) + " " + std::to_string(c.italic));
        Caption start = styledCaption();
        start.font.setFace(c.face);
        start.font.weight = c.weight;
        start.font.italic = c.italic;
        start.font.height = -23;
        setBlock(start);
        TEditCommentForm form(m_item, nullptr);
        const auto opened = m_item.captionBlock;
        QString style;
        answerModal<TCaptionFontDlg>([&style](TCaptionFontDlg* d) {
            style = shownStyle(d);
            QTest::mouseClick(d->findChild<QPushButton*>("btnOK"), Qt::LeftButton);
        });
        QTest::mouseClick(form.findChild<QPushButton*>("btnFont"), Qt::LeftButton);
        EXPECT_EQ(style, c.style);
        EXPECT_EQ(m_item.captionBlock, opened);
    }
}

// Picking another family must keep the regular style ("Book") rather than jump to another one. The
// stored record then has the new face with weight 400 and no italic.
TEST_F(EditCommentTest, AnotherFamilyKeepsTheChosenStyle)
{
    Caption start = styledCaption();
    start.font.setFace("DejaVu Sans");
    start.font.weight = 400;
    start.font.italic = 0;
    setBlock(start);
    TEditCommentForm form(m_item, nullptr);
    answerModal<TCaptionFontDlg>([](TCaptionFontDlg* d) {
        auto* chooser = d->findChild<QFontDialog*>("fontChooser");
        QFont serif(QStringLiteral("DejaVu Serif"));
        serif.setPointSize(20);
        chooser->setCurrentFont(serif);  // as a pick in the family list does
        QCoreApplication::processEvents();
        EXPECT_EQ(shownStyle(d), "Book");
        QTest::mouseClick(d->findChild<QPushButton*>("btnOK"), Qt::LeftButton);
    });
    QTest::mouseClick(form.findChild<QPushButton*>("btnFont"), Qt::LeftButton);
    const Caption changed = block();
    EXPECT_EQ(changed.font.face(), "DejaVu Serif");
    EXPECT_EQ(changed.font.italic, 0);
    EXPECT_EQ(changed.font.weight, 400);
}

// Return in each of the chooser's list views, and in its size field, must accept the outer dialog.
// chosenRecord must then return the original record unchanged.
TEST_F(EditCommentTest, EnterInTheFontDialogIsItsOk)
{
    Caption start = styledCaption();
    start.font.setFace("DejaVu Sans");
    start.font.height = -32;  // 24 points, a size of the chooser's list
    setBlock(start);
    TCaptionFontDlg dialog(start.font, 0x000000FF, nullptr);
    dialog.show();
    auto* chooser = dialog.findChild<QFontDialog*>("fontChooser");
    QList<QWidget*> fields;
    for (QListView* list : chooser->findChildren<QListView*>())
        fields.push_back(list);
    // value(2) yields nullptr when the size field is missing, and the assertion in the loop
    // catches that.
    fields.push_back(chooser->findChildren<QLineEdit*>().value(2));  // the size
    for (QWidget* list : fields) {
        ASSERT_NE(list, nullptr);
        dialog.show();
        chooser->show();
        // The result is reset before each press, so Accepted proves that this key press accepted
        // the dialog, not an earlier one.
        dialog.setResult(QDialog::Rejected);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Return);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.chosenRecord(start.font), start.font);
    }
}

// The check covers both a face the system cannot resolve and the default Arial style. A size-only
// change must make the height more negative, meaning larger, while leaving the stored face name
// bytes exactly as they were, even though the dialog shows some substitute family.
TEST_F(EditCommentTest, ASizeOnlyChangeKeepsTheFaceNameByteForByte)
{
    // A face this system lacks, and the editor's default style ("Arial").
    Caption missing = styledCaption();
    missing.font.setFace("Orvane Caption Face");
    for (const Caption& start : {missing, Caption()}) {
        setBlock(start);
        TEditCommentForm form(m_item, nullptr);
        const Caption opened = block();
        answerModal<TCaptionFontDlg>([](TCaptionFontDlg* d) {
            QFont font = d->captionFont();
            font.setPointSize(30);
            d->setCaptionFont(font);
            d->accept();
        });
        QTest::mouseClick(form.findChild<QPushButton*>("btnFont"), Qt::LeftButton);
        const Caption changed = block();
        EXPECT_LT(changed.font.height, opened.font.height);
        EXPECT_EQ(changed.font.faceName, opened.font.faceName) << changed.font.face();
    }
}

// Opening the preview stores the comment (as CRLF) and the position in the block, but not the
// author. Inside the preview, Return, letter keys, Space and mouse clicks must leave it open, and
// only Escape closes it.
TEST_F(EditCommentTest, PreviewStoresCommentAndPositionButNotAuthorAndClosesOnEscapeOnly)
{
    TEditCommentForm form(m_item, nullptr);
    form.findChild<QLineEdit*>("Author")->setText("Someone");
    form.findChild<QPlainTextEdit*>("memoComment")->setPlainText("Look\nhere");
    form.findChild<QRadioButton*>("rbRightTop")->setChecked(true);

    bool stayedOpen = false;
    bool opened = false;
    answerModal<TPreviewForm>([&](TPreviewForm* p) {
        opened = true;
        EXPECT_EQ(p->windowTitle(), "PreviewForm");
        QTest::keyClick(p, Qt::Key_Return);
        QTest::keyClick(p, Qt::Key_A);
        QTest::keyClick(p, Qt::Key_Space);
        QTest::mouseClick(p, Qt::LeftButton, {}, QPoint(10, 10));
        stayedOpen = p->isVisible();
        QTest::keyClick(p, Qt::Key_Escape);
    });
    QTest::mouseClick(form.findChild<QPushButton*>("btnPreView"), Qt::LeftButton);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(stayedOpen);
    const Caption caption = block();
    EXPECT_EQ(caption.commentText(), "Look\r\nhere");
    EXPECT_EQ(caption.position, 3);
    EXPECT_EQ(caption.authorText(), "");
}

// Render draws an 800x600 frame. With ShowPictureType 1 the picture fills the frame, so even the
// corners are green. With 0 the picture is centred on black, so a corner is black and the centre
// is green. A large white "WWWW" must put white pixels inside captionRect only when ShowComment is
// set.
TEST_F(EditCommentTest, PreviewDrawsAsTheShowOnBlack)
{
    Caption caption;
    caption.applyDefaultStyle();
    caption.setComment("WWWW");
    caption.font.height = -40;
    setBlock(caption);
    const QRgb green = qRgb(0, 160, 0);

    struct Case {
        int showPictureType;
        bool showComment;
    };
    for (const Case c : {Case{1, false}, Case{1, true}, Case{0, true}}) {
        SCOPED_TRACE(testing::Message() << c.showPictureType << " " << c.showComment);
        Settings.ShowPictureType = c.showPictureType;
        Settings.ShowComment = c.showComment;
        TPreviewForm preview(m_item, nullptr);
        preview.Render({800, 600});
        const QImage& image = preview.BackImage();
        ASSERT_EQ(image.size(), QSize(800, 600));
        if (c.showPictureType == 1) {
            EXPECT_EQ(image.pixel(0, 0), green);
            EXPECT_EQ(image.pixel(799, 599), green);
        } else {
            EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0)); // black, never the picture's colour
            EXPECT_EQ(image.pixel(400, 300), green);
        }
        // The white pixels are counted only within the rectangle where the caption is drawn for
        // this frame size, so the picture's green never counts.
        const QRect onFrame = captionRect(caption, 800, 600);
        int count = 0;
        for (int y = onFrame.top(); y <= onFrame.bottom(); ++y)
            for (int x = onFrame.left(); x <= onFrame.right(); ++x)
                count += image.pixel(x, y) == qRgb(255, 255, 255);
        if (c.showComment)
            EXPECT_GT(count, 0);
        else
            EXPECT_EQ(count, 0);
    }
    EXPECT_TRUE(m_messages.empty());
}
