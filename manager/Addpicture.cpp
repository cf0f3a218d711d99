// SPDX-License-Identifier: GPL-3.0-or-later
#include "Addpicture.h"

#include <algorithm>
#include <exception>

#include <QComboBox>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "Albumini.h"
#include "Appmessage.h"
#include "Albumdb.h"
#include "Imageex.h"
#include "Pipeline.h"
#include "Formbuilder.h"
#include "StringTable.h"

namespace pictura::manager {

namespace {

// Item data roles. The first holds the full path of a folder in the directory list or of a file in
// the chosen list. The second holds a folder's depth, which IndentedFolders turns into
// indentation.
constexpr int kPathRole = Qt::UserRole;
constexpr int kDepthRole = Qt::UserRole + 1;

// The folder list shows the folders above the open one each one step
// further in, icon and name together.
class IndentedFolders : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Moves the left edge of the item's rectangle by the indent, so the base class draws the icon
    // and the name together, further in.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem indented(option);
        indented.rect.setLeft(option.rect.left() + indent(option, index));
        QStyledItemDelegate::paint(painter, indented, index);
    }
    // Widens the hint by the same indent, so the list's scrolling still reaches the end of an
    // indented name.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QSize size = QStyledItemDelegate::sizeHint(option, index);
        return {size.width() + indent(option, index), size.height()};
    }

private:
    // The indent is the depth times two average character widths. For example, depth 3 with a
    // 7-pixel average width gives 42 pixels. An item without a depth reads 0 and is not indented.
    static int indent(const QStyleOptionViewItem& option, const QModelIndex& index)
    {
        return index.data(kDepthRole).toInt() * option.fontMetrics.averageCharWidth() * 2;
    }
};

// Enter in the folder list opens the current folder and goes no further, so
// that it never reaches the dialog's default button.
class EnterOpensFolder : public QObject {
public:
    using QObject::QObject;

protected:
    // Every other event and key passes on (false). Only Return or Enter with a current item is
    // used: it emits itemActivated, which the dialog connects to setDirectory. Returning true
    // keeps the key from reaching the dialog, where it would press Finish.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        auto* list = qobject_cast<QListWidget*>(watched);
        if (!list || (key != Qt::Key_Return && key != Qt::Key_Enter) || !list->currentItem())
            return false;
        Q_EMIT list->itemActivated(list->currentItem());
        return true;
    }
};

// A text of the program's string table, read as UTF-8.
QString text(int number)
{
    return QString::fromUtf8(LoadStr(number));
}

// Only valid, ready mounts that are not the root count, and only under /media/, /mnt/ or
// /run/media/. The root is added by drives itself, and other mounts are not offered.
bool isVolume(const QStorageInfo& volume)
{
    if (!volume.isValid() || !volume.isReady() || volume.isRoot())
        return false;
    const QString root = volume.rootPath();
    return root.startsWith(QLatin1String("/media/")) || root.startsWith(QLatin1String("/mnt/"))
        || root.startsWith(QLatin1String("/run/media/"));
}

// Keeps a single slash after the root: "/" and "a" give "/a", while "/home" and "a" give
// "/home/a".
QString joinPath(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

} // namespace

// The root always comes first, then each qualifying volume root once, even if it is mounted twice.
QStringList TAddPictureDlg::drives()
{
    QStringList roots{QStringLiteral("/")};
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (isVolume(volume) && !roots.contains(volume.rootPath()))
            roots << volume.rootPath();
    // The sort starts at the second entry, so "/" stays at index 0, which syncDrive uses as its
    // fallback.
    std::sort(roots.begin() + 1, roots.end());
    return roots;
}

