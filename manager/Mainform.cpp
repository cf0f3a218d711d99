// SPDX-License-Identifier: GPL-3.0-or-later
#include "Mainform.h"

#include <algorithm>
#include <exception>

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMutexLocker>
#include <QMenuBar>
#include <QProgressBar>
#include <QSplitter>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "Albumdb.h"
#include "Albumini.h"
#include "Albummusic.h"
#include "Appmessage.h"
#include "Colorref.h"
#include "Exiflabels.h"
#include "Exiftable.h"
#include "Listing.h"
#include "MediaPlayer.h"
#include "Picturelist.h"
#include "StringTable.h"
#include "Systreeviewmain.h"
#include "Translation.h"

namespace fs = std::filesystem;

// Q_INIT_RESOURCE cannot be used inside a namespace, so the resource set is registered from this
// file-scope function, which the constructor calls before any icon is loaded.
static void initManagerResources()
{
    Q_INIT_RESOURCE(icons);
}

namespace pictura::manager {

namespace {

// Turns a string table entry into text, reading its bytes as UTF-8.
QString str(int number)
{
    return QString::fromUtf8(LoadStr(number));
}

// Reads the bytes as UTF-8, as QString::fromStdString does.
QString qstr(const std::string& s)
{
    return QString::fromStdString(s);
}

} // namespace

// The order matters: buildForm makes the trees, the list and the status panels that buildCommands
// wires to its actions, and FormCreate then enables those actions through UpdateCommandStates.
TMainFrm::TMainFrm(AlbumDB& db, fs::path programFolder, ThumbnailMaker maker, QWidget* parent)
    : QMainWindow(parent),
      m_db(db),
      m_programFolder(std::move(programFolder)),
      m_music(std::make_unique<AlbumMusic>())
{
    initManagerResources();
    InstallEnglishPlurals();
    buildForm(std::move(maker));
    buildCommands();
    FormCreate();
}

TMainFrm::~TMainFrm()
{
    // The loader goes first, so that it no longer posts thumbnails to a window that is being
    // destroyed.
    StopLoader();
    // Each WM_LOADER_BEGIN pushed one override cursor. A loader stopped before its WM_LOADER_END
    // arrived leaves some pushed, and they are popped here so that the application cursor does not
    // stay busy.
    while (m_busyCursors > 0) {
        QApplication::restoreOverrideCursor();
        --m_busyCursors;
    }
}

void TMainFrm::buildForm(ThumbnailMaker maker)
{
    setObjectName(QStringLiteral("MainFrm"));
    resize(641, 510);

    auto* central = new QWidget(this);
    auto* centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    centralLayout->setSpacing(0);

    m_leftSplitter = new QSplitter(Qt::Horizontal, central);
    m_leftSplitter->setObjectName(QStringLiteral("LeftSplitter"));
    m_leftSplitter->setHandleWidth(3);
    m_leftSplitter->setChildrenCollapsible(false);
    m_panel1 = buildTreeSide(m_leftSplitter);
    m_listing = std::make_unique<Listing>(m_programFolder, std::move(maker), this, m_leftSplitter);
    m_albumLV = m_listing->view();
    // The tree side is widget 0 and the list is widget 1. The stretch factors below and
    // FormClose's sizes()[0] depend on this order: extra width goes to the list, and the tree
    // keeps its saved width.
    m_leftSplitter->addWidget(m_panel1);
    m_leftSplitter->addWidget(m_albumLV);
    m_leftSplitter->setStretchFactor(0, 0);
    m_leftSplitter->setStretchFactor(1, 1);
    centralLayout->addWidget(m_leftSplitter, 1);
    buildStatusPanels(central);
    centralLayout->addWidget(m_statusPanel);
    setCentralWidget(central);

    // Hints: every control's status tip appears in Grid4.
    m_albumTV->setStatusTip(tr("Albums and folders"));
    m_browseTV->setStatusTip(tr("Folders on disk"));
    m_albumLV->setStatusTip(tr("Pictures"));
    m_exifView->setStatusTip(tr("Camera data of the selected picture"));

    // Tab goes in reading order: the tree, the pictures, the camera data,
    // the tabs under which the tree is chosen.
    setTabOrder(m_albumTV, m_browseTV);
    setTabOrder(m_browseTV, m_albumLV);
    setTabOrder(m_albumLV, m_exifView);
    setTabOrder(m_exifView, m_tabs);

    // currentItemChanged also passes the previous item; the lambda takes only the new one. Making
    // a node current lists it when it is an album.
    connect(m_albumTV, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* node) { AlbumTVChange(node); });
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) { TVTypeTabChange(index); });
    connect(m_browseTV, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* node) { BrowseTVChange(node); });
    connect(m_albumLV, &QListWidget::itemSelectionChanged, this, [this] { AlbumLVSelectItem(); });
    // A click on an item that is already selected changes no selection, so itemSelectionChanged
    // would not refresh the commands; this does.
    connect(m_albumLV, &QListWidget::itemClicked, this, [this] { UpdateCommandStates(); });
}

