// SPDX-License-Identifier: GPL-3.0-or-later
#include "Mainform.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <vector>

#include <QApplication>
#include <QCloseEvent>
#include <QCollator>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMutexLocker>
#include <QProgressBar>
#include <QScreen>
#include <QSplitter>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "Albumdb.h"
#include "Albumini.h"
#include "Colorref.h"
#include "Exiftable.h"
#include "MediaPlayer.h"
#include "Appmessage.h"
#include "Paths.h"
#include "Recordfields.h"
#include "StringTable.h"
#include "Exiflabels.h"
#include "Translation.h"
#include "Picturelist.h"
#include "Systreeviewmain.h"

namespace fs = std::filesystem;

static void initManagerResources()
{
    Q_INIT_RESOURCE(icons);
}

namespace pictura::manager {

namespace {

constexpr int kNodeIdRole = Qt::UserRole;
constexpr int kParentIdRole = Qt::UserRole + 1;
constexpr int kKindRole = Qt::UserRole + 2;

QString str(int number)
{
    return QString::fromUtf8(LoadStr(number));
}

QString qstr(const std::string& s)
{
    return QString::fromStdString(s);
}

bool matchesPictureMask(const QString& name, const QString& extension)
{
    return name.endsWith(extension, Qt::CaseInsensitive) && name.size() > extension.size();
}

} // namespace

TMainFrm::TMainFrm(AlbumDB& db, fs::path programFolder, ThumbnailMaker maker, QWidget* parent)
    : QMainWindow(parent),
      m_db(db),
      m_programFolder(std::move(programFolder)),
      m_maker(std::move(maker)),
      m_shared(std::make_shared<LoaderShared>()),
      m_mediaPlayer(std::make_unique<platform::SdlMediaPlayer>())
{
    initManagerResources();
    InstallEnglishPlurals();
    m_shared->setReceiver(this);
    buildForm();
    buildCommands();
    FormCreate();
}

TMainFrm::~TMainFrm()
{
    StopLoader();
    m_shared->setReceiver(nullptr);
    while (m_busyCursors > 0) {
        QApplication::restoreOverrideCursor();
        --m_busyCursors;
    }
}

void TMainFrm::buildForm()
{
    setObjectName(QStringLiteral("MainFrm"));
    resize(641, 510);
    setWindowIcon(QIcon(QStringLiteral(":/icons/pictura.svg")));

    auto* central = new QWidget(this);
    auto* centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    centralLayout->setSpacing(0);

    m_leftSplitter = new QSplitter(Qt::Horizontal, central);
    m_leftSplitter->setObjectName(QStringLiteral("LeftSplitter"));
    m_leftSplitter->setHandleWidth(3);
    m_leftSplitter->setChildrenCollapsible(false);

    m_panel1 = new QWidget(m_leftSplitter);
    m_panel1->setObjectName(QStringLiteral("Panel1"));
    m_panel1->setMinimumWidth(40);
    auto* panelLayout = new QVBoxLayout(m_panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    m_bottomSplitter = new QSplitter(Qt::Vertical, m_panel1);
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

    m_albumTV = new QTreeWidget(treeArea);
    m_albumTV->setObjectName(QStringLiteral("AlbumTV"));
    m_albumTV->setHeaderHidden(true);
    m_albumTV->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_albumTV->setIconSize(QSize(16, 16));
    // TVImageList: folder, selected folder, album, selected album.
    m_folderIcon.addFile(QStringLiteral(":/icons/folder.svg"), QSize(16, 16), QIcon::Normal);
    m_folderIcon.addFile(QStringLiteral(":/icons/folderopen.svg"), QSize(16, 16), QIcon::Selected);
    m_albumIcon.addFile(QStringLiteral(":/icons/album.svg"), QSize(16, 16), QIcon::Normal);
    m_albumIcon.addFile(QStringLiteral(":/icons/albumopen.svg"), QSize(16, 16), QIcon::Selected);
    treeLayout->addWidget(m_albumTV);

    m_browseTV = new TSysTreeView(treeArea);
    m_browseTV->setObjectName(QStringLiteral("BrowseTV"));
    m_browseTV->setRootIsDecorated(false);
    m_browseTV->hide();
    treeLayout->addWidget(m_browseTV);

    m_exifView = new QTableWidget(0, 2, m_bottomSplitter);
    m_exifView->setObjectName(QStringLiteral("ExifInfo_ListView"));
    m_exifView->setHorizontalHeaderLabels({tr("Items"), tr("Value")});
    SetUpExifTable(*m_exifView);
    m_exifView->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Interactive);

    m_bottomSplitter->addWidget(treeArea);
    m_bottomSplitter->addWidget(m_exifView);
    m_bottomSplitter->setStretchFactor(0, 0);
    m_bottomSplitter->setStretchFactor(1, 1);

    m_albumLV = new PictureList(m_shared, m_maker, m_leftSplitter);
    m_albumLV->setObjectName(QStringLiteral("AlbumLV"));

    m_leftSplitter->addWidget(m_panel1);
    m_leftSplitter->addWidget(m_albumLV);
    m_leftSplitter->setStretchFactor(0, 0);
    m_leftSplitter->setStretchFactor(1, 1);
    centralLayout->addWidget(m_leftSplitter, 1);

    m_statusPanel = new QWidget(central);
    m_statusPanel->setObjectName(QStringLiteral("StatusPanel"));
    m_statusPanel->setFixedHeight(20);
    for (int i = 0; i < 5; ++i) {
        m_grid[i] = new QLabel(m_statusPanel);
        m_grid[i]->setObjectName(QStringLiteral("Grid%1").arg(i));
        m_grid[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        m_grid[i]->setIndent(2);
        m_grid[i]->setGeometry(i * 74, 0, 72, 20);
    }
    m_grid5 = new QWidget(m_statusPanel);
    m_grid5->setObjectName(QStringLiteral("Grid5"));
    m_progress = new QProgressBar(m_grid5);
    m_progress->setObjectName(QStringLiteral("LoadingProgress"));
    m_progress->setGeometry(2, 2, 120, 15);
    m_progress->setTextVisible(false);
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

    connect(m_albumTV, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* node) { AlbumTVChange(node); });
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) { TVTypeTabChange(index); });
    connect(m_browseTV, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* node) { BrowseTVChange(node); });
    connect(m_albumLV, &QListWidget::itemSelectionChanged, this, [this] { AlbumLVSelectItem(); });
    connect(m_albumLV, &QListWidget::itemClicked, this, [this] { UpdateCommandStates(); });
}

