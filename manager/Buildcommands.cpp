// SPDX-License-Identifier: GPL-3.0-or-later
// The package builder commands of the main window: make a self-running
// album or a screen saver from the current album.
#include "Appmessage.h"
#include "Mainform.h"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include <QApplication>
#include <QStringList>

#include "Albumdb.h"
#include "DesktopSaver.h"
#include "Execfg.h"
#include "Packagewriter.h"
#include "RegistryKey.h"
#include "Scrcfg.h"
#include "StringTable.h"

namespace fs = std::filesystem;

namespace pictura::manager {

namespace {

QString str(int number)
{
    return QString::fromUtf8(LoadStr(number));
}

// The screen savers' names in the user's language: "A", "A and B", "A, B and C".
QString saverNames(const std::vector<std::string>& savers)
{
    QStringList names;
    for (const std::string& saver : savers)
        names << QCoreApplication::translate("DesktopSaver", saver.c_str());
    if (names.size() < 2)
        return names.value(0);
    const QString last = names.takeLast();
    return QCoreApplication::translate("pictura::manager::TMainFrm", "%1 and %2")
        .arg(names.join(QCoreApplication::translate("pictura::manager::TMainFrm", ", ")), last);
}

// The catalogue's current album as the commands need it.
struct PackedAlbum {
    std::int32_t id = 0;
    std::string name;
    bool hasMusic = false;
};

// Nullopt when no album is current or the catalogue fails; the failure goes
// to `report`.
template <class Report>
std::optional<PackedAlbum> currentAlbumOf(AlbumDB& db, Report&& report)
{
    try {
        const NodeEntry* node = db.CurrentNode();
        if (!node || !node->isAlbum())
            return std::nullopt;
        PackedAlbum album{node->id, node->name, false};
        AlbumRecord record;
        if (db.GetAlbumRecord(album.id, record))
            album.hasMusic = !record.music.empty();
        return album;
    } catch (const std::exception& e) {
        report(QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

// Writes the package and tells the user how it went. False when the writer
// raised an error (already shown then).
bool writePackageReporting(QWidget* owner, AlbumDB& db, const std::string& target, const fs::path& stub,
                           std::int32_t albumId, const std::string& hint, const std::string& password,
                           bool askPassword, bool includeMusic)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString failure;
    try {
        WritePackage(db, target, stub.string(), albumId, hint, password, askPassword, includeMusic);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    QApplication::restoreOverrideCursor();
    if (!failure.isNull()) {
        ShowMessage(owner, failure, platform::MsgIcon::Error);
        return false;
    }
    return true;
}

// Removes what stands at the target so that the package replaces it; a
// folder of that name is left for the writer to report.
void removeTarget(const std::string& target)
{
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(target, ec)))
        fs::remove(target, ec);
}

// Makes the package the desktop's screen saver. A store that cannot be
// opened or written leaves the setting as it was, without a message.
void makeCurrentScreenSaver(const std::string& target)
{
    try {
        platform::IniRegistryKey desktop("Control Panel\\Desktop");
        desktop.writeInteger("ScreenSaveActive", 1);
        desktop.writeString("SCRNSAVE.EXE", target);
    } catch (const std::exception&) {
    }
}

} // namespace

void TMainFrm::menuMakeselfexeClick()
{
    const std::optional<PackedAlbum> album = currentAlbumOf(m_db, [this](const QString& e) { showError(e); });
    if (!album)
        return;
    MakeExeConfig config;
    config.path = album->name;
    TExeCfgDlg dialog(config, album->hasMusic, this);
    if (dialog.exec() != QDialog::Accepted)
        return;

    std::error_code ec;
    if (fs::exists(fs::symlink_status(config.path, ec))) {
        const QString question = QString::fromStdString(config.path) + str(str::AlreadyExists);
        if (ShowMessage(this, question, platform::MsgIcon::Question, platform::MsgButtons::YesNo)
            != platform::MsgResult::Yes)
            return;
        removeTarget(config.path);
    }
    if (!writePackageReporting(this, m_db, config.path, m_programFolder / "runshow", album->id, config.hint,
                               config.password, config.askPassword, config.includeMusic))
        return;
    ShowMessage(this, str(str::ExeCreated), platform::MsgIcon::Information);
}

void TMainFrm::menuMakescreensaverClick()
{
    const std::optional<PackedAlbum> album = currentAlbumOf(m_db, [this](const QString& e) { showError(e); });
    if (!album)
        return;
    MakeScrConfig config;
    config.path = album->name;
    TScrCfgDlg dialog(config, album->hasMusic, this);
    if (dialog.exec() != QDialog::Accepted)
        return;

    // An existing screen saver of that name is replaced without a question.
    removeTarget(config.path);
    const bool built = writePackageReporting(this, m_db, config.path, m_programFolder / "saveshow", album->id,
                                             std::string(), std::string(), false, config.includeMusic);
    // The stored setting points to the target even when the build failed;
    // the desktop's screen savers are only given a package that was built.
    if (config.makeCurrent)
        makeCurrentScreenSaver(config.path);
    if (!built) {
        // The screen saver that stood there is gone: a theme of ours that
        // runs it would start a missing program.
        if (!m_screenSaverSetter)
            platform::RemoveOwnScreenSaverThemes(platform::ScreenSaverThemeFolder(), {}, fs::path(config.path));
        return;
    }
    QString done = str(str::ScrCreated);
    if (config.makeCurrent)
        done += QStringLiteral("\n\n") + desktopSaverOutcome(album->name, config.path);
    ShowMessage(this, done, platform::MsgIcon::Information);
}

QString TMainFrm::desktopSaverOutcome(const std::string& name, const std::string& package)
{
    try {
        platform::DesktopSaverNotes notes;
        const std::vector<std::string> savers = m_screenSaverSetter
            ? m_screenSaverSetter(name, package)
            : platform::MakeDesktopScreenSaver(name, package, &notes);
        QStringList outcome;
        if (!savers.empty())
            outcome << str(str::DesktopSaverSet) + saverNames(savers) + QLatin1Char('.');
        if (!notes.afterLogIn.empty())
            outcome << str(str::DesktopSaverAfterLogIn) + saverNames(notes.afterLogIn) + QLatin1Char('.');
        if (!notes.needLauncher.empty())
            outcome << str(str::DesktopSaverNeedsPackage) + saverNames(notes.needLauncher) + QLatin1Char('.');
        return outcome.isEmpty() ? str(str::NoDesktopSaver) : outcome.join(QStringLiteral("\n\n"));
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
}

void TMainFrm::popMakescreensaverClick()
{
    menuMakescreensaverClick();
}

} // namespace pictura::manager