// The left side: the tabs over the album tree or the disk's folders, and
// under them the EXIF panel.
QWidget* TMainFrm::buildTreeSide(QWidget* parent)
{
    auto* side = new QWidget(parent);
    side->setObjectName(QStringLiteral("Panel1"));
    // The same 40-pixel floor is applied to the saved tree width in FormCreate, so a stored width
    // can never be smaller than the panel allows.
    side->setMinimumWidth(40);
    auto* panelLayout = new QVBoxLayout(side);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    m_bottomSplitter = new QSplitter(Qt::Vertical, side);
    m_bottomSplitter->setObjectName(QStringLiteral("TvBottomSplitter"));
    m_bottomSplitter->setHandleWidth(3);
    m_bottomSplitter->setChildrenCollapsible(false);
    panelLayout->addWidget(m_bottomSplitter);

    auto* treeArea = new QWidget(m_bottomSplitter);
    auto* treeLayout = new QVBoxLayout(treeArea);
    treeLayout->setContentsMargins(0, 2, 0, 0);
    treeLayout->setSpacing(0);
    m_tabs = new QTabBar(treeArea);
    m_tabs->setObjectName(QStringLiteral("TVTypeTab"));
    m_tabs->addTab(tr("Album"));
    m_tabs->addTab(tr("Browse"));
    m_tabs->setExpanding(false);
    m_tabs->setDrawBase(false);
    treeLayout->addWidget(m_tabs);
    // Both trees share one layout and only one of them is visible at a time; SetBrowseMode swaps
    // them.
    m_albumTV = new AlbumTree(treeArea);
    treeLayout->addWidget(m_albumTV);
    m_browseTV = new TSysTreeView(treeArea);
    m_browseTV->setObjectName(QStringLiteral("BrowseTV"));
    m_browseTV->setRootIsDecorated(false);
    m_browseTV->hide();
    treeLayout->addWidget(m_browseTV);

    // It starts with no rows and two columns; ShowExifOf fills the rows for the selected picture,
    // and ClearPictureList empties them again.
    m_exifView = new QTableWidget(0, 2, m_bottomSplitter);
    m_exifView->setObjectName(QStringLiteral("ExifInfo_ListView"));
    m_exifView->setHorizontalHeaderLabels({tr("Items"), tr("Value")});
    SetUpExifTable(*m_exifView);
    m_exifView->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Interactive);

    m_bottomSplitter->addWidget(treeArea);
    m_bottomSplitter->addWidget(m_exifView);
    // Extra height goes to the EXIF table, so the tree area keeps the height saved in
    // Settings.ExifViewTop.
    m_bottomSplitter->setStretchFactor(0, 0);
    m_bottomSplitter->setStretchFactor(1, 1);
    return side;
}

// ---------------------------------------------------------------------------
// Start-up and closing

