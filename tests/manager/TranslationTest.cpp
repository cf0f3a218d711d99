// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QColorDialog>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFontDialog>
#include <QGroupBox>
#include <QLabel>
#include <QTranslator>

#include "About.h"
#include "Captiontext.h"
#include "DialogFixtures.h"
#include "Editcomment.h"
#include "Execfg.h"
#include "Loadimage.h"
#include "MessageBox.h"
#include "Newalbum.h"
#include "Newdir.h"
#include "Optiondlg.h"
#include "Passdlg.h"
#include "Pictureproperty.h"
#include "Scrcfg.h"
#include "StringTable.h"
#include "TempDir.h"
#include "Translation.h"
#include "Videodlg.h"

using namespace pictura;
using namespace pictura::manager;

namespace {

// Translates every text into itself between marks, so that a text shown
// without the marks is one that never went through the translation.
class MarkingTranslator : public QTranslator {
public:
    QString translate(const char*, const char* sourceText, const char*, int) const override
    {
        return QStringLiteral("<<%1>>").arg(QString::fromUtf8(sourceText));
    }
    bool isEmpty() const override { return false; }
};

bool marked(const QString& text)
{
    return text.contains(QLatin1String("<<"));
}

// Texts with a letter in them: numbers ("40", "200") are no words to
// translate.
bool wordy(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

// Qt's own dialogs inside ours bring Qt's texts, translated by Qt.
bool insideQtDialog(const QWidget* widget, const QWidget* dialog)
{
    for (const QWidget* w = widget; w && w != dialog; w = w->parentWidget())
        if (qobject_cast<const QFontDialog*>(w) || qobject_cast<const QColorDialog*>(w)
            || qobject_cast<const QFileDialog*>(w))
            return true;
    return false;
}

// Every caption, button text, group title and tool tip of the dialog (and
// its title) that holds a word.
std::vector<QString> shownTexts(QWidget& dialog)
{
    std::vector<QString> texts{dialog.windowTitle()};
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
        // The About box's links show addresses, not words.
        if (insideQtDialog(w, &dialog) || w->objectName() == QLatin1String("HomePage")
            || w->objectName() == QLatin1String("SendMail"))
            continue;
        texts.push_back(w->toolTip());
        if (auto* label = qobject_cast<QLabel*>(w))
            texts.push_back(label->text());
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            texts.push_back(button->text());
        else if (auto* group = qobject_cast<QGroupBox*>(w))
            texts.push_back(group->title());
    }
    std::erase_if(texts, [](const QString& text) { return !wordy(text); });
    return texts;
}

class TranslationTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        QCoreApplication::removeTranslator(&m_marks);
        InstallManagerTranslation(QLocale(QLocale::English));
        SetStringTranslation(nullptr);
    }
    MarkingTranslator m_marks;
};

TEST_F(TranslationTest, EveryTextOfTheDialogsGoesThroughTheTranslation)
{
    InstallManagerTranslation(QLocale(QLocale::English));
    QCoreApplication::installTranslator(&m_marks);

    // A dialog that has something to say fails the test instead of waiting.
    const auto previous = platform::setMessageHandler([](const platform::MessageRequest& request) {
        ADD_FAILURE() << request.text.toStdString();
        return platform::MsgResult::Ok;
    });
    test::TempDir temp;
    std::array<char, 1024> buffer{};
    // The property dialog shows no picture, so that its value fields (which
    // show data, not words of the program) stay empty.
    ListItemData none;
    ListItemData item;
    item.path = (temp.path() / "photo.jpg").string();
    test::writeJpeg(item.path, 64, 48, Qt::darkGreen);
    MakeExeConfig exe;
    MakeScrConfig scr;
    MakeVideoConfig video;
    std::string password, hint;
    AlbumSettings settings;
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<QWidget>()>>> dialogs = {
        {"about", [&] { return std::make_unique<TAboutFrm>(); }},
        {"new album", [&] { return std::make_unique<TNewAlbumDlg>(buffer.data()); }},
        {"new folder", [&] { return std::make_unique<TNewDirDlg>(buffer.data()); }},
        {"picture property", [&] { return std::make_unique<TPictureProper>(none); }},
        {"edit comment", [&] { return std::make_unique<TEditCommentForm>(item, nullptr); }},
        {"caption font", [&] { return std::make_unique<TCaptionFontDlg>(LogFont{}, 0, nullptr); }},
        {"options", [&] { return std::make_unique<TOptDlg>(nullptr, settings, (temp.path() / "pictura.ini").string()); }},
        {"self-running album", [&] { return std::make_unique<TExeCfgDlg>(exe, true); }},
        {"screen saver", [&] { return std::make_unique<TScrCfgDlg>(scr, true); }},
        {"password", [&] { return std::make_unique<TPasswdDlg>(password, hint); }},
        {"video", [&] { return std::make_unique<TVideoCfgDlg>(video, true, QSize(1920, 1080)); }},
    };
    for (const auto& [name, make] : dialogs) {
        SCOPED_TRACE(name);
        const std::unique_ptr<QWidget> dialog = make();
        const std::vector<QString> texts = shownTexts(*dialog);
        EXPECT_GT(texts.size(), 1u);
        for (const QString& text : texts)
            EXPECT_TRUE(marked(text)) << text.toStdString();
    }
    platform::setMessageHandler(previous);
    // The numbered texts too, also where only the catalogue sees them.
    EXPECT_STREQ(LoadStr(str::NoMorePictures), "<<No more pictures to show>>");
    EXPECT_STREQ(LoadStr(str::DiskFull), "<<Can't do this operation: Disk full!>>");
    EXPECT_STREQ(LoadStr(27), "");
}

