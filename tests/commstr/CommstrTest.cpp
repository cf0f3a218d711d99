// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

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

// TextsAreExact installs no language itself, so these texts are checked against whatever language
// is installed when it runs.
constexpr Spot kSpots[] = {
    {CommStrId::Ok, u"\u786e\u5b9a"},
    {CommStrId::Cancel, u"\u53d6\u6d88"},
    {CommStrId::AlbumTitle, u"Pictura\u7535\u5b50\u5f71\u96c6"},
    {CommStrId::PassProtected, u"-- \u8fd9\u4e2a\u5f71\u96c6\u6587\u4ef6\u6709\u5bc6\u7801\u4fdd\u62a4 --"},
    {CommStrId::PassInvalid, u" Invaild password, please input again "},
    {CommStrId::OverwriteQuestion, u"\u5df2\u7ecf\u5b58\u5728\uff0c\u8981\u8986\u76d6\u5417\uff1f"},
    {CommStrId::AboutProduct,
     u"Pictura\u7535\u5b50\u5f71\u96c6\u81ea\u6267\u884c\u6587\u4ef6\uff0c\u7248\u672c 2.60"},
    {CommStrId::ExifCaptionSuffix, u"\u7684Exif\u4fe1\u606f"},
    {CommStrId::DelayMax, u"30\u79d2"},
    {CommStrId::SaverOptionsCaption, u"Pictura\u7535\u5b50\u5f71\u96c6\u5c4f\u5e55\u4fdd\u62a4"},
};

} // namespace

TEST(CommstrTest, EveryTextIsPresentInBothLanguages)
{
    // For each language every id from 0 up to Count must give non-empty UTF-8 that decodes without
    // error and without a replacement character.
    for (const pictura::StubLanguage language : {pictura::StubLanguage::English, pictura::StubLanguage::Chinese}) {
        pictura::InstallStubTexts(language);
        for (int i = 0; i < static_cast<int>(CommStrId::Count); ++i) {
            SCOPED_TRACE(i);
            const std::string bytes = CommStrUtf8(static_cast<CommStrId>(i));
            ASSERT_FALSE(bytes.empty());
            // A fresh decoder per text keeps an error state from one text from carrying into the
            // next.
            QStringDecoder decoder(QStringDecoder::Utf8);
            const QString text = decoder(QByteArray::fromStdString(bytes));
            EXPECT_FALSE(decoder.hasError());
            EXPECT_FALSE(text.contains(QChar::ReplacementCharacter));
        }
        // Count is past the last text and gives an empty string rather than any table entry.
        EXPECT_EQ(CommStrUtf8(CommStrId::Count), "");
    }
}

TEST(CommstrTest, ChineseUnderAChineseOrThePlainLocaleEnglishUnderAnyOther)
{
    using pictura::StubLanguage;
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        StubLanguage expected;
    };
    // LC_ALL wins over LC_MESSAGES, which wins over LANG, and an empty value counts as unset.
    // Nothing set, C, POSIX, C.UTF-8 and any zh locale give Chinese; any other locale gives
    // English.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, StubLanguage::Chinese},
        {nullptr, nullptr, "C", StubLanguage::Chinese},
        {"POSIX", nullptr, "en_GB.UTF-8", StubLanguage::Chinese},
        {nullptr, nullptr, "C.UTF-8", StubLanguage::Chinese},
        {nullptr, nullptr, "zh_CN.UTF-8", StubLanguage::Chinese},
        {nullptr, "zh_TW.UTF-8", "en_US.UTF-8", StubLanguage::Chinese},
        {nullptr, nullptr, "en_US.UTF-8", StubLanguage::English},
        {"de_DE.UTF-8", "zh_CN.UTF-8", nullptr, StubLanguage::English},
        {"", "", "fr_FR.UTF-8", StubLanguage::English},
    };
    for (const Case& c : cases) {
        // Unset variables print as "-", so the trace shows which of the three were null.
        SCOPED_TRACE(std::string(c.lcAll ? c.lcAll : "-") + " " + (c.lcMessages ? c.lcMessages : "-") + " "
                     + (c.lang ? c.lang : "-"));
        EXPECT_EQ(pictura::StubLanguageFor(c.lcAll, c.lcMessages, c.lang), c.expected);
    }
}

TEST(CommstrTest, EnglishTextsAreTheFormsDesignedCaptions)
{
    pictura::InstallStubTexts(pictura::StubLanguage::English);
    EXPECT_EQ(CommStr(CommStrId::ScaleActualSize), "Original size");
    EXPECT_EQ(CommStr(CommStrId::DelayMax), "30 Sec");
    EXPECT_EQ(CommStr(CommStrId::Ok), "OK");
    // Two texts of one English wording keep their own Chinese ones.
    EXPECT_EQ(CommStr(CommStrId::HintOption), CommStr(CommStrId::OptionsCaption));
    pictura::InstallStubTexts(pictura::StubLanguage::Chinese);
    EXPECT_NE(CommStr(CommStrId::HintOption), CommStr(CommStrId::OptionsCaption));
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
    // The first family asked for is the escaped face name, at a 12-pixel size.
    EXPECT_EQ(font.families().first(), QString::fromUtf16(u"\u5b8b\u4f53_GB2312"));
    EXPECT_EQ(font.pixelSize(), 12);

    // At least one of the faces asked for covers Chinese on this machine.
    const QStringList chinese = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    bool found = false;
    // Passes if any family in StubFontFamilies is one the font database lists for Simplified
    // Chinese. Once found is true it stays true.
    for (const QString& family : pictura::StubFontFamilies())
        found = found || chinese.contains(family);
    EXPECT_TRUE(found) << "no Chinese face installed (scripts/setup installs fonts-wqy-microhei)";
}
