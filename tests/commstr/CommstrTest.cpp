#include <gtest/gtest.h>

#include <cstring>

#include <QFont>
#include <QFontDatabase>
#include <QStringDecoder>

#include "Commstr.h"

using pictura::CommStr;
using pictura::CommStrId;
using pictura::CommStrUtf8;

namespace {

// The expected texts written with escapes, so that a change of the source
// files' encoding cannot make the table and the test agree on a wrong text.
struct Spot {
    CommStrId id;
    const char16_t* text;
};

constexpr Spot kSpots[] = {
    {CommStrId::Ok, u"\u786e\u5b9a"},
    {CommStrId::Cancel, u"\u53d6\u6d88"},
    {CommStrId::AlbumTitle, u"Orvane\u7535\u5b50\u5f71\u96c6"},
    {CommStrId::PassProtected, u"-- \u8fd9\u4e2a\u5f71\u96c6\u6587\u4ef6\u6709\u5bc6\u7801\u4fdd\u62a4 --"},
    {CommStrId::PassInvalid, u" Invaild password, please input again "},
    {CommStrId::OverwriteQuestion, u"\u5df2\u7ecf\u5b58\u5728\uff0c\u8981\u8986\u76d6\u5417\uff1f"},
    {CommStrId::AboutProduct,
     u"Orvane\u7535\u5b50\u5f71\u96c6\u81ea\u6267\u884c\u6587\u4ef6\uff0c\u7248\u672c 2.60"},
    {CommStrId::ExifCaptionSuffix, u"\u7684Exif\u4fe1\u606f"},
    {CommStrId::DelayMax, u"30\u79d2"},
    {CommStrId::SaverOptionsCaption, u"Orvane\u7535\u5b50\u5f71\u96c6\u5c4f\u5e55\u4fdd\u62a4"},
};

} // namespace

TEST(CommstrTest, EveryTextIsPresentAndValidUtf8)
{
    for (int i = 0; i < static_cast<int>(CommStrId::Count); ++i) {
        SCOPED_TRACE(i);
        const char* bytes = CommStrUtf8(static_cast<CommStrId>(i));
        ASSERT_NE(bytes, nullptr);
        ASSERT_GT(std::strlen(bytes), 0u);
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString text = decoder(QByteArray(bytes));
        EXPECT_FALSE(decoder.hasError());
        EXPECT_EQ(text.toUtf8(), QByteArray(bytes));
        EXPECT_FALSE(text.contains(QChar::ReplacementCharacter));
    }
    EXPECT_STREQ(CommStrUtf8(CommStrId::Count), "");
}

TEST(CommstrTest, TextsAreExact)
{
    for (const Spot& spot : kSpots) {
        SCOPED_TRACE(static_cast<int>(spot.id));
        EXPECT_EQ(CommStr(spot.id), QString::fromUtf16(spot.text));
    }
}

TEST(CommstrTest, FontAsksForTheDesignedFaceFirstAndFindsAChineseFace)
{
    const QFont font = pictura::StubFont();
    ASSERT_FALSE(font.families().isEmpty());
    EXPECT_EQ(font.families().first(), QString::fromUtf16(u"\u5b8b\u4f53_GB2312"));
    EXPECT_EQ(font.pixelSize(), 12);

    // At least one of the faces asked for covers Chinese on this machine.
    const QStringList chinese = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    bool found = false;
    for (const QString& family : pictura::StubFontFamilies())
        found = found || chinese.contains(family);
    EXPECT_TRUE(found) << "no Chinese face installed (scripts/setup installs fonts-wqy-microhei)";
}