TEST_F(TranslationTest, TheTranslationOfTheUsersLanguageIsLoadedElseEnglish)
{
    struct Case {
        const char* name;
        QLocale locale;
        bool translated;
    };
    const std::array<Case, 4> cases = {{
        {"German", QLocale(QLocale::German, QLocale::Germany), true},
        {"French: no translation", QLocale(QLocale::French, QLocale::France), false},
        {"English", QLocale(QLocale::English, QLocale::UnitedStates), false},
        {"C", QLocale::c(), false},
    }};
    std::array<char, 1024> buffer{};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(InstallManagerTranslation(c.locale, QStringLiteral(":/test-translations")), c.translated);
        TNewDirDlg dialog(buffer.data());
        EXPECT_EQ(dialog.windowTitle().toStdString(), c.translated ? "Neuer Ordner" : "New folder");
        EXPECT_STREQ(LoadStr(str::NoMorePictures), c.translated ? "Keine weiteren Bilder" : "No more pictures to show");
        // The product's name is the same in every language.
        EXPECT_STREQ(LoadStr(str::AppTitle), "Pictura");
        // Qt's own texts (standard buttons, file dialogs) follow the manager's
        // language when the system has Qt's translation for it.
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString(),
                  c.translated ? "Abbrechen" : "Cancel");
        // Texts the translation lacks stay English.
        EXPECT_STREQ(LoadStr(str::DiskFull), "Can't do this operation: Disk full!");
    }
}

TEST_F(TranslationTest, TheBuiltInChineseTranslationIsChosenUnderAChineseLocaleOnly)
{
    std::array<char, 1024> buffer{};
    ASSERT_TRUE(InstallManagerTranslation(QLocale(QLocale::Chinese, QLocale::China)));
    {
        TNewDirDlg dialog(buffer.data());
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("新建文件夹"));
        // The product's name is never translated.
        EXPECT_STREQ(LoadStr(str::AppTitle), PICTURA_PRODUCT_NAME);
        EXPECT_STREQ(LoadStr(str::DiskFull), "无法执行此操作：磁盘已满！");
    }
    EXPECT_FALSE(InstallManagerTranslation(QLocale(QLocale::English, QLocale::UnitedKingdom)));
    TNewDirDlg dialog(buffer.data());
    EXPECT_EQ(dialog.windowTitle().toStdString(), "New folder");
    EXPECT_STREQ(LoadStr(str::AppTitle), PICTURA_PRODUCT_NAME);
}

} // namespace

namespace {

TEST(PluralTexts, CountsReadAsEnglishInEveryLanguageWithoutTheirOwn)
{
    struct Case {
        int count;
        const char* text;
    };
    const Case cases[] = {{0, "Total 0 photos"}, {1, "Total 1 photo"}, {2, "Total 2 photos"}};
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)}) {
        InstallManagerTranslation(locale, QStringLiteral(":/test-translations"));
        for (const Case& c : cases) {
            SCOPED_TRACE(locale.name().toStdString() + " " + std::to_string(c.count));
            EXPECT_EQ(QCoreApplication::translate("pictura::manager::TMainFrm", "Total %n photo(s)", nullptr, c.count),
                      c.text);
        }
    }
    InstallManagerTranslation(QLocale(QLocale::English));
}

} // namespace
