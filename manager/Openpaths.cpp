// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures and folders handed to the manager by the desktop ("Open with
// Pictura") or by a later start: files are shown where they lie, a folder
// can become an album.
#include "Mainform.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QTabBar>
#include <QTreeWidget>

#include "Albumdb.h"
#include "Appmessage.h"
#include "Picturelist.h"
#include "Pipeline.h"
#include "StringTable.h"
#include "Systreeviewmain.h"

namespace fs = std::filesystem;

namespace pictura::manager {

namespace {

std::string normalPath(const QString& path)
{
    return fs::path(QFileInfo(path).absoluteFilePath().toStdString()).lexically_normal().string();
}

// The pictures of a folder (not of its sub-folders), in name order as
// the file list sorts them.
std::vector<std::string> picturesOfFolder(const QString& folder)
{
    QCollator collator;
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
    std::sort(entries.begin(), entries.end(), [&](const QFileInfo& a, const QFileInfo& b) {
        return collator.compare(a.fileName(), b.fileName()) < 0;
    });
    std::vector<std::string> pictures;
    for (const QFileInfo& entry : entries)
        if (isPictureName(entry.fileName().toStdString()))
            pictures.push_back(normalPath(entry.absoluteFilePath()));
    return pictures;
}

} // namespace

void TMainFrm::OpenPaths(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    const QFileInfo first(paths.front());
    if (first.isDir()) {
        const QString folder = QDir::cleanPath(first.absoluteFilePath());
        const QString question = tr("Make an album of this folder?\n\n%1\n\nThe album gets the folder's name "
                                    "and its pictures in name order.")
                                     .arg(QDir::toNativeSeparators(folder));
        if (ShowMessage(this, question, platform::MsgIcon::Question, platform::MsgButtons::YesNo,
                        platform::MsgResult::Yes)
            == platform::MsgResult::Yes)
            MakeAlbumOfFolder(folder);
        return;
    }
    if (!first.exists()) {
        showError(tr("File not found: %1").arg(QDir::toNativeSeparators(paths.front())));
        return;
    }
    const std::string folder = normalPath(first.absolutePath());
    if (!m_browseMode)
        m_tabs->setCurrentIndex(1);
    if (!m_browseTV->SelectFolder(folder)) {
        // A folder the tree does not show (a hidden one): its pictures all the same.
        m_browseTV->setCurrentItem(nullptr);
        setWindowTitle(QString::fromUtf8(LoadStr(str::AppTitle)) + " - " + QString::fromStdString(folder));
        ListFolder(folder);
        UpdateCommandStates();
    }
    // The list selects one picture at a time: the first given one it shows.
    QListWidgetItem* chosen = nullptr;
    for (const QString& path : paths) {
        const std::string wanted = normalPath(path);
        for (int i = 0; i < m_albumLV->count() && !chosen; ++i) {
            const ListItemRef data = itemData(m_albumLV->item(i));
            if (data && fs::path(data->path).lexically_normal().string() == wanted)
                chosen = m_albumLV->item(i);
        }
        if (chosen)
            break;
    }
    if (chosen) {
        m_albumLV->setCurrentItem(chosen);
        m_albumLV->scrollToItem(chosen);
    }
    m_albumLV->setFocus();
}

std::int32_t TMainFrm::MakeAlbumOfFolder(const QString& folder)
{
    const std::vector<std::string> pictures = picturesOfFolder(folder);
    if (pictures.empty()) {
        ShowMessage(this, tr("There are no pictures in this folder:\n%1").arg(QDir::toNativeSeparators(folder)),
                    platform::MsgIcon::Information);
        return 0;
    }
    QString name = QFileInfo(folder).fileName();
    if (name.isEmpty())
        name = QDir::toNativeSeparators(folder);
    if (m_browseMode)
        m_tabs->setCurrentIndex(0);
    std::int32_t id = 0;
    try {
        id = m_db.InsertAlbum(0, AlbumData{name.toStdString(), "", ""});
        m_db.AddPictures(pictures);
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
        if (id == 0)
            return 0;
    }
    const std::optional<std::string> stored = m_db.GetNodeName(id);
    QTreeWidgetItem* item =
        m_albumTV->addNode(nullptr, QString::fromStdString(stored.value_or(name.toStdString())), id, kKindAlbum);
    // Selecting the node lists the album.
    m_albumTV->setCurrentItem(item);
    m_albumTV->scrollToItem(item);
    m_albumTV->setFocus();
    return id;
}

} // namespace pictura::manager
