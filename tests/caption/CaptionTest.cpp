// SPDX-License-Identifier: GPL-3.0-or-later
#include "Caption.h"
#include "Captiondraw.h"
#include "Captiontext.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "Albumdb.h"
#include "Error.h"

using namespace pictura;

namespace {

std::uint32_t u32At(const CaptionBlock& b, std::size_t at)
{
    // Reads four bytes low byte first. The top byte is cast before its shift because a byte
    // promotes to int, and shifting 128 or more left by 24 would pass int's range.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

Caption styledBlock(std::string_view comment, int position, std::uint32_t color = kDefaultCaptionColor)
{
    // The default style comes first, so the position and colour set after it override it while the
    // font stays the default one.
    Caption block;
    block.applyDefaultStyle();
    block.setComment(comment);
    block.position = position;
    block.textColor = color;
    return block;
}

// Bounding box of the pixels that differ from the background colour.
QRect inkBox(const QImage& image, QRgb background)
{
    // The box starts empty and inverted; right stays -1 when no pixel differs, which returns a
    // null QRect. Rows are read as QRgb, so the image must have 32 bits per pixel, as drawOn's
    // images do.
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] != background) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

std::string repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

QImage drawOn(const Caption& block, int W, int H, QRgb background = qRgb(0, 0, 0))
{
    QImage image(W, H, QImage::Format_RGB32);
    image.fill(background);
    QPainter painter(&image);
    DrawCaption(painter, block, W, H);
    painter.end();
    return image;
}

} // namespace

TEST(Caption, WritesEveryFieldAtItsOffset)
{
    // Layout traced by the checks: author at 0–19, comment at 20–531, position at 532, the font
    // record from 536 (five 32-bit values, eight single bytes from 556, face at 564–595) and the
    // colour at 596–599.
    Caption block = styledBlock("Hi\r\nthere", 3, 0x00336699);
    block.setAuthor("Ann");
    const auto bytes = block.toBytes();

    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[0]), 4), std::string("Ann\0", 4));
    // Starts at 3: "Ann" fills bytes 0–2, and byte 3 is its terminator.
    for (std::size_t i = 3; i < 20; ++i)
        EXPECT_EQ(bytes[i], 0) << "author byte " << i;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[20]), 10), std::string("Hi\r\nthere\0", 10));
    // The nine bytes of "Hi\r\nthere" sit at 20–28, so the zeros start at 29.
    for (std::size_t i = 29; i < 532; ++i)
        ASSERT_EQ(bytes[i], 0) << "comment byte " << i;
    EXPECT_EQ(u32At(bytes, 532), 3u);                  // position
    EXPECT_EQ(u32At(bytes, 536), 0xFFFFFFEDu);         // height -19
    EXPECT_EQ(u32At(bytes, 540), 0u);                  // width
    EXPECT_EQ(u32At(bytes, 544), 0u);                  // escapement
    EXPECT_EQ(u32At(bytes, 548), 0u);                  // orientation
    EXPECT_EQ(u32At(bytes, 552), 400u);                // weight
    const std::uint8_t flags[8] = {0, 0, 0, 0, 3, 2, 1, 0x22};
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ(bytes[556 + i], flags[i]) << "font byte " << 20 + i;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[564]), 6), std::string("Arial\0", 6));
    for (std::size_t i = 570; i < 596; ++i)
        EXPECT_EQ(bytes[i], 0) << "face byte " << i;
    // 0x00336699 is written low byte first: 99, 66, 33, 00.
    EXPECT_EQ(bytes[596], 0x99);
    EXPECT_EQ(bytes[597], 0x66);
    EXPECT_EQ(bytes[598], 0x33);
    EXPECT_EQ(bytes[599], 0x00);
}

