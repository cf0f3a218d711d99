/*
 * Holds the stub programs' fixed interface texts and the helpers around them. It looks texts up by
 * id as UTF-8 or QString, builds mail links and opens addresses through the desktop, and gives the
 * stub font with its fallback faces. It also installs Qt's own base translations for Chinese
 * (China).
 */
#include "Commstr.h"

#include <array>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QUrl>

namespace pictura {

namespace {

// Indexed by CommStrId; the static_assert below keeps the two in step.
constexpr std::array<const char*, static_cast<std::size_t>(CommStrId::Count)> kTexts = {
    "确定",
    "取消",
    "Orvane电子影集",

    "不能打开影集文件",
    "这个文件里没有影集",
    "密码:",
    "-- 这个影集文件有密码保护 --",
    "提示:",
    "输入密码:",
    " Invaild password, please input again ",

    "释放所有图片",
    "关于",
    "选项设置",
    "以幻灯片的形式播放",
    "释放这张图片",
    "Exif信息",
    "属性",
    "影集播放完毕",
    "请选择目的目录：",
    "已经存在，要覆盖吗？",
    "图片释放成功！",
    "图片释放失败！",

    "的属性",
    "图片名：",
    "图片尺寸：",
    "文件大小：",
    "日期：",
    "作者：",
    "注释：",

    "关于",
    "Orvane电子影集自执行文件，版本 2.60",

    "的Exif信息",
    "项目",
    "内容",

    "选项",
    "Orvane电子影集屏幕保护",
    "缩放",
    "实际大小",
    "全屏幕",
    "适合可见",
    "效果",
    "动画切换",
    "播放音乐",
    "显示注释",
    "循环播放",
    "按拍摄方向转正图片",
    "切换延迟",
    "1秒",
    "30秒",

    "scr unhandled error",
};

// A list shorter than CommStrId::Count leaves its trailing entries null, so this fails the build
// when an id lacks its text.
static_assert(kTexts.back() != nullptr, "every text id has its text");

} // namespace

const char* CommStrUtf8(CommStrId id)
{
    const auto index = static_cast<std::size_t>(id);
    // An id outside the table, such as Count itself, gives an empty text rather than reading past
    // the end.
    return index < kTexts.size() ? kTexts[index] : "";
}

QString CommStr(CommStrId id)
{
    return QString::fromUtf8(CommStrUtf8(id));
}

QString MailLink(const QString& address)
{
    return QStringLiteral("mailto: %1").arg(address);
}

bool OpenAddress(const QString& address)
{
    QString text = address;
    // Seven characters is the scheme prefix. The rest is trimmed, so the space MailLink puts after
    // the scheme is gone before the URL is parsed.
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
    font.setPixelSize(12);
    return font;
}

void InstallStubTranslation()
{
    auto* translator = new QTranslator(QCoreApplication::instance());
    // This is always the Chinese (China) translation of Qt's base texts, whatever the system
    // locale. The translator belongs to the application and is deleted when nothing loads.
    if (translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace pictura
