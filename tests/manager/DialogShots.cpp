// Shows each of the manager's dialogs (and the screen saver's options) with
// sample content and saves a picture of it into the folder given:
// manager_dialog_shots <folder>. Run it under a real X server (Xvfb), also
// with QT_SCALE_FACTOR=2, to see the dialogs as users do.

#include <array>
#include <cstdio>

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTemporaryDir>
#include <QThread>

#include "Albumdb.h"
#include "Albumini.h"
#include "Albumproperty.h"
#include "Config.h"
#include "Execfg.h"
#include "Newalbum.h"
#include "Newdir.h"
#include "Optiondlg.h"
#include "Passdlg.h"
#include "Pictureproperty.h"
#include "RegistryKey.h"
#include "Scrcfg.h"

using namespace pictura;
using namespace pictura::manager;

namespace {

// In-memory settings, so that taking pictures never touches the user's.
class ShotKey : public platform::RegistryKey {
public:
    std::optional<std::int32_t> readInteger(const std::string&) const override { return std::nullopt; }
    std::optional<std::string> readString(const std::string&) const override { return std::nullopt; }
    bool valueExists(const std::string&) const override { return true; }
    void writeInteger(const std::string&, std::int32_t) override {}
    void writeString(const std::string&, const std::string&) override {}
    void deleteValue(const std::string&) override {}
};

bool save(QWidget& dialog, const QString& folder, const char* name)
{
    dialog.show();
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
    const QString file = QDir(folder).filePath(QString::fromUtf8(name) + QStringLiteral(".png"));
    const bool ok = dialog.grab().save(file);
    std::printf("%s %s\n", ok ? "saved" : "FAILED", qPrintable(file));
    dialog.hide();
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: manager_dialog_shots <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    QTemporaryDir temp;
    bool ok = true;

    std::array<char, 1024> buffer{};
    TNewAlbumDlg album(buffer.data());
    ok &= save(album, folder, "new-album");
    TNewDirDlg dir(buffer.data());
    ok &= save(dir, folder, "new-folder");

    AlbumDB db(temp.path().toStdString());
    db.OpenDatabase();
    const std::int32_t id = db.InsertAlbum(
        0, AlbumData{"Trip to the mountains", "/home/user/Music/a rather long song title.mp3", "Line one\r\nLine two"});
    db.OpenAlbum(id);
    db.AddPictures({"/p/a.jpg", "/p/b.jpg"});
    TAlbumProper albumProperty(db, id);
    ok &= save(albumProperty, folder, "album-property");

    ListItemData item;
    item.path = "/home/user/Pictures/Holidays 2026/IMG_0001.JPG";
    item.sizeText = "4000 x 3000";
    TPictureProper pictureProperty(item);
    ok &= save(pictureProperty, folder, "picture-property");

    AlbumSettings settings;
    TOptDlg options(nullptr, settings, (temp.path() + QStringLiteral("/pictura.ini")).toStdString());
    ok &= save(options, folder, "options");

    MakeExeConfig exe;
    exe.path = "Trip to the mountains";
    TExeCfgDlg exeDialog(exe, true);
    ok &= save(exeDialog, folder, "make-self-running");
    MakeScrConfig scr;
    scr.path = "Trip to the mountains";
    TScrCfgDlg scrDialog(scr, false);
    ok &= save(scrDialog, folder, "make-screen-saver");
    std::string password, hint;
    TPasswdDlg passwordDialog(password, hint);
    ok &= save(passwordDialog, folder, "password");

    ShotKey key;
    saver::TConfigDlg saverOptions(nullptr, key, [](const QString&) {});
    ok &= save(saverOptions, folder, "saver-options");
    return ok ? 0 : 1;
}