void TMainFrm::FormCreate()
{
    // The settings first: the thumbnail size, colours and splitter positions
    // come from them. A settings file that cannot be read leaves the
    // defaults, and says so.
    try {
        LoadSettings();
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
    }
    SetThumbnailSize();
    // Empty status panels, no progress bar until a loader runs.
    SetStatusPanel(0, QString());
    HideProgress();
    // Nothing is listed yet: the commands' rules disable what needs a
    // listing; the window takes its title, colours and sizes.
    UpdateCommandStates();
    setWindowTitle(str(str::AppTitle));
    applyBackgroundColor();
    // Only the first pane's size comes from the settings; the second value fills the rest of the
    // splitter.
    m_leftSplitter->setSizes({std::max(40, Settings.LeftTreeWidth), 1000});
    m_bottomSplitter->setSizes({std::max(40, Settings.ExifViewTop), 200});
    // The catalogue: its tree, and the first node made current (which lists
    // it when it is an album). A catalogue held by another program may end
    // the start-up here, when the user chooses to quit.
    if (!OpenCatalogue()) {
        // Only records the user's choice to quit; the window does not close here.
        m_quitChosen = true;
        return;
    }
    // False when opening failed with any error other than the catalogue being in use; the tree
    // then stays empty.
    if (m_databaseOpen) {
        FillTree();
        // The first album's thumbnails are made once the window is up.
        m_listing->holdLoader();
        // Making the first node current lists it through AlbumTVChange while the loader is held,
        // so no thumbnails are made before the window has shown.
        if (m_albumTV->topLevelItemCount() > 0)
            m_albumTV->setCurrentItem(m_albumTV->topLevelItem(0));
        // A zero-delay timer fires only once the event loop runs, which is after the window has
        // been shown.
        QTimer::singleShot(0, this, [this] { m_listing->releaseLoader(); });
    }
    // The Album tab shows; the disk's folders are read when the Browse tab
    // is first chosen.
    m_browseMode = false;
}

// Loops only while the catalogue is in use and the user picks Retry. Quit returns false. Any other
// error is shown and returns true with m_databaseOpen still false, so the window opens without a
// tree.
bool TMainFrm::OpenCatalogue()
{
    // Another program working on the catalogue (pictura-cli, say) usually
    // finishes soon: the user may wait for it and try again, or quit. The
    // window never opens on an empty tree whose commands would all fail.
    for (;;) {
        try {
            m_db.OpenDatabase();
            m_databaseOpen = true;
            // A warning does not stop the opening: the catalogue is used, and the user is told.
            if (!m_db.OpenWarning().empty())
                showError(QString::fromUtf8(m_db.OpenWarning().c_str()));
            return true;
        } catch (const CatalogueInUse& e) {
            // Handlers are tried in order, so the in-use case is caught here before the general
            // std::exception handler below.
            const QString text = QString::fromUtf8(e.what()) + QStringLiteral(".\n\n")
                + tr("Choose Retry once that program has finished with it, or Quit.");
            if (ShowMessage(this, text, platform::MsgIcon::Warning, platform::MsgButtons::RetryQuit,
                            platform::MsgResult::Retry)
                != platform::MsgResult::Retry)
                return false;
        } catch (const std::exception& e) {
            showError(QString::fromUtf8(e.what()));
            return true;
        }
    }
}

void TMainFrm::FillTree()
{
    m_albumTV->fill(m_db.FillTree());
}

// The close is always accepted; FormClose only saves state and reports errors, it never vetoes.
void TMainFrm::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
}

void TMainFrm::FormClose()
{
    // Zero is not 1, so PlayAlbumMusic stops any music that is playing.
    PlayAlbumMusic(0);
    // The thumbnails go with the loader's items; the list itself stays as
    // it is until the window goes.
    StopLoader();
    {
        // The loader is already stopped, and the lock keeps other users of the shared list out
        // while its entries, and their thumbnails, are dropped.
        QMutexLocker lock(&loaderShared()->itemListLock);
        loaderShared()->itemList.clear();
    }
    const QList<int> left = m_leftSplitter->sizes();
    const QList<int> tree = m_bottomSplitter->sizes();
    // A collapsed or missing pane reports 0 and would overwrite a usable width, so only a positive
    // size is stored.
    if (left.size() == 2 && left[0] > 0)
        Settings.LeftTreeWidth = left[0];
    if (tree.size() == 2 && tree[0] > 0)
        Settings.ExifViewTop = tree[0];
    try {
        SaveSettings();
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
    }
}

// ---------------------------------------------------------------------------
// Listing

int TMainFrm::itemCount() const
{
    return m_listing->count();
}

ListItemRef TMainFrm::itemData(const QListWidgetItem* item)
{
    return PictureList::itemData(item);
}

const std::shared_ptr<LoaderShared>& TMainFrm::loaderShared() const
{
    return m_listing->loaderShared();
}

void TMainFrm::AlbumTVChange(QTreeWidgetItem* node)
{
    // Selecting a folder leaves the album that was listed on screen: SelectAlbumNode returns early
    // for a non-album. m_albumSelected, though, follows the node, so the album commands switch
    // off.
    SelectAlbumNode(node, false);
    m_albumSelected = nodeIsAlbum(node);
    UpdateCommandStates();
}

