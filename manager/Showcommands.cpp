// SPDX-License-Identifier: GPL-3.0-or-later
// The slide show of the listed pictures, the album's music that plays with
// it, and the user manual.
#include "Mainform.h"

#include <exception>

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>

#include "Albumdb.h"
#include "Albumini.h"
#include "Albummusic.h"
#include "Appmessage.h"
#include "Caption.h"
#include "Common.h"
#include "Listing.h"
#include "MediaPlayer.h"
#include "Paths.h"
#include "Picturelist.h"
#include "Shell.h"
#include "StringTable.h"

namespace fs = std::filesystem;

namespace pictura::manager {

namespace {

QString str(int number)
{
    return QString::fromUtf8(LoadStr(number));
}

// The listed pictures as the show's source: each next picture comes from
// the window's NextShowPicture, so the list's order, the show index and the
// loop setting decide what follows.
class ListShowSource : public FetchShowPicture {
public:
    explicit ListShowSource(TMainFrm* window) : m_window(window) {}

    bool fetch(ShowPicture& next) override
    {
        if (!m_window)
            return false;
        const ListItemRef item = m_window->NextShowPicture();
        if (!item)
            return false;
        next.id = item->path;
        next.caption = Caption::fromBytes(item->captionBlock);
        next.backgroundColor = static_cast<std::uint32_t>(item->backgroundColor);
        next.decode = ScreenFrameDecoder(fs::path(item->path));
        return true;
    }

private:
    QPointer<TMainFrm> m_window;
};

// The first selected item of the list; null when none is selected.
QListWidgetItem* firstSelected(const QListWidget* list)
{
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? nullptr : selected.front();
}

} // namespace

// ---------------------------------------------------------------------------
// Slide show

void TMainFrm::StartSlideShow(bool automatic)
{
    if (automatic) {
        m_showIndex = 0;
    } else {
        QListWidgetItem* item = firstSelected(m_albumLV);
        if (!item)
            return;
        m_showIndex = m_albumLV->row(item);
    }
    const ShowSettings settings = ToShowSettings(ShowValuesOf(Settings));
    ShowWindowOptions options;
    QPointer<TMainFrm> self(this);
    options.poster = [self](int message, int wParam) {
        if (self)
            QCoreApplication::postEvent(self, new WindowMessage(message, wParam));
    };
    // A picture that cannot be shown is skipped; the show goes on and says
    // which ones it skipped once, when it ends.
    m_skippedPictures.clear();
    options.reporter = [self](QWidget*, const QString& text) {
        if (self)
            self->m_skippedPictures.push_back(text);
    };
    if (m_showOptionsHook)
        m_showOptionsHook(options);
    m_showWindow = OpenShowWindow(this, automatic ? 1 : 0, std::make_unique<ListShowSource>(this), settings,
                                  std::move(options));
    connect(m_showWindow, &QObject::destroyed, this, &TMainFrm::noteSkippedPictures);
}

void TMainFrm::noteSkippedPictures()
{
    if (m_skippedPictures.isEmpty())
        return;
    const int count = static_cast<int>(m_skippedPictures.size());
    const QString text = tr("%n picture(s) could not be shown and were skipped.", nullptr, count);
    // A note, not a question: the window stays usable while it is open.
    auto* note = new QMessageBox(QMessageBox::Warning, str(str::AppTitle), text, QMessageBox::Ok, this);
    note->setObjectName(QStringLiteral("SkippedPicturesNote"));
    note->setInformativeText(m_skippedPictures.join(QLatin1Char('\n')));
    note->setWindowModality(Qt::NonModal);
    note->setAttribute(Qt::WA_DeleteOnClose);
    note->show();
    m_skippedPictures.clear();
}

ListItemRef TMainFrm::NextShowPicture()
{
    QListWidgetItem* item = m_albumLV->item(m_showIndex);
    if (!item) {
        if (!Settings.LoopPlay)
            return nullptr;
        m_showIndex = 0;
        item = m_albumLV->item(0);
        if (!item)
            return nullptr;
    }
    ++m_showIndex;
    return itemData(item);
}

void TMainFrm::PickAlbumMusic()
{
    if (!m_currentAlbumNode)
        return;
    const QString title = str(str::SelectMusicFor) + m_currentAlbumNode->text(0);
    const QString filter = tr("All supported files (*.mp3 *.wav *.mid);;Mp3 files(*.mp3);;"
                              "Wav files(*.wav);;Midi files(*.mid)");
    QString file;
    if (m_musicChooser) {
        file = m_musicChooser(title, filter);
    } else {
        // Start where the album's music is, else in the home folder.
        QString start = QDir::homePath();
        AlbumRecord record;
        try {
            if (m_db.GetAlbumRecord(nodeId(m_currentAlbumNode), record) && !record.music.empty())
                start = QFileInfo(QString::fromStdString(m_listing->resolveStoredPath(record.music))).absolutePath();
        } catch (const std::exception&) {
            // The chooser still opens; storing the choice reports the catalogue's error.
        }
        file = QFileDialog::getOpenFileName(this, title, start, filter);
    }
    if (file.isEmpty())
        return;
    try {
        m_db.SetAlbumMusic(nodeId(m_currentAlbumNode), file.toStdString());
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
    }
}

// ---------------------------------------------------------------------------
// Album music

void TMainFrm::PlayAlbumMusic(qintptr wParam)
{
    m_music->stop();
    // Only an album has music; a browsed folder plays in silence.
    if (wParam != 1 || !Settings.PlayMusic || m_browseMode || !m_currentAlbumNode)
        return;
    AlbumRecord record;
    try {
        if (!m_db.GetAlbumRecord(nodeId(m_currentAlbumNode), record) || record.music.empty())
            return;
        // Repeats while the show plays, until the show asks to stop.
        m_music->play(fs::path(m_listing->resolveStoredPath(record.music)));
    } catch (const std::exception& e) {
        // Shown over the show, which goes on without music.
        QWidget* parent = m_showWindow ? m_showWindow.data() : static_cast<QWidget*>(this);
        ShowMessage(parent, QString::fromUtf8(e.what()), platform::MsgIcon::Error);
    }
}

bool TMainFrm::musicPlaying() const
{
    return m_music->playing();
}

platform::MediaPlayer& TMainFrm::mediaPlayer()
{
    return m_music->player();
}

// ---------------------------------------------------------------------------
// Help

void TMainFrm::menuUsermanualClick()
{
    const fs::path manual = platform::resourceFolder(m_programFolder) / "manual" / "index.html";
    const QString where = QString::fromStdString(manual.string());
    std::error_code ec;
    if (!fs::is_regular_file(manual, ec)) {
        showError(str(str::CantOpen) + where);
        return;
    }
    QPointer<TMainFrm> self(this);
    const auto noViewer = [self, where] {
        if (self)
            ShowMessage(self, tr("No program to show the user manual was found. The manual is the web page\n%1\n"
                                 "and opens in any web browser.").arg(where),
                        platform::MsgIcon::Information);
    };
    const bool opened = m_documentOpener ? m_documentOpener(manual) : platform::shellOpen(manual, noViewer);
    if (!opened)
        noViewer();
}

} // namespace pictura::manager
