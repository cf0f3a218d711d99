// SPDX-License-Identifier: GPL-3.0-or-later
#include "Listing.h"

#include <algorithm>
#include <exception>
#include <vector>

#include <QCollator>
#include <QDir>
#include <QFileInfo>

#include "Albumdb.h"
#include "Albumini.h"
#include "Appmessage.h"
#include "Paths.h"
#include "Picturelist.h"
#include "Pipeline.h"
#include "StringTable.h"

namespace fs = std::filesystem;

namespace pictura::manager {

namespace {

QString str(int number)
{
    return QString::fromUtf8(LoadStr(number));
}

// The picture names of a folder's entries with one extension (its index in
// pictureExtensions()), in the file list's order (numbers by value, letter
// case ignored).
std::vector<QString> picturesWith(const QFileInfoList& entries, int extension)
{
    // Numeric mode sorts "img2" before "img10", and case is ignored.
    QCollator collator;
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<QString> names;
    for (const QFileInfo& entry : entries)
        if (entry.isFile() && pictureExtensionIndex(entry.fileName().toStdString()) == extension)
            names.push_back(entry.fileName());
    std::sort(names.begin(), names.end(),
              [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    return names;
}

} // namespace

// m_shared is declared before m_view, so the shared state exists when the list is built with it.
Listing::Listing(fs::path programFolder, ThumbnailMaker maker, QWidget* owner, QWidget* parent)
    : m_programFolder(std::move(programFolder)),
      m_owner(owner),
      m_shared(std::make_shared<LoaderShared>()),
      m_view(new PictureList(m_shared, std::move(maker), parent))
{
    m_view->setObjectName(QStringLiteral("AlbumLV"));
    m_shared->setReceiver(owner);
    // No loader runs until the first listing.
    m_shared->stopFlag = true;
}

Listing::~Listing()
{
    // The loader is stopped and the receiver then cleared, so a loader still finishing posts into
    // nothing instead of into a destroyed window.
    stopLoader();
    m_shared->setReceiver(nullptr);
}

int Listing::count() const
{
    return m_view->count();
}

std::string Listing::resolveStoredPath(const std::string& stored) const
{
    return platform::resolveStoredPath(stored, m_programFolder).string();
}

void Listing::listAlbum(AlbumDB& db, int count)
{
    // Repaints are off during the bulk append. On a catalogue error they are turned back on and
    // the loader is started for the rows already listed before the error is rethrown.
    m_view->setUpdatesEnabled(false);
    try {
        for (int i = 0; i < count; ++i) {
            const PictureRecord record = db.ReadNextPicture();
            addPicture(resolveStoredPath(record.path), &record);
        }
    } catch (...) {
        m_view->setUpdatesEnabled(true);
        startLoader();
        throw;
    }
    m_view->setUpdatesEnabled(true);
    startLoader();
}

void Listing::listFolder(std::string path)
{
    clear();
    // A trailing slash is added so that file names can be appended directly; an empty path becomes
    // "/".
    if (path.empty() || path.back() != '/')
        path += '/';
    const QFileInfoList entries =
        QDir(QString::fromStdString(path)).entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
    m_view->setUpdatesEnabled(false);
    // Extensions are taken in the order of their index, so all pictures with the first extension
    // come before any with the next.
    for (int extension = 0; extension < static_cast<int>(pictureExtensions().size()); ++extension)
        for (const QString& name : picturesWith(entries, extension))
            addPicture(path + name.toStdString(), nullptr);
    m_view->setUpdatesEnabled(true);
    startLoader();
}

bool Listing::addPicture(const std::string& path, const PictureRecord* record)
{
    std::error_code ec;
    // The error_code overload means an unreadable path is treated as missing instead of throwing.
    if (!fs::is_regular_file(path, ec)) {
        // Relisting (a tab change, new options, another thumbnail size) does
        // not report the same missing file again.
        if (!m_reportedMissing.insert(path).second)
            return false;
        ShowMessage(m_owner, str(str::CantOpen) + QString::fromUtf8(path.c_str()) + ", " + str(str::FileNotFound),
                    platform::MsgIcon::Error);
        return false;
    }
    try {
        auto data = std::make_shared<ListItemData>();
        data->path = path;
        if (record) {
            data->pictureId = record->pictureId;
            data->captionBlock = record->caption;
            data->backgroundColor = record->backgroundColour;
        }
        m_view->addPicture(std::move(data));
    } catch (const std::exception& e) {
        // An error while adding the item is shown to the owner instead of being passed on.
        ShowMessage(m_owner, QString::fromUtf8(e.what()), platform::MsgIcon::Error);
    }
    return true;
}

void Listing::clear()
{
    // A start that was waiting for the release is dropped, so releaseLoader will not start a
    // loader over an emptied list.
    m_loaderWaiting = false;
    m_view->clearPictures();
}

void Listing::startLoader()
{
    // While held, the start is only remembered; releaseLoader carries it out.
    if (m_loaderHeld) {
        m_loaderWaiting = true;
        return;
    }
    // The thumbnail size is read from the settings at each start, so a changed size takes effect
    // on the next listing.
    m_view->startLoader(Settings.ThumbSize);
}

void Listing::stopLoader()
{
    // Cancels any start that is waiting, as well as the running loader.
    m_loaderWaiting = false;
    m_view->stopLoader();
}

void Listing::holdLoader()
{
    m_loaderHeld = true;
}

void Listing::releaseLoader()
{
    m_loaderHeld = false;
    if (m_loaderWaiting) {
        // The flag is cleared before startLoader, which sets it again only if the loader has been
        // held once more.
        m_loaderWaiting = false;
        startLoader();
    }
}

} // namespace pictura::manager