TEST(Caption, RoundTripKeepsEveryByte)
{
    // No zero bytes anywhere: unterminated text fields and odd values must
    // survive reading and writing unchanged.
    CaptionBlock bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(1 + i * 7 % 251);
    const Caption block = Caption::fromBytes(bytes);
    EXPECT_EQ(block.toBytes(), bytes);
    EXPECT_EQ(Caption::fromBytes(block.toBytes()), block);

    // A full author field ends at its 20 bytes; the comment is not read into it.
    EXPECT_EQ(block.authorText().size(), 20u);
    // With no terminator the comment text is its whole 512-byte field and the face its whole 32
    // bytes.
    EXPECT_EQ(block.commentText().size(), 512u);
    EXPECT_EQ(block.font.face().size(), 32u);
}

TEST(Caption, ReadsTheCatalogueBlockDirectly)
{
    // The catalogue keeps the block as raw bytes under the same name.
    static_assert(std::is_same_v<pictura::CaptionBlock, std::array<std::uint8_t, kCaptionBlockSize>>);
    PictureRecord record;
    record.caption[20] = 'H';
    record.caption[21] = 'i';
    // A position value of 1 reads as LeftBottom.
    record.caption[532] = 1;
    const Caption caption = Caption::fromBytes(record.caption);
    EXPECT_EQ(caption.commentText(), "Hi");
    EXPECT_EQ(caption.corner(), CaptionPosition::LeftBottom);
    EXPECT_EQ(caption.toBytes(), record.caption);

    record.caption = styledBlock("Drawn from raw bytes", 2).toBytes();
    QImage fromRaw(300, 100, QImage::Format_RGB32);
    fromRaw.fill(0);
    QPainter painter(&fromRaw);
    // Draws through the overload that takes raw bytes; the result must equal the image drawn from
    // the parsed Caption.
    DrawCaption(painter, record.caption, 300, 100);
    painter.end();
    EXPECT_TRUE(fromRaw == drawOn(styledBlock("Drawn from raw bytes", 2), 300, 100));
}

TEST(Caption, RejectsBuffersOfTheWrongLength)
{
    // One byte short of the 600-byte block throws; exactly 600 bytes parse, with the position read
    // from offset 532.
    std::vector<std::uint8_t> shortBuffer(599);
    EXPECT_THROW(Caption::fromBuffer(shortBuffer), Error);
    std::vector<std::uint8_t> exact(600);
    exact[532] = 2;
    EXPECT_EQ(Caption::fromBuffer(exact).position, 2);
}

TEST(Caption, AllZeroBlockIsUnstyledAndEmpty)
{
    const Caption block = Caption::fromBytes(CaptionBlock{});
    EXPECT_FALSE(block.isStyled());
    EXPECT_EQ(block.authorText(), "");
    EXPECT_EQ(block.commentText(), "");
    // Position 0 is the right-bottom corner, as in the drawing test's first case.
    EXPECT_EQ(block.corner(), CaptionPosition::RightBottom);
    EXPECT_TRUE(drawOn(block, 200, 100) == drawOn(Caption{}, 200, 100));

    Caption styled = block;
    styled.applyDefaultStyle();
    EXPECT_TRUE(styled.isStyled());
    EXPECT_EQ(styled.font, defaultCaptionFont());
    EXPECT_EQ(styled.textColor, 0x00FFFFFFu);
    EXPECT_EQ(styled.font.face(), "Arial");
}

