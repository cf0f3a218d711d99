// SPDX-License-Identifier: GPL-3.0-or-later
#include "Commstr.h"

#include <array>
#include <cstdlib>
#include <string_view>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QUrl>

// Q_INIT_RESOURCE cannot be used inside a namespace, so the compiled-in translation resource is
// registered from this file-scope function. InstallStubTexts calls it once, before loading the
// translation.
static void initStubTranslations()
{
    Q_INIT_RESOURCE(stubtexts);
}

namespace pictura {

namespace {

// Indexed by CommStrId (the static_assert below keeps the two in step): the
// id's name, which tells apart texts of the same English wording, and the
// English text. The Chinese texts are the translations in
// resources/translations/pictura_stubs_zh_CN.ts.
struct Source {
    const char* id;
    const char* english;
};

// The array is sized by CommStrId::Count. If an entry is left out, the trailing elements are
// value-initialized to null pointers, and the static_assert below fails. Entries must stay in enum
// order, because CommStr indexes the array by the enum's value.
constexpr std::array<Source, static_cast<std::size_t>(CommStrId::Count)> kSources = {{
    {"Ok", "OK"},
    {"Cancel", "Cancel"},
    {"AlbumTitle", "%1"},
    {"CannotOpenAlbum", "Can't open the album file"},
    {"NoAlbumInFile", "There is no album in this file"},
    {"PassCaption", "Password:"},
    {"PassProtected", "-- This album file is protected by a password --"},
    {"PassHint", "Hint:"},
    {"PassEnter", "Enter password:"},
    {"PassInvalid", " Invalid password, please input again "},
    {"HintRelease", "Export all pictures"},
    {"HintAbout", "About"},
    {"HintOption", "Options"},
    {"HintPlay", "Play as a slide show"},
    {"MenuExportSingle", "Export this picture"},
    {"MenuExifInfo", "Exif information"},
    {"MenuProperty", "Property"},
    {"ShowFinished", "The album has been played to its end"},
    {"ChooseFolder", "Please choose the target folder:"},
    {"OverwriteQuestion", " already exists, do you want to overwrite it?"},
    {"ReleaseSucceeded", "The pictures were exported."},
    {"ReleaseFailed", "The pictures could not be exported."},
    {"ReleaseOneSucceeded", "The picture was exported."},
    {"ReleaseOneFailed", "The picture could not be exported."},
    {"MenuEndShow", "End the show"},
    {"PropertyCaptionSuffix", " - Properties"},
    {"PropertyName", "Picture name:"},
    {"PropertyPictureSize", "Picture size:"},
    {"PropertyFileSize", "File size:"},
    {"PropertyDate", "Date:"},
    {"PropertyAuthor", "Author:"},
    {"PropertyComment", "Comment:"},
    {"AboutCaption", "About"},
    {"AboutProduct", "%1 self-running album, version 2.60"},
    {"ExifCaptionSuffix", " - Exif information"},
    {"ExifColumnItem", "Item"},
    {"ExifColumnValue", "Value"},
    {"OptionsCaption", "Options"},
    {"SaverOptionsCaption", "Screen saver options"},
    {"GroupScale", "Scale"},
    {"ScaleActualSize", "Original size"},
    {"ScaleFullScreen", "Full screen"},
    {"ScaleFitVisible", "Fit visible"},
    {"GroupAction", "Action"},
    {"ActionAnimateSwitch", "Animate switch"},
    {"ActionPlayMusic", "Play music"},
    {"ActionShowComment", "Show comment"},
    {"ActionLoopPlay", "Loop play"},
    {"ActionAutoRotate", "Turn pictures as the camera held them"},
    {"GroupDelay", "Switch delay"},
    {"DelayMin", "1 Sec"},
    {"DelayMax", "30 Sec"},
    {"SaverUnhandledError", "scr unhandled error"},
}};

static_assert(kSources.back().english != nullptr, "every text id has its text");

constexpr const char* kContext = "Commstr";

} // namespace

QString CommStr(CommStrId id)
{
    const auto index = static_cast<std::size_t>(id);
    if (index >= kSources.size())
        return QString();
    // The id's name is passed as the disambiguation, so two ids with the same English wording can
    // have different translations. With no translator installed, translate returns the English
    // text itself.
    const QString text = QCoreApplication::translate(kContext, kSources[index].english, kSources[index].id);
    // arg is applied only when the text holds "%1". For example, AboutProduct "%1 self-running
    // album…" becomes the product name followed by the rest.
    return text.contains(QLatin1String("%1")) ? text.arg(QString::fromUtf8(PICTURA_PRODUCT_NAME)) : text;
}

std::string CommStrUtf8(CommStrId id)
{
    return CommStr(id).toStdString();
}

QString MailLink(const QString& address)
{
    return QStringLiteral("mailto: %1").arg(address);
}

bool OpenAddress(const QString& address)
{
    QString text = address;
    if (text.startsWith(QLatin1String("mailto:")))
        text = QStringLiteral("mailto:") + text.mid(7).trimmed();
    return QDesktopServices::openUrl(QUrl(text, QUrl::TolerantMode));
}

QStringList StubFontFamilies()
{
    // The designed face first; then the CJK faces a Linux desktop brings
    // (scripts/setup installs the first of them).
    return {QString::fromUtf8(kStubFontFace), QStringLiteral("WenQuanYi Micro Hei"),
            QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Noto Sans CJK SC"),
            QStringLiteral("Droid Sans Fallback")};
}

QFont StubFont()
{
    QFont font;
    font.setFamilies(StubFontFamilies());
    // A pixel size, not a point size, keeps the text at the size the forms were laid out for,
    // whatever the screen's DPI setting.
    font.setPixelSize(12);
    return font;
}

StubLanguage StubLanguageFor(const char* lcAll, const char* lcMessages, const char* lang)
{
    // The first one set wins, as for every program of the system.
    const char* locale = "";
    // A variable that is null or set to an empty string is skipped. For example, with LC_ALL=""
    // and LANG="de_DE", the locale is de_DE and the result is English.
    for (const char* value : {lcAll, lcMessages, lang}) {
        if (value && *value) {
            locale = value;
            break;
        }
    }
    const std::string_view name(locale);
    // "C", "POSIX", "C.UTF-8" and no locale at all count as plain and give Chinese. "zh_TW" also
    // gives Chinese through the prefix test, and "en_US.UTF-8" gives English.
    const bool plain = name.empty() || name == "C" || name == "POSIX" || name.starts_with("C.");
    return plain || name.starts_with("zh") ? StubLanguage::Chinese : StubLanguage::English;
}

StubLanguage SystemStubLanguage()
{
    return StubLanguageFor(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

namespace {

// Installs the translator for Chinese, removes it for English.
void useTranslator(QTranslator* translator, StubLanguage language)
{
    // A translator whose file failed to load is empty and is never installed, so asking for
    // Chinese then leaves the English texts. Removing a translator that was never installed does
    // nothing.
    if (language == StubLanguage::Chinese && !translator->isEmpty())
        QCoreApplication::installTranslator(translator);
    else
        QCoreApplication::removeTranslator(translator);
}

} // namespace

void InstallStubTexts(StubLanguage language)
{
    // The translator is created on the first call only and parented to the application object,
    // which then owns it. Later calls just install or remove the same translator, so switching
    // languages back and forth is cheap.
    static QTranslator* texts = nullptr;
    if (!texts) {
        initStubTranslations();
        texts = new QTranslator(QCoreApplication::instance());
        if (!texts->load(QStringLiteral(":/translations/pictura_stubs_zh_CN.qm")))
            qWarning("the stubs' Chinese texts are missing");
    }
    useTranslator(texts, language);
}

void InstallStubTranslation(StubLanguage language)
{
    // The stubs' own texts are switched first, then Qt's translator, which is created on the first
    // call just as the stubs' one is.
    InstallStubTexts(language);
    static QTranslator* qtTexts = nullptr;
    if (!qtTexts) {
        qtTexts = new QTranslator(QCoreApplication::instance());
        // Without Qt's own translation its texts stay English.
        static_cast<void>(qtTexts->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                                        QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    }
    useTranslator(qtTexts, language);
}

} // namespace pictura