TAddPictureDlg::TAddPictureDlg(QWidget* owner, AlbumDB& db, std::int32_t albumId)
    : QDialog(owner)
    , m_db(db)
    , m_albumId(albumId)
{
    setObjectName(QStringLiteral("AddPictureDlg"));
    setWindowTitle(tr("Add picture "));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // With no name for the node, the album name stays empty and the title shows only the
    // string-table text.
    if (std::optional<std::string> name = m_db.GetNodeName(albumId))
        m_albumName = QString::fromStdString(*name);

    // Three framed columns: the folder's picture files, the files chosen, the
    // preview with the dialog's buttons under it. Sizes follow the font.
    auto* label2 = form::named(new QLabel(tr("Select picture files:"), this), "Label2");
    m_driveComboBox = form::named(new QComboBox(this), "DriveComboBox");
    m_driveComboBox->addItems(drives());
    m_directoryListBox = form::named(new QListWidget(this), "DirectoryListBox");
    m_fileListBox = form::named(new QListWidget(this), "FileListBox");
    m_fileListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    m_select = form::button(this, "Select", tr("Add to album >>"));

    auto* label3 = form::named(new QLabel(tr("Selected picture files:"), this), "Label3");
    m_selectedList = form::named(new QListWidget(this), "SelectedList");
    m_selectedList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_remove = form::button(this, "Remove", tr("Delete"));
    m_clear = form::button(this, "Clear", tr("Clear"));

    auto* panel2 = form::named(new QFrame(this), "Panel2");
    panel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_fileName = form::named(new QLabel(QString(), panel2), "FileName");
    m_fileName->setAlignment(Qt::AlignCenter);
    auto* panel1 = form::named(new QFrame(panel2), "Panel1");
    panel1->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    m_prevImage = form::named(new TImageEx(panel1), "PrevImage");
    m_prevImage->setMinimumSize(169, 169);
    m_prevImage->SetBrush(palette().color(QPalette::Button));
    m_picInfo = form::named(new QLabel(QString(), panel2), "PicInfo");
    m_picInfo->setAlignment(Qt::AlignCenter);

    QPushButton* cancel = form::button(this, "Cancel", tr("Cancel"));
    QPushButton* create = form::button(this, "Create", tr("Finish"), form::Press::Default);

    // All three lists are at least 28 average characters wide, so they grow with the font.
    const int listWidth = fontMetrics().averageCharWidth() * 28;
    for (QWidget* list : {static_cast<QWidget*>(m_directoryListBox), static_cast<QWidget*>(m_fileListBox),
                          static_cast<QWidget*>(m_selectedList)})
        list->setMinimumWidth(listWidth);

    auto* pictures = new QVBoxLayout;
    pictures->addWidget(label2);
    pictures->addWidget(m_driveComboBox);
    pictures->addWidget(m_directoryListBox, 1);
    pictures->addWidget(m_fileListBox, 1);
    pictures->addWidget(m_select);

    auto* chosen = new QVBoxLayout;
    chosen->addWidget(label3);
    chosen->addWidget(m_selectedList, 1);
    chosen->addLayout(form::buttonRow({m_remove, m_clear}, Qt::AlignJustify));

    auto* imageBox = new QVBoxLayout(panel1);
    imageBox->setContentsMargins(4, 4, 4, 4);
    imageBox->addWidget(m_prevImage);
    auto* preview = new QVBoxLayout(panel2);
    preview->addWidget(m_fileName);
    preview->addWidget(panel1, 1);
    preview->addWidget(m_picInfo);
    auto* right = new QVBoxLayout;
    right->addWidget(panel2, 1);
    right->addLayout(form::buttonRow({cancel, create}));

    auto* layout = new QHBoxLayout(this);
    // Three sunken columns.
    layout->addWidget(form::framed(this, "", QFrame::StyledPanel | QFrame::Sunken, pictures), 1);
    layout->addWidget(form::framed(this, "", QFrame::StyledPanel | QFrame::Sunken, chosen), 1);
    layout->addLayout(right);

    // Delete and Clear stay off until the chosen list has something to act on.
    m_remove->setEnabled(false);
    m_clear->setEnabled(false);

    connect(m_driveComboBox, &QComboBox::activated, this, &TAddPictureDlg::DriveComboBoxChange);
    // The filter is parented to the list, so it is deleted with it.
    m_directoryListBox->installEventFilter(new EnterOpensFolder(m_directoryListBox));
    // Activating a folder item, by double-click or by Enter through the filter, opens the path
    // stored in it rather than its shown name.
    connect(m_directoryListBox, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { setDirectory(item->data(kPathRole).toString()); });
    connect(m_fileListBox, &QListWidget::itemSelectionChanged, this, &TAddPictureDlg::FileListBoxChange);
    connect(m_fileListBox, &QListWidget::itemDoubleClicked, this, &TAddPictureDlg::FileListBoxDblClick);
    connect(m_select, &QPushButton::clicked, this, &TAddPictureDlg::SelectClick);
    connect(m_selectedList, &QListWidget::itemClicked, this, &TAddPictureDlg::SelectedListClick);
    connect(m_remove, &QPushButton::clicked, this, &TAddPictureDlg::RemoveClick);
    connect(m_clear, &QPushButton::clicked, this, &TAddPictureDlg::ClearClick);
    connect(m_prevImage, &TImageEx::OnPictureChange, this, &TAddPictureDlg::PrevImagePictureChange);
    connect(cancel, &QPushButton::clicked, this, &TAddPictureDlg::CancelClick);
    connect(create, &QPushButton::clicked, this, &TAddPictureDlg::CreateClick);

    // Folder icons use the style's small icon size, so the rows stay one line high.
    const int iconSide = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    m_directoryListBox->setIconSize(QSize(iconSide, iconSide));
    m_directoryListBox->setItemDelegate(new IndentedFolders(m_directoryListBox));
    m_folderIcon = QFileIconProvider().icon(QFileIconProvider::Folder);
    m_openFolderIcon = QIcon::fromTheme(QStringLiteral("folder-open"), style()->standardIcon(QStyle::SP_DirOpenIcon));
    // Where the dialog was left the last time, while that folder exists.
    const QString last = QString::fromStdString(Settings.AddPictureFolder);
    // An empty or vanished last folder falls back to the home folder.
    setDirectory(!last.isEmpty() && QFileInfo(last).isDir() ? last : QDir::homePath());
    // The first folder is where the dialog starts, not a change of folder.
    m_select->setEnabled(true);
}