void TMainFrm::SelectAlbumNode(QTreeWidgetItem* node, bool forced)
{
    if (!node) {
        ClearPictureList();
        return;
    }
    if (!nodeIsAlbum(node))
        return;
    // forced relists the same album. The Album tab uses it after browsing has replaced the list,
    // and a new thumbnail size uses it so the thumbnails are made again.
    if (node == m_currentAlbumNode && !forced)
        return;
    try {
        // The node becomes current before the catalogue opens it, so after a failed open it still
        // counts as the listed album.
        m_currentAlbumNode = node;
        m_db.OpenAlbum(nodeId(node));
        ListCurrentAlbum();
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
    }
}

void TMainFrm::BringToFront()
{
    // Clears only the minimized bit and keeps the other state bits, such as maximized.
    if (isMinimized())
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void TMainFrm::ListCurrentAlbum()
{
    // The old list goes before anything is read, so an album whose listing fails shows no stale
    // pictures.
    ClearPictureList();
    UpdateStatusCounts();
    const NodeEntry* current = m_db.CurrentNode();
    const std::string name = current ? current->name : std::string();
    setWindowTitle(str(str::AppTitle) + " - " + QString::fromUtf8(name.c_str()));
    const int count = m_db.CurrentAlbumRecord().pictureCount;
    // Example: an album with 0 pictures leaves an empty list and the new title, and
    // m_albumSelected is not set here.
    if (count <= 0)
        return;
    m_db.OpenAlbum(current->id);
    try {
        m_listing->listAlbum(m_db, count);
    } catch (...) {
        // The counts are brought up to date for the partial list before the error goes back to the
        // caller, which shows it.
        UpdateStatusCounts();
        throw;
    }
    m_albumSelected = true;
    UpdateCommandStates();
    UpdateStatusCounts();
}

void TMainFrm::ClearPictureList()
{
    m_listing->clear();
    // The EXIF rows belong to a picture of the old listing.
    m_exifView->setRowCount(0);
}

bool TMainFrm::AddPictureItem(const std::string& path, const PictureRecord* record)
{
    return m_listing->addPicture(path, record);
}

void TMainFrm::ListFolder(std::string path)
{
    m_exifView->setRowCount(0);
    m_listing->listFolder(std::move(path));
    UpdateStatusCounts();
}

void TMainFrm::StartLoader()
{
    m_listing->startLoader();
}

void TMainFrm::StopLoader()
{
    m_listing->stopLoader();
}

// ---------------------------------------------------------------------------
// Tabs and browsing

void TMainFrm::TVTypeTabChange(int index)
{
    // Index 0 is the Album tab, as added in buildTreeSide; every other index browses the disk.
    if (index == 0) {
        SetBrowseMode(false);
        // Forced, because while browsing the list held a folder's pictures even though the album
        // node did not change.
        SelectAlbumNode(m_currentAlbumNode, true);
    } else {
        SetBrowseMode(true);
        BrowseTVChange(m_browseTV->currentItem());
    }
    UpdateCommandStates();
}

void TMainFrm::SetBrowseMode(bool browse)
{
    m_browseMode = browse;
    m_albumTV->setVisible(!browse);
    // The disk's folders are read only when the Browse tab is first shown.
    if (browse)
        m_browseTV->ensureInitialized();
    m_browseTV->setVisible(browse);
    if (browse)
        m_browseTV->setFocus();
    else
        m_albumTV->setFocus();
}

void TMainFrm::BrowseTVChange(QTreeWidgetItem* node)
{
    // With the Album tab shown, a change in the hidden disk tree must not replace the album's
    // listing.
    if (!m_browseMode)
        return;
    if (node) {
        const std::string path = TSysTreeView::dataOf(node).path;
        // The title names what is listed: here the folder on disk.
        setWindowTitle(str(str::AppTitle) + " - " + QString::fromStdString(path));
        ListFolder(path);
    } else {
        ClearPictureList();
    }
    UpdateCommandStates();
}

// ---------------------------------------------------------------------------
// Selection and the EXIF panel

void TMainFrm::AlbumLVSelectItem()
{
    // Only the first selected item feeds panels 2 and 3 and the EXIF table.
    const QList<QListWidgetItem*> selected = m_albumLV->selectedItems();
    if (selected.isEmpty()) {
        SetStatusPanel(2, QString());
        SetStatusPanel(3, QString());
    } else {
        const ListItemRef data = itemData(selected.front());
        SetStatusPanel(2, selected.front()->text());
        if (data) {
            // The size text comes from the loader's shared data through its own accessor, not from
            // the item.
            SetStatusPanel(3, qstr(loaderShared()->sizeTextOf(*data)));
            ShowExifOf(data->path);
        }
    }
    UpdateCommandStates();
}

void TMainFrm::ShowExifOf(const std::string& path)
{
    ShowExifRows(*m_exifView, path, ExifRowLook::Coloured);
    ApplyExifLabels(*m_exifView);
}

void TMainFrm::SetThumbnailSize()
{
    m_albumLV->setThumbnailSide(Settings.ThumbSize);
}

void TMainFrm::applyBackgroundColor()
{
    // Settings.BackGroundColor is a colour reference; colorFromRef turns it into a QColor, and the
    // list and the EXIF table get the same base colour.
    const QColor colour = colorFromRef(static_cast<std::uint32_t>(Settings.BackGroundColor));
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(m_albumLV), static_cast<QAbstractItemView*>(m_exifView)}) {
        QPalette palette = view->palette();
        palette.setColor(QPalette::Base, colour);
        // The text stays black whatever the chosen background is.
        palette.setColor(QPalette::Text, Qt::black);
        view->setPalette(palette);
    }
}