// ---------------------------------------------------------------------------
// Start-up and closing

void TMainFrm::FormCreate()
{
    // Steps 1 and 2: date display and hints are handled where they are shown
    // (info tip, event()).
    // Step 3: the shared state exists since construction; no loader runs.
    m_shared->stopFlag = true;
    // Step 4, 5. A settings file that cannot be read leaves the defaults.
    try {
        LoadSettings();
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
    }
    SetThumbnailSize();
    // Step 6.
    SetStatusPanel(0, QString());
    HideProgress();
    // Step 7.
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    // Step 9, 10.
    UpdateCommandStates();
    setWindowTitle(str(str::AppTitle));
    applyBackgroundColor();
    m_leftSplitter->setSizes({std::max(40, Settings.LeftTreeWidth), 1000});
    m_bottomSplitter->setSizes({std::max(40, Settings.ExifViewTop), 200});
    // Step 11, 12.
    if (!OpenCatalogue()) {
        m_quitChosen = true;
        return;
    }
    if (m_databaseOpen) {
        FillTree();
        if (m_albumTV->topLevelItemCount() > 0)
            m_albumTV->setCurrentItem(m_albumTV->topLevelItem(0));
    }
    // Step 13.
    m_browseMode = false;
    m_browseTV->Initialize();
}