// The title is set again on each show, from the string table and the album name, replacing the
// title set in the constructor.
void TAddPictureDlg::showEvent(QShowEvent* event)
{
    setWindowTitle(text(str::AddPictureTo) + m_albumName);
    QDialog::showEvent(event);
}

// ---------------------------------------------------------------------------
// Moving in the file system

void TAddPictureDlg::setDirectory(const QString& folder)
{
    // A path that is not a folder is ignored and leaves everything as it was. cleanPath drops
    // "..", "." and a trailing slash: "/home/u/../u/" becomes "/home/u". syncDrive must run before
    // fillDirectoryList, which reads the current drive to cut the folder chain.
    QFileInfo info(folder);
    if (!info.isDir())
        return;
    m_directory = QDir::cleanPath(info.absoluteFilePath());
    syncDrive();
    fillDirectoryList();
    DirectoryListBoxChange();
}

void TAddPictureDlg::syncDrive()
{
    // The drive is the longest root that holds the folder.
    int best = 0;
    // Index 0 ("/") is the fallback. For example, with "/media/usb/photos" open, "/" matches with
    // length 1 and "/media/usb" matches through "/media/usb/" with length 10, so the volume wins.
    // Testing against root plus a slash keeps "/media/usb2" from matching "/media/usb".
    for (int i = 0; i < m_driveComboBox->count(); ++i) {
        const QString root = m_driveComboBox->itemText(i);
        const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
        if ((m_directory == root || m_directory.startsWith(prefix))
            && root.size() > m_driveComboBox->itemText(best).size())
            best = i;
    }
    m_driveComboBox->setCurrentIndex(best);
}

// The volume may have gone away since the list was filled. The combo then goes back to the drive
// of the folder still open.
void TAddPictureDlg::DriveComboBoxChange(int index)
{
    const QString root = m_driveComboBox->itemText(index);
    if (!QFileInfo(root).isDir()) {
        ShowMessage(this, tr("Cannot open %1").arg(root), platform::MsgIcon::Error);
        syncDrive();
        return;
    }
    setDirectory(root);
}

