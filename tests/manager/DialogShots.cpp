// SPDX-License-Identifier: GPL-3.0-or-later
// Shows each of the manager's dialogs (and the screen saver's options) with
// sample content and saves a picture of it into the folder given:
// manager_dialog_shots <folder>. Run it under a real X server (Xvfb), also
// with QT_SCALE_FACTOR=2, to see the dialogs as users do, and with LANG set
// to see a translation.

#include <array>
#include <cstdio>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "Albumdb.h"
#include "Albumini.h"
#include "Albumproperty.h"
#include "Config.h"
#include "DialogShot.h"
#include "Execfg.h"
#include "MemoryRegistryKey.h"
#include "Newalbum.h"
#include "Newdir.h"
#include "Optiondlg.h"
#include "Passdlg.h"
#include "Pictureproperty.h"
#include "Scrcfg.h"
#include "Translation.h"

using namespace pictura;
using namespace pictura::manager;

namespace {


} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // In the locale's language, as the manager shows them.
    InstallManagerTranslation();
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
    ok &= test::saveShot(album, folder, "new-album");
    TNewDirDlg dir(buffer.data());
    ok &= test::saveShot(dir, folder, "new-folder");

    AlbumDB db(temp.path().toStdString());
    db.OpenDatabase();
    const std::int32_t id = db.InsertAlbum(
        0, AlbumData{"Trip to the mountains", "/home/user/Music/a rather long song title.mp3", "Line one\r\nLine two"});
    db.OpenAlbum(id);
    db.AddPictures({"/p/a.jpg", "/p/b.jpg"});
    TAlbumProper albumProperty(db, id);
    ok &= test::saveShot(albumProperty, folder, "album-property");

    ListItemData item;
    item.path = "/home/user/Pictures/Holidays 2026/IMG_0001.JPG";
    item.sizeText = "4000 x 3000";
    TPictureProper pictureProperty(item);
    ok &= test::saveShot(pictureProperty, folder, "picture-property");

    AlbumSettings settings;
    TOptDlg options(nullptr, settings, (temp.path() + QStringLiteral("/pictura.ini")).toStdString());
    ok &= test::saveShot(options, folder, "options");

    MakeExeConfig exe;
    exe.path = "Trip to the mountains";
    TExeCfgDlg exeDialog(exe, true);
    ok &= test::saveShot(exeDialog, folder, "make-self-running");
    MakeScrConfig scr;
    scr.path = "Trip to the mountains";
    TScrCfgDlg scrDialog(scr, false);
    ok &= test::saveShot(scrDialog, folder, "make-screen-saver");
    std::string password, hint;
    TPasswdDlg passwordDialog(password, hint);
    ok &= test::saveShot(passwordDialog, folder, "password");

    // In-memory settings, so that taking pictures never touches the user's.
    test::MemoryRegistryKey key;
    saver::TConfigDlg saverOptions(nullptr, key, [](const QString&) {});
    ok &= test::saveShot(saverOptions, folder, "saver-options");
    return ok ? 0 : 1;
}
