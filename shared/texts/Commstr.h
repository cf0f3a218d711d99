// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include <QString>
#include <QStringList>

class QFont;

// The texts the two stubs (the self-running album viewer and the screen
// saver) show over their forms' designed English captions, and the font they
// show them in. One table, so that a text used in several places stays the
// same everywhere.
namespace pictura {

enum class CommStrId {
    // Words shared by several dialogs.
    Ok,                      // "确定"
    Cancel,                  // "取消"
    AlbumTitle,              // "Pictura电子影集": the viewer's caption suffix

    // The viewer's start-up and password prompt.
    CannotOpenAlbum,         // "不能打开影集文件"
    NoAlbumInFile,           // "这个文件里没有影集": a bare stub, no payload
    PassCaption,             // "密码:"
    PassProtected,           // "-- 这个影集文件有密码保护 --"
    PassHint,                // "提示:"
    PassEnter,               // "输入密码:"
    PassInvalid,             // " Invaild password, please input again "

    // The viewer's main window.
    HintRelease,             // "释放所有图片"
    HintAbout,               // "关于"
    HintOption,              // "选项设置"
    HintPlay,                // "以幻灯片的形式播放"
    MenuExportSingle,        // "释放这张图片"
    MenuExifInfo,            // "Exif信息"
    MenuProperty,            // "属性"
    ShowFinished,            // "影集播放完毕"
    ChooseFolder,            // "请选择目的目录："
    OverwriteQuestion,       // "已经存在，要覆盖吗？" (follows the target path)
    ReleaseSucceeded,        // "图片释放成功！"
    ReleaseFailed,           // "图片释放失败！"
    ReleaseOneSucceeded,     // "图片释放成功！" (one picture)
    ReleaseOneFailed,        // "图片释放失败！" (one picture)
    MenuEndShow,             // "结束播放": ends a show from its pop-up

    // The viewer's picture properties.
    PropertyCaptionSuffix,   // "的属性" (follows the file name)
    PropertyName,            // "图片名："
    PropertyPictureSize,     // "图片尺寸："
    PropertyFileSize,        // "文件大小："
    PropertyDate,            // "日期："
    PropertyAuthor,          // "作者："
    PropertyComment,         // "注释："

    // The viewer's About box.
    AboutCaption,            // "关于"
    AboutProduct,            // "Pictura电子影集自执行文件，版本 2.60"

    // The viewer's EXIF dialog.
    ExifCaptionSuffix,       // "的Exif信息" (follows the file name)
    ExifColumnItem,          // "项目"
    ExifColumnValue,         // "内容"

    // The show options of both stubs.
    OptionsCaption,          // "选项" (viewer)
    SaverOptionsCaption,     // "Pictura电子影集屏幕保护" (screen saver)
    GroupScale,              // "缩放"
    ScaleActualSize,         // "实际大小"
    ScaleFullScreen,         // "全屏幕"
    ScaleFitVisible,         // "适合可见"
    GroupAction,             // "效果"
    ActionAnimateSwitch,     // "动画切换"
    ActionPlayMusic,         // "播放音乐"
    ActionShowComment,       // "显示注释"
    ActionLoopPlay,          // "循环播放"
    ActionAutoRotate,        // "按拍摄方向转正图片"
    GroupDelay,              // "切换延迟"
    DelayMin,                // "1秒"
    DelayMax,                // "30秒"

    // The screen saver's last-resort error text.
    SaverUnhandledError,     // "scr unhandled error"

    Count                    // not a text: the number of texts
};

// The text in the stubs' language (see InstallStubTranslation): English,
// or the Chinese translation when that is installed, with the product's name
// (the build's PICTURA_PRODUCT_NAME) where the text holds "%1". An id
// outside the table gives an empty text.
QString CommStr(CommStrId id);
// The same as UTF-8.
std::string CommStrUtf8(CommStrId id);

// Where the About boxes (and the screen saver's options) send users: the
// same addresses in all three programs, set when the suite is built. An
// empty address shows no link.
inline constexpr const char* kHomePageAddress = PICTURA_HOME_PAGE;
inline constexpr const char* kSupportMailAddress = PICTURA_SUPPORT_EMAIL;
// The mail link a program opens for an address: "mailto: " and the address.
QString MailLink(const QString& address);
// Opens a web address or a mail link with the desktop's default program.
// The blank that MailLink puts after the scheme is dropped first, because
// mail programs want the bare address. Returns false when the desktop
// reports that it could not.
bool OpenAddress(const QString& address);

// The face the stubs' texts were designed for, asked for first; the stubs
// fall back to an installed CJK face when it is missing.
inline constexpr const char* kStubFontFace = "宋体_GB2312";
// The font families the stubs ask for, in order of preference.
QStringList StubFontFamilies();
// The stubs' user-interface font: the families above, 12 pixels high.
QFont StubFont();
// The language the stubs speak: Chinese under a Chinese locale and under
// C/POSIX (or no locale at all), English under any other. The locale is the
// first of LC_ALL, LC_MESSAGES and LANG that is set (nullptr: unset).
enum class StubLanguage { Chinese, English };
StubLanguage StubLanguageFor(const char* lcAll, const char* lcMessages, const char* lang);
// The language of this process's locale.
StubLanguage SystemStubLanguage();
// Puts the stubs' texts, and Qt's own (standard buttons of message boxes,
// the folder dialog) when the system has Qt's Chinese translation, into
// Chinese, or back into English. Needs the application object.
void InstallStubTranslation(StubLanguage language = SystemStubLanguage());
// Only the stubs' own texts, Qt's staying as they are.
void InstallStubTexts(StubLanguage language);

} // namespace pictura