void TAddPictureDlg::fillDirectoryList()
{
    m_directoryListBox->clear();
    // The folders above, each one step further in, then the open folder...
    QStringList chain;
    // Walks up from the open folder, putting each parent in front, so the chain runs from the
    // file-system root down. It stops at the root or when cdUp fails.
    for (QDir dir(m_directory);; ) {
        chain.prepend(dir.absolutePath());
        if (dir.isRoot() || !dir.cdUp())
            break;
    }
    const QString root = m_driveComboBox->currentText();
    // On a volume, folders above its root are dropped. With drive "/media/usb", the chain "/",
    // "/media", "/media/usb", "/media/usb/photos" keeps only the last two. On "/" nothing is
    // dropped.
    chain.erase(std::remove_if(chain.begin(), chain.end(),
                               [&](const QString& path) { return path.size() < root.size() && root != QLatin1String("/"); }),
                chain.end());
    int depth = 0;
    for (const QString& path : chain) {
        // The root has no file name, so it shows as "/".
        const QString name = path == QLatin1String("/") ? path : QFileInfo(path).fileName();
        auto* item = new QListWidgetItem(name, m_directoryListBox);
        item->setData(kPathRole, path);
        item->setData(kDepthRole, depth);
        item->setIcon(m_openFolderIcon);
        ++depth;
    }
    // The last chain entry is the open folder. Making it current lets Enter reopen it.
    if (QListWidgetItem* open = m_directoryListBox->item(m_directoryListBox->count() - 1))
        m_directoryListBox->setCurrentItem(open);
    // ...and its visible sub-folders.
    const QStringList children =
        QDir(m_directory).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    // Sub-folders get the depth after the open folder's, one step further in. Hidden folders are
    // not listed, since the filter does not ask for them.
    for (const QString& child : children) {
        auto* item = new QListWidgetItem(child, m_directoryListBox);
        item->setData(kPathRole, joinPath(m_directory, child));
        item->setData(kDepthRole, depth);
        item->setIcon(m_folderIcon);
    }
}

// Signals are blocked, so clearing and refilling does not run FileListBoxChange and its preview
// for each change. Only names isPictureName accepts are listed, and none is selected afterwards.
void TAddPictureDlg::fillFileList()
{
    QSignalBlocker block(m_fileListBox);
    m_fileListBox->clear();
    const QStringList files = QDir(m_directory).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : files)
        if (isPictureName(name.toStdString()))
            m_fileListBox->addItem(name);
    m_fileListBox->setCurrentRow(-1);
}

// After a folder change nothing is selected, so Select is disabled and the preview is cleared.
void TAddPictureDlg::DirectoryListBoxChange()
{
    fillFileList();
    m_select->setEnabled(false);
    m_prevImage->ClearPicture();
}

// The list allows one selection; the path is built from the open folder and the shown name.
QString TAddPictureDlg::selectedFile() const
{
    const QList<QListWidgetItem*> selected = m_fileListBox->selectedItems();
    if (selected.isEmpty())
        return {};
    return joinPath(m_directory, selected.first()->text());
}

// Selecting a file enables Select, but an empty selection leaves the button as it was. The preview
// is loaded either way, also with an empty path.
void TAddPictureDlg::FileListBoxChange()
{
    const QString path = selectedFile();
    if (!path.isEmpty())
        m_select->setEnabled(true);
    loadPreview(path);
}

// A loading error is shown as a message and the dialog stays usable. What the preview shows
// afterwards is up to TImageEx.
void TAddPictureDlg::loadPreview(const QString& path)
{
    try {
        m_prevImage->LoadFromFile(path.toStdString());
    } catch (const std::exception& e) {
        ShowMessage(this, QString::fromUtf8(e.what()), platform::MsgIcon::Error);
    }
}

// ---------------------------------------------------------------------------
// Choosing

void TAddPictureDlg::chooseSelectedFile()
{
    // With nothing selected, nothing is added.
    const QString path = selectedFile();
    if (path.isEmpty())
        return;
    // The list box's exact-match search ignores letter case.
    for (int i = 0; i < m_selectedList->count(); ++i)
        if (m_selectedList->item(i)->data(kPathRole).toString().compare(path, Qt::CaseInsensitive) == 0)
            return;
    // The list shows file names; the full path is in the tool tip.
    auto* item = new QListWidgetItem(QFileInfo(path).fileName(), m_selectedList);
    item->setData(kPathRole, path);
    item->setToolTip(path);
    // Clear is enabled as soon as the list has an item. Delete waits for a click in the list.
    m_clear->setEnabled(true);
}

void TAddPictureDlg::FileListBoxDblClick()
{
    chooseSelectedFile();
}