bool TMainFrm::OpenCatalogue()
{
    // Another program working on the catalogue (pictura-cli, say) usually
    // finishes soon: the user may wait for it and try again, or quit. The
    // window never opens on an empty tree whose commands would all fail.
    for (;;) {
        try {
            m_db.OpenDatabase();
            m_databaseOpen = true;
            if (!m_db.OpenWarning().empty())
                showError(QString::fromUtf8(m_db.OpenWarning().c_str()));
            return true;
        } catch (const CatalogueInUse& e) {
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
    m_albumTV->clear();
    std::vector<QTreeWidgetItem*> parents;
    for (const TreeNode& node : m_db.FillTree()) {
        parents.resize(static_cast<size_t>(node.depth));
        QTreeWidgetItem* item = parents.empty() ? new QTreeWidgetItem(m_albumTV)
                                                : new QTreeWidgetItem(parents.back());
        item->setText(0, QString::fromUtf8(node.name.c_str()));
        setNodeData(item, node.id, node.parentId, node.kind);
        parents.push_back(item);
    }
    m_albumTV->expandAll();
}

void TMainFrm::setNodeData(QTreeWidgetItem* item, std::int32_t id, std::int32_t parentId, std::int32_t kind)
{
    item->setData(0, kNodeIdRole, id);
    item->setData(0, kParentIdRole, parentId);
    item->setData(0, kKindRole, kind);
    item->setIcon(0, kind == kKindAlbum ? m_albumIcon : m_folderIcon);
}

void TMainFrm::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
}

void TMainFrm::FormClose()
{
    PlayAlbumMusic(0);
    StopLoader();
    {
        QMutexLocker lock(&m_shared->itemListLock);
        m_shared->itemList.clear();
    }
    const QList<int> left = m_leftSplitter->sizes();
    const QList<int> tree = m_bottomSplitter->sizes();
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

std::int32_t TMainFrm::nodeId(const QTreeWidgetItem* node)
{
    return node ? node->data(0, kNodeIdRole).toInt() : 0;
}

bool TMainFrm::nodeIsAlbum(const QTreeWidgetItem* node)
{
    return node && node->data(0, kKindRole).toInt() == kKindAlbum;
}

int TMainFrm::itemCount() const
{
    return m_albumLV->count();
}

ListItemRef TMainFrm::itemData(const QListWidgetItem* item)
{
    return PictureList::itemData(item);
}

void TMainFrm::AlbumTVChange(QTreeWidgetItem* node)
{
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
    if (node == m_currentAlbumNode && !forced)
        return;
    try {
        m_currentAlbumNode = node;
        m_db.OpenAlbum(nodeId(node));
        ListCurrentAlbum();
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
    }
}

std::string TMainFrm::resolvePicturePath(const std::string& stored) const
{
    std::string path = stored;
    fs::path asIs(path);
    if (path.find('\\') != std::string::npos) {
        std::error_code ec;
        const fs::path candidate = asIs.is_absolute() ? asIs : m_programFolder / asIs;
        if (!fs::exists(candidate, ec))
            std::replace(path.begin(), path.end(), '\\', '/');
    }
    fs::path p(path);
    if (p.is_relative()) {
        // The sample album of an installed copy lies in its resource folder.
        std::error_code ec;
        const fs::path resources = platform::resourceFolder(m_programFolder);
        p = resources != m_programFolder && !fs::exists(m_programFolder / p, ec) ? resources / p
                                                                                  : m_programFolder / p;
    }
    return p.lexically_normal().string();
}

void TMainFrm::BringToFront()
{
    if (isMinimized())
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void TMainFrm::ListCurrentAlbum()
{
    ClearPictureList();
    UpdateStatusCounts();
    const NodeEntry* current = m_db.CurrentNode();
    const std::string name = current ? current->name : std::string();
    setWindowTitle(str(str::AppTitle) + " - " + QString::fromUtf8(name.c_str()));
    const int count = m_db.CurrentAlbumRecord().pictureCount;
    if (count <= 0)
        return;
    m_db.OpenAlbum(current->id);
    m_albumLV->setUpdatesEnabled(false);
    try {
        for (int i = 0; i < count; ++i) {
            const PictureRecord& record = m_db.ReadNextPicture();
            const PictureRecord copy = record;
            AddPictureItem(resolvePicturePath(copy.path), &copy);
        }
    } catch (...) {
        m_albumLV->setUpdatesEnabled(true);
        StartLoader();
        UpdateStatusCounts();
        throw;
    }
    m_albumLV->setUpdatesEnabled(true);
    StartLoader();
    m_albumSelected = true;
    UpdateCommandStates();
    UpdateStatusCounts();
}

void TMainFrm::ClearPictureList()
{
    m_albumLV->clearPictures();
    // The EXIF rows belong to a picture of the old listing.
    m_exifView->setRowCount(0);
}

bool TMainFrm::AddPictureItem(const std::string& path, const PictureRecord* record)
{
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        // Relisting (a tab change, new options, another thumbnail size) does
        // not report the same missing file again.
        if (!m_reportedMissing.insert(path).second)
            return false;
        ShowMessage(this, str(str::CantOpen) + QString::fromUtf8(path.c_str()) + ", " + str(str::FileNotFound),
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
        m_albumLV->addPicture(std::move(data));
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
    }
    return true;
}

void TMainFrm::ListFolder(std::string path)
{
    ClearPictureList();
    if (path.empty() || path.back() != '/')
        path += '/';
    QDir dir(QString::fromStdString(path));
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
    QCollator collator;
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    m_albumLV->setUpdatesEnabled(false);
    for (const QString& extension : {QStringLiteral(".jpg"), QStringLiteral(".jpeg")}) {
        std::vector<QString> names;
        for (const QFileInfo& entry : entries)
            if (entry.isFile() && matchesPictureMask(entry.fileName(), extension))
                names.push_back(entry.fileName());
        std::sort(names.begin(), names.end(),
                  [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
        for (const QString& name : names)
            AddPictureItem(path + name.toStdString(), nullptr);
    }
    m_albumLV->setUpdatesEnabled(true);
    StartLoader();
    UpdateStatusCounts();
}

void TMainFrm::StartLoader()
{
    m_albumLV->startLoader(Settings.ThumbSize);
}

void TMainFrm::StopLoader()
{
    m_albumLV->stopLoader();
}

// ---------------------------------------------------------------------------
// Tabs and browsing

void TMainFrm::TVTypeTabChange(int index)
{
    if (index == 0) {
        SetBrowseMode(false);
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
    m_browseTV->setVisible(browse);
    if (browse)
        m_browseTV->setFocus();
    else
        m_albumTV->setFocus();
}

void TMainFrm::BrowseTVChange(QTreeWidgetItem* node)
{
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
// Selection, EXIF panel, status panels

void TMainFrm::AlbumLVSelectItem()
{
    const QList<QListWidgetItem*> selected = m_albumLV->selectedItems();
    if (selected.isEmpty()) {
        SetStatusPanel(2, QString());
        SetStatusPanel(3, QString());
    } else {
        const ListItemRef data = itemData(selected.front());
        SetStatusPanel(2, selected.front()->text());
        if (data) {
            SetStatusPanel(3, qstr(m_shared->sizeTextOf(*data)));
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

int TMainFrm::clientWidth() const
{
    return m_statusPanel->width();
}

void TMainFrm::SetStatusPanel(int n, const QString& text)
{
    if (n < 0 || n > 3)
        return;
    const int width = std::clamp(fontMetrics().horizontalAdvance(text) + 4, 72, 150);
    QLabel* panel = m_grid[n];
    panel->setText(text);
    panel->setToolTip(text);
    panel->resize(width, panel->height());
    layoutStatusPanels(n);
}

void TMainFrm::layoutStatusPanels(int from)
{
    for (int i = std::max(1, from); i <= 4; ++i) {
        const QRect before = m_grid[i - 1]->geometry();
        m_grid[i]->move(before.x() + before.width() + 2, 0);
    }
    const int grid4Left = m_grid[4]->x();
    m_grid[4]->resize(std::max(0, clientWidth() - grid4Left - m_grid5->width()), 20);
}

void TMainFrm::ShowProgress()
{
    m_progressShown = true;
    m_grid5->setGeometry(clientWidth() - 130, 0, 124, 20);
    m_grid5->show();
    layoutStatusPanels(4);
}

void TMainFrm::HideProgress()
{
    m_progressShown = false;
    m_grid5->setGeometry(clientWidth(), 0, 0, 20);
    layoutStatusPanels(4);
}

void TMainFrm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // The status row follows the window's width.
    m_statusPanel->resize(centralWidget()->width(), m_statusPanel->height());
    if (m_progressShown)
        ShowProgress();
    else
        HideProgress();
}

void TMainFrm::UpdateStatusCounts()
{
    if (m_browseMode) {
        QTreeWidgetItem* node = m_browseTV->currentItem();
        SetStatusPanel(0, node ? node->text(0) : QString());
    } else {
        const NodeEntry* current = m_databaseOpen ? m_db.CurrentNode() : nullptr;
        SetStatusPanel(0, current ? QString::fromUtf8(current->name.c_str()) : QString());
    }
    SetStatusPanel(1, tr("Total %n photo(s)", nullptr, m_albumLV->count()));
}

void TMainFrm::SetThumbnailSize()
{
    m_albumLV->setThumbnailSide(Settings.ThumbSize);
}

void TMainFrm::applyBackgroundColor()
{
    const QColor colour = colorFromRef(static_cast<std::uint32_t>(Settings.BackGroundColor));
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(m_albumLV), static_cast<QAbstractItemView*>(m_exifView)}) {
        QPalette palette = view->palette();
        palette.setColor(QPalette::Base, colour);
        palette.setColor(QPalette::Text, Qt::black);
        view->setPalette(palette);
    }
}

// ---------------------------------------------------------------------------
// Commands

void TMainFrm::showError(const QString& text)
{
    ShowMessage(this, text, platform::MsgIcon::Error);
}

// ---------------------------------------------------------------------------
// Messages

bool TMainFrm::event(QEvent* event)
{
    const int type = static_cast<int>(event->type());
    if (type >= WM_THUMBNAIL_DONE && type <= WM_SHOWFINISHED) {
        if (auto* message = dynamic_cast<WindowMessage*>(event)) {
            handleWindowMessage(*message);
            return true;
        }
    }
    if (event->type() == QEvent::StatusTip) {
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
        if (m_busyCursors > 0) {
            QApplication::restoreOverrideCursor();
            --m_busyCursors;
        }
        break;
    case WM_PROGRESS_START:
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
        SetThumbnailSize();
        if (m_browseMode)
            BrowseTVChange(m_browseTV->currentItem());
        else
            SelectAlbumNode(m_currentAlbumNode, true);
        break;
    case WM_BKCOLOR_CHANGED:
        applyBackgroundColor();
        break;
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