void TMainFrm::showError(const QString& text)
{
    ShowMessage(this, text, platform::MsgIcon::Error);
}

// ---------------------------------------------------------------------------
// Messages

bool TMainFrm::event(QEvent* event)
{
    const int type = static_cast<int>(event->type());
    // The window messages are treated as one contiguous range of event types, from
    // WM_THUMBNAIL_DONE to WM_SHOWFINISHED. The dynamic_cast makes sure that an unrelated event
    // with a number in that range falls through to QMainWindow.
    if (type >= WM_THUMBNAIL_DONE && type <= WM_SHOWFINISHED) {
        if (auto* message = dynamic_cast<WindowMessage*>(event)) {
            handleWindowMessage(*message);
            return true;
        }
    }
    if (event->type() == QEvent::StatusTip) {
        // Handled here, so the tip shows in Grid4 and QMainWindow does not show it in its own
        // status bar.
        m_grid[4]->setText(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

void TMainFrm::handleWindowMessage(const WindowMessage& message)
{
    switch (message.number()) {
    case WM_THUMBNAIL_DONE:
        m_albumLV->thumbnailMade(static_cast<int>(message.wParam()));
        break;
    case WM_LOADER_BEGIN:
        QApplication::setOverrideCursor(Qt::BusyCursor);
        ++m_busyCursors;
        break;
    case WM_LOADER_END:
        // Guarded, so an END without a matching BEGIN never pops a cursor that this window did not
        // push.
        if (m_busyCursors > 0) {
            QApplication::restoreOverrideCursor();
            --m_busyCursors;
        }
        break;
    case WM_PROGRESS_START:
        // A maximum of at least 1 keeps the bar a normal progress bar. Example: wParam 0 gives a
        // range of 0 to 1 rather than 0 to 0, which QProgressBar draws as a busy indicator.
        m_progress->setMaximum(std::max<int>(1, static_cast<int>(message.wParam())));
        m_progress->setValue(0);
        ShowProgress();
        break;
    case WM_PROGRESS_END:
        HideProgress();
        break;
    case WM_PROGRESS_STEP:
        m_progress->setValue(m_progress->value() + 1);
        break;
    case WM_THUMBSIZE_CHANGED:
        // Whatever is listed, folder or album, is listed again so that its thumbnails are made at
        // the new size.
        SetThumbnailSize();
        if (m_browseMode)
            BrowseTVChange(m_browseTV->currentItem());
        else
            SelectAlbumNode(m_currentAlbumNode, true);
        break;
    case WM_BKCOLOR_CHANGED:
        applyBackgroundColor();
        break;
    // wParam 1 starts the current album's music; any other value stops it.
    case WM_PLAYMUSIC:
        PlayAlbumMusic(message.wParam());
        break;
    case WM_SHOWFINISHED:
        ShowMessage(this, str(str::NoMorePictures), platform::MsgIcon::Information);
        break;
    default:
        break;
    }
}

} // namespace pictura::manager