// The row is taken before choosing, so that afterwards the selection can move one row down.
// Repeated clicks then add consecutive files; after the last row nothing is selected.
void TAddPictureDlg::SelectClick()
{
    const QList<QListWidgetItem*> selected = m_fileListBox->selectedItems();
    if (selected.isEmpty())
        return;
    const int row = m_fileListBox->row(selected.first());
    chooseSelectedFile();
    {
        // Moving the selection is silent; FileListBoxChange runs once afterwards to load the
        // preview of the new row.
        QSignalBlocker block(m_fileListBox);
        m_fileListBox->clearSelection();
        if (row + 1 < m_fileListBox->count())
            m_fileListBox->setCurrentRow(row + 1, QItemSelectionModel::ClearAndSelect);
        else
            m_fileListBox->setCurrentRow(-1);
    }
    FileListBoxChange();
}

// The paths come from the item data, in list order, as UTF-8 text.
std::vector<std::string> TAddPictureDlg::chosenPaths() const
{
    std::vector<std::string> paths;
    paths.reserve(static_cast<std::size_t>(m_selectedList->count()));
    for (int i = 0; i < m_selectedList->count(); ++i)
        paths.push_back(m_selectedList->item(i)->data(kPathRole).toString().toStdString());
    return paths;
}

// Clicking a chosen file previews it and enables Delete.
void TAddPictureDlg::SelectedListClick()
{
    const QList<QListWidgetItem*> selected = m_selectedList->selectedItems();
    if (selected.isEmpty())
        return;
    loadPreview(selected.first()->data(kPathRole).toString());
    m_remove->setEnabled(true);
}

// Deleting the item takes it out of the list. The selection is then cleared so that Delete turns
// off, and Clear turns off when the list is empty.
void TAddPictureDlg::RemoveClick()
{
    const QList<QListWidgetItem*> selected = m_selectedList->selectedItems();
    if (!selected.isEmpty())
        delete selected.first();
    m_selectedList->clearSelection();
    m_selectedList->setCurrentRow(-1);
    if (m_selectedList->selectedItems().isEmpty())
        m_remove->setEnabled(false);
    if (m_selectedList->count() == 0)
        m_clear->setEnabled(false);
}

// Emptying the list leaves nothing for Delete or Clear.
void TAddPictureDlg::ClearClick()
{
    m_selectedList->clear();
    m_clear->setEnabled(false);
    m_remove->setEnabled(false);
}

// Runs on each picture change of the preview, so the name and the picture information follow
// whichever list loaded it.
void TAddPictureDlg::PrevImagePictureChange()
{
    m_fileName->setText(m_prevImage->fileName());
    m_picInfo->setText(m_prevImage->GetPictureInfo());
}

// ---------------------------------------------------------------------------
// Finish and Cancel

void TAddPictureDlg::CreateClick()
{
    // Finish with an empty list only reports the fact and keeps the dialog open.
    if (m_selectedList->count() == 0) {
        ShowMessage(this, text(str::NoPictureSelected), platform::MsgIcon::Error);
        return;
    }
    // The album is opened before the paths are added. On any error the message is shown, and the
    // dialog and its list stay, so Finish can be tried again.
    try {
        m_db.OpenAlbum(m_albumId);
        m_db.AddPictures(chosenPaths());
    } catch (const std::exception& e) {
        ShowMessage(this, QString::fromUtf8(e.what()), platform::MsgIcon::Error);
        return;
    }
    accept();
}

// Goes through reject, so a non-empty list still asks before closing.
void TAddPictureDlg::CancelClick()
{
    reject();
}

// Runs for Finish and for a confirmed cancel alike. The open folder is saved in both cases.
void TAddPictureDlg::done(int result)
{
    Settings.AddPictureFolder = m_directory.toStdString();
    // A failed save is not reported, and the dialog closes all the same.
    try {
        SaveSettings();
    } catch (const std::exception&) {
        // Only the folder of the next time is lost.
    }
    QDialog::done(result);
}

void TAddPictureDlg::reject()
{
    // The question comes only when files are chosen, with No as the default. Any answer but Yes
    // keeps the dialog open.
    if (m_selectedList->count() != 0
        && ShowMessage(this, text(str::QuitWithoutSave), platform::MsgIcon::Question, platform::MsgButtons::YesNo,
                       platform::MsgResult::No)
               != platform::MsgResult::Yes)
        return;
    QDialog::reject();
}

} // namespace pictura::manager
