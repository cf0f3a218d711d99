// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's commands: the show, releasing and exporting pictures,
// the picture dialogs, the options and the About box; and the settings key
// they use.
#include "Main.h"

#include <exception>
#include <filesystem>

#include "About.h"
#include "Commstr.h"
#include "Execonfig.h"
#include "Exifinfo.h"
#include "MessageBox.h"
#include "Orientation.h"
#include "Packagepicture.h"
#include "Packagereader.h"
#include "Paths.h"
#include "RegistryKey.h"
#include "Release.h"
#include "Selfproperty.h"
#include "Selfreg.h"

namespace fs = std::filesystem;

namespace pictura::viewer {

namespace {

QString fromUtf8(const std::string& text)
{
    // As in the main window's file, the text ends at its first NUL byte.
    return QString::fromUtf8(text.c_str());
}

} // namespace

void TExeMainForm::openShow(const ListItemData* from)
{
    // Each show reads through a stream of its own, and the picture source below takes ownership of
    // it.
    std::unique_ptr<PackageStream> stream = openPackage();
    if (!stream)
        return;
    PackageHeader header;
    // A header that cannot be read leaves the stream at its end: the show
    // then finds no picture.
    RewindPayload(*stream, m_options.payloadOffset, header);
    const ViewerSettings stored = LoadSettings(settingsKey());
    const ShowSettings settings = ToShowSettings(stored);
    // Auto-rotate is reloaded here, because the options dialog may have changed it since start-up.
    SetAutoRotate(stored.AutoRotate != 0);
    // playMusic reads the header and the music setting later, when the show posts its play-music
    // message.
    m_showHeader = header;
    m_showPlaysMusic = stored.PlayMusic != 0;
    // A given picture moves the stream to its record. Play leaves the stream where RewindPayload
    // put it.
    if (from)
        stream->seek(from->recordPosition);
    // Only one show runs at a time; an earlier one is closed first.
    if (m_show)
        m_show->close();
    ShowWindowOptions options;
    // The title is copied into the reporter, so the reporter does not refer to the window.
    const QString title = m_title;
    options.reporter = [title](QWidget* parent, const QString& text) {
        platform::MessageBox(parent, title, text, platform::MsgIcon::Error);
    };
    if (m_showOptionsHook)
        m_showOptionsHook(options);
    auto source = PackagePictureSource::owning(std::move(stream), m_options.payloadOffset, settings.LoopPlay);
    m_show = OpenShowWindow(this, from ? 0 : 1, std::move(source), settings, std::move(options));
}

void TExeMainForm::PlayClick()
{
    openShow(nullptr);
}

QString TExeMainForm::chooseFolder()
{
    return m_folderChooser(this, CommStr(CommStrId::ChooseFolder));
}

void TExeMainForm::ReleaseClick()
{
    const QString folder = chooseFolder();
    // A cancelled folder choice does nothing, not even a message.
    if (folder.isEmpty())
        return;
    bool succeeded = false;
    // A package that cannot be opened is reported as a failed release.
    if (std::unique_ptr<PackageStream> stream = openPackage()) {
        succeeded = ReleaseAllPictures(*stream, m_options.payloadOffset, fs::path(folder.toStdString()),
                                       [this](const std::string& target) {
            const platform::MsgResult answer = platform::MessageBox(
                this, m_title, fromUtf8(target) + CommStr(CommStrId::OverwriteQuestion),
                platform::MsgIcon::Question, platform::MsgButtons::YesNoCancel, platform::MsgResult::Yes);
            if (answer == platform::MsgResult::Yes)
                return OverwriteAnswer::Yes;
            // Any answer other than Yes or No, such as closing the box, cancels the release.
            return answer == platform::MsgResult::No ? OverwriteAnswer::No : OverwriteAnswer::Cancel;
        });
    }
    if (succeeded)
        message(CommStr(CommStrId::ReleaseSucceeded), static_cast<int>(platform::MsgIcon::Information));
    else
        message(CommStr(CommStrId::ReleaseFailed), static_cast<int>(platform::MsgIcon::Error));
}

void TExeMainForm::ExportSinglePictureClick()
{
    const std::optional<ListItemData> data = selectedData();
    if (!data)
        return;
    // The record position is taken before the folder dialog opens.
    const std::int64_t position = data->recordPosition;
    const QString folder = chooseFolder();
    if (folder.isEmpty())
        return;
    ExportResult result = ExportResult::Failed;
    if (std::unique_ptr<PackageStream> stream = openPackage()) {
        result = ExportPicture(*stream, position, fs::path(folder.toStdString()), [this](const std::string& target) {
            const platform::MsgResult answer = platform::MessageBox(
                this, m_title, fromUtf8(target) + CommStr(CommStrId::OverwriteQuestion),
                platform::MsgIcon::Question, platform::MsgButtons::YesNo, platform::MsgResult::Yes);
            // With only Yes and No offered, any answer other than Yes keeps the existing file.
            return answer == platform::MsgResult::Yes ? OverwriteAnswer::Yes : OverwriteAnswer::No;
        });
    }
    // Any other result shows no message.
    if (result == ExportResult::Exported)
        message(CommStr(CommStrId::ReleaseOneSucceeded), static_cast<int>(platform::MsgIcon::Information));
    else if (result == ExportResult::Failed)
        message(CommStr(CommStrId::ReleaseOneFailed), static_cast<int>(platform::MsgIcon::Error));
}

void TExeMainForm::showPictureInfo(InfoKind kind)
{
    const std::optional<ListItemData> data = selectedData();
    if (!data)
        return;
    // The dialogs read a file: they get a private temporary copy of the
    // picture, written through a stream of its own so that the loader's
    // reading position is never moved.
    ListItemData copy = *data;
    std::unique_ptr<PackageStream> stream = openPackage();
    if (!stream)
        return;
    PackagePictureRecord record;
    const auto bytes = ReadPictureAt(*stream, data->recordPosition, record);
    // A picture that cannot be read opens no dialog and shows no message.
    if (!bytes)
        return;
    fs::path temporary;
    try {
        temporary = SavePackagePicture(platform::privateTempFolder(), ReleaseFileName(record, 1), *bytes);
    } catch (const std::exception&) {
        // A copy that cannot be saved likewise ends the command silently.
        return;
    }
    // The dialogs read the file named here, so copy.name is switched to the temporary copy's path.
    copy.name = temporary.string();
    if (m_pictureDialogHook)
        m_pictureDialogHook(kind == InfoKind::Property ? "property" : "exif", copy);
    else if (kind == InfoKind::Property)
        TPictureProper(fromUtf8(copy.name), fromUtf8(copy.sizeText), copy.captionBlock, this).exec();
    else
        TExifInfoForm(fromUtf8(copy.name), this).exec();
    // The temporary copy is removed once the modal dialog, or the hook, has returned.
    platform::removePrivateTempFile(temporary);
}

void TExeMainForm::PropertyClick()
{
    showPictureInfo(InfoKind::Property);
}

void TExeMainForm::ExifInfoClick()
{
    showPictureInfo(InfoKind::Exif);
}

void TExeMainForm::OptionClick()
{
    TExeConfigDlg(settingsKey(), this).exec();
}

void TExeMainForm::AboutClick()
{
    TAboutForm(this).exec();
}

platform::RegistryKey& TExeMainForm::settingsKey()
{
    // An injected key always wins over the window's own key.
    if (m_options.settingsKey)
        return *m_options.settingsKey;
    if (!m_ownKey) {
        // The window's own key is made once, on first use, and kept for later calls.
        auto key = std::make_unique<platform::IniRegistryKey>(kRunshowKey);
        // A settings file that cannot be read leaves the defaults; the user
        // is told why, once.
        if (const std::optional<std::string> problem = key->problem())
            message(QString::fromStdString(*problem), static_cast<int>(platform::MsgIcon::Warning));
        m_ownKey = std::move(key);
    }
    return *m_ownKey;
}

} // namespace pictura::viewer