TEST(Caption, TextFieldsAreCutAtCharacterBoundaries)
{
    struct Case {
        const char* name;
        std::string author;
        std::string stored;
    };
    const std::string twentyAscii = "ABCDEFGHIJKLMNOPQRST";
    const std::string eAcute = "\xC3\xA9";       // 2 bytes
    const std::string hanzi = "\xE5\xBD\xB1";    // 3 bytes
    // The author field keeps at most 19 bytes plus a terminator: ten 2-byte characters (20 bytes)
    // keep nine (18 bytes), seven 3-byte ones (21 bytes) keep six (18 bytes).
    const Case cases[] = {
        {"short text is kept", "Ann", "Ann"},
        {"twenty characters keep nineteen", twentyAscii, twentyAscii.substr(0, 19)},
        {"two-byte characters never split", repeat(eAcute, 10), repeat(eAcute, 9)},
        {"three-byte characters never split", repeat(hanzi, 7), repeat(hanzi, 6)},
        {"text after a zero byte is dropped", std::string("Ab\0cd", 5), "Ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Caption block;
        // Filling with 'Z' first proves that setAuthor zeroes every byte after the stored text,
        // not only one terminator.
        block.author.fill('Z');
        block.setAuthor(c.author);
        EXPECT_EQ(block.authorText(), c.stored);
        for (std::size_t i = c.stored.size(); i < kAuthorFieldSize; ++i)
            EXPECT_EQ(block.author[i], '\0');
    }

    Caption block;
    block.setComment(repeat(hanzi, 200));
    EXPECT_EQ(block.commentText().size(), 510u); // 170 whole characters fit in 511 bytes
    // The field's last byte stays a terminator.
    EXPECT_EQ(block.comment[511], '\0');
}

TEST(Caption, StoredTextIsShownWithLineFeeds)
{
    struct Case {
        const char* name;
        std::string stored;
        QString shown;
    };
    // Only a CR LF pair becomes LF, as the lone LF and CR of the second case show; the third case
    // also checks that the bytes are read as UTF-8.
    const Case cases[] = {
        {"carriage return and line feed", "first\r\nsecond\r\n", QStringLiteral("first\nsecond\n")},
        {"a lone line feed or carriage return stays", "a\nb\rc", QStringLiteral("a\nb\rc")},
        {"UTF-8", "\xE8\x8A\xB1\r\n\xC3\xA9", QStringLiteral("\u82B1\n\u00E9")},
        {"text after a zero byte is dropped", std::string("ab\0\r\ncd", 7), QStringLiteral("ab")},
        {"empty", "", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shownText(c.stored), c.shown);
    }
}

// The command line stores UTF-8 texts by the rules by which the comment editor
// stores what it holds: the same bytes for the same text.
TEST(Caption, TextsAreStoredAsTheEditorStoresThem)
{
    const std::string emoji = "\xF0\x9F\x93\xB7";   // U+1F4F7, two UTF-16 units
    struct Case {
        const char* name;
        std::string text;
        std::string comment;   // storedCommentText
        std::string author;    // storedAuthorText
    };
    // The comment takes at most 500 UTF-16 units and stores every line break as CR LF; the author
    // takes 19 units and keeps breaks as given. In "a line break counts two", 499 + 2 = 501 passes
    // 500, so the cut stops there and drops the "y" too; 18 x plus a two-unit character makes 20,
    // past the author's 19.
    const Case cases[] = {
        {"plain", "Harbour", "Harbour", "Harbour"},
        {"line breaks of every kind", "a\r\nb\rc\nd", "a\r\nb\r\nc\r\nd", "a\r\nb\rc\nd"},
        {"cut at the limits", std::string(600, 'x'), std::string(500, 'x'), std::string(19, 'x')},
        {"a line break counts two", std::string(499, 'x') + "\ny", std::string(499, 'x'), std::string(19, 'x')},
        {"a wide character is never cut in half", std::string(18, 'x') + emoji, std::string(18, 'x') + emoji,
         std::string(18, 'x')},
        {"bytes that are not UTF-8", "a\xFF\xC3" "b", "a\xEF\xBF\xBD\xEF\xBF\xBD" "b", "a\xEF\xBF\xBD\xEF\xBF\xBD" "b"},
        {"empty", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(storedCommentText(c.text), c.comment);
        EXPECT_EQ(storedAuthorText(c.text), c.author);
        // The editor's own limit keeps the same characters.
        QString limited = limitCommentText(QString::fromUtf8(c.text));
        // The editor holds LF line breaks, so they are widened to CR LF before the comparison with
        // the stored bytes.
        limited.replace(QLatin1String("\n"), QLatin1String("\r\n"));
        EXPECT_EQ(limited.toStdString(), c.comment);
    }
    // 499 units used: a wide character no longer fits in the comment.
    EXPECT_EQ(storedCommentText(std::string(499, 'x') + emoji), std::string(499, 'x'));
}

TEST(CaptionFont, FollowsTheFontRecord)
{
    LogFont record = defaultCaptionFont();
    // The record's height of -19 becomes a pixel size of 19.
    QFont font = captionFont(record);
    EXPECT_EQ(font.pixelSize(), 19);
    EXPECT_EQ(font.weight(), QFont::Normal);
    EXPECT_FALSE(font.italic());
    EXPECT_EQ(font.family(), "Arial");

    record.height = -40;
    // Weight 700 maps to QFont::Bold, and non-zero italic, underline and strike-out bytes switch
    // those styles on.
    record.weight = 700;
    record.italic = 1;
    record.underline = 1;
    record.strikeOut = 1;
    record.setFace("DejaVu Serif");
    font = captionFont(record);
    EXPECT_EQ(font.pixelSize(), 40);
    EXPECT_EQ(font.weight(), QFont::Bold);
    EXPECT_TRUE(font.italic());
    EXPECT_TRUE(font.underline());
    EXPECT_TRUE(font.strikeOut());
    EXPECT_EQ(font.family(), "DejaVu Serif");

    // Heights from outside files stay within reason.
    record.height = std::numeric_limits<std::int32_t>::min();
    EXPECT_LE(captionFont(record).pixelSize(), 1000);
    record.height = 0;
    EXPECT_EQ(captionFont(record).pixelSize(), 19);
}

TEST(DrawCaption, PlacesTheCommentInItsCorner)
{
    const int W = 800, H = 600;
    struct Case {
        const char* name;
        int position;
        bool left;
        bool top;
    };
    const Case cases[] = {
        {"0 right-bottom", 0, false, false},
        {"1 left-bottom", 1, true, false},
        {"2 left-top", 2, true, true},
        {"3 right-top", 3, false, true},
        {"other values draw as right-bottom", 7, false, false},
        {"negative values draw as right-bottom", -1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Caption block = styledBlock("First line\r\nA second, longer line\r\nThird", c.position);
        // captionRect is the rectangle the drawing must stay in, widened by two pixels on each
        // side for the ink.
        const QRect rect = captionRect(block, W, H);
        const QRect ink = inkBox(drawOn(block, W, H), qRgb(0, 0, 0));
        ASSERT_FALSE(ink.isNull());
        // Antialiasing and side bearings may spill a pixel past the measured box.
        EXPECT_TRUE(rect.adjusted(-2, 0, 2, 0).contains(ink)) << "ink outside the caption's rectangle";
        EXPECT_LT(rect.width(), W / 2);
        // Three lines high.
        EXPECT_EQ(rect.height(), captionRect(styledBlock("x\r\ny\r\nz", 0), W, H).height());
        if (c.left) {
            EXPECT_EQ(rect.left(), 0);
            EXPECT_LE(ink.left(), 3);
        } else {
            // Right-hand corners keep 10 pixels from the window's edge, and the ink must end
            // within 5 pixels of the rectangle's right side.
            EXPECT_EQ(rect.right(), W - 10 - 1); // right side at x = 790, exclusive
            EXPECT_GE(ink.right(), W - 10 - 5);
            EXPECT_LE(ink.right(), W - 11);
        }
        if (c.top) {
            EXPECT_EQ(rect.top(), 0);
            EXPECT_LE(ink.top(), 8);
        } else {
            // Bottom corners reach the window's last row; the ink must come within 12 pixels of
            // it.
            EXPECT_EQ(rect.bottom(), H - 1); // bottom at y = 600, exclusive
            EXPECT_GE(ink.bottom(), H - 12);
        }
    }
}

TEST(DrawCaption, BreaksLongLinesAtHalfTheWidth)
{
    const int W = 800, H = 600;
    const Caption oneLine = styledBlock("word", 2);
    const int lineHeight = captionRect(oneLine, W, H).height();

    std::string many;
    // Forty "word " repetitions make 200 characters, which must wrap into at least three lines no
    // wider than W / 2 = 400 and at most 60 pixels narrower.
    for (int i = 0; i < 40; ++i)
        many += "word ";
    const Caption wrapped = styledBlock(many, 2);
    const QRect rect = captionRect(wrapped, W, H);
    EXPECT_LE(rect.width(), W / 2);
    EXPECT_GT(rect.width(), W / 2 - 60);
    EXPECT_GE(rect.height(), 3 * lineHeight);
    const QRect ink = inkBox(drawOn(wrapped, W, H), qRgb(0, 0, 0));
    EXPECT_TRUE(rect.adjusted(-2, 0, 2, 0).contains(ink));

    // A single word wider than half the width stays whole on one line.
    const Caption longWord = styledBlock(std::string(80, 'M'), 2);
    const QRect wide = captionRect(longWord, W, H);
    EXPECT_GT(wide.width(), W / 2);
    EXPECT_EQ(wide.height(), lineHeight);
    EXPECT_GT(inkBox(drawOn(longWord, W, H), qRgb(0, 0, 0)).right(), W / 2);
}

TEST(DrawCaption, DrawsAmpersandAsItself)
{
    const int W = 400, H = 200;
    // The & is not a mnemonic marker: alone it draws ink, in "A&B" it adds its own width, and
    // "A&&B" measures as exactly those four characters.
    const QRect amp = inkBox(drawOn(styledBlock("&", 2), W, H), qRgb(0, 0, 0));
    EXPECT_GT(amp.width(), 4) << "a lone '&' must be drawn";
    const QRect withAmp = inkBox(drawOn(styledBlock("A&B", 2), W, H), qRgb(0, 0, 0));
    const QRect without = inkBox(drawOn(styledBlock("AB", 2), W, H), qRgb(0, 0, 0));
    EXPECT_GE(withAmp.width(), without.width() + amp.width());
    EXPECT_EQ(captionRect(styledBlock("A&&B", 2), W, H).width(),
              QFontMetrics(captionFont(defaultCaptionFont())).horizontalAdvance("A&&B"));
}

TEST(DrawCaption, EmptyCommentDrawsNothing)
{
    // An author alone draws nothing: with an empty comment the image stays unchanged and the
    // rectangle is null.
    Caption block = styledBlock("", 0);
    block.setAuthor("Someone");
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(qRgb(10, 20, 30));
    const QImage before = image;
    QPainter painter(&image);
    DrawCaption(painter, block, 320, 240);
    painter.end();
    EXPECT_TRUE(image == before);
    EXPECT_TRUE(captionRect(block, 320, 240).isNull());
}

TEST(DrawCaption, UsesTheTextColourOverATransparentBackground)
{
    const int W = 400, H = 200;
    const QRgb blue = qRgb(0, 0, 255);
    const Caption block = styledBlock("Red text", 2, 0x000000FF); // 0x00BBGGRR: pure red
    const QImage image = drawOn(block, W, H, blue);
    const QRect rect = captionRect(block, W, H);
    int red = 0, untouched = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            red += p == qRgb(255, 0, 0);
            untouched += p == blue;
        }
    // At least 20 pure-red pixels show the text colour; more than half of the rectangle still blue
    // shows that no box is filled behind the text.
    EXPECT_GT(red, 20);
    EXPECT_GT(untouched, rect.width() * rect.height() / 2) << "the background behind the text was painted";
}
