// SPDX-License-Identifier: GPL-3.0-or-later
#include "Main.h"

#include <algorithm>
#include <exception>

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHelpEvent>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

#include "Caption.h"
#include "Captiontext.h"
#include "Commstr.h"
#include "Error.h"
#include "MediaPlayer.h"
#include "MessageBox.h"
#include "Orientation.h"
#include "Packagepicture.h"
#include "Packagereader.h"
#include "Paths.h"
#include "Pass.h"
#include "RegistryKey.h"
#include "Selfreg.h"
#include "Thumbnailcell.h"
#include "Viewerui.h"
#include "Windowicon.h"

namespace fs = std::filesystem;

static void initViewerResources()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, so this helper stays at global scope and
    // the constructor calls it.
    Q_INIT_RESOURCE(viewer);
}

namespace pictura::viewer {

namespace {

// The list's cells: a 102 x 102 image area (the frame around it is 104 x
// 104) and the icon spacing between cells.
constexpr int kImageSide = 102;
// The grid cell is 10 pixels wider than the image area, leaving a gap between neighbouring
// columns.
constexpr int kSpacingX = kImageSide + 10;
// The 25 extra pixels of height hold the caption line under the image.
constexpr int kSpacingY = kImageSide + 25;
constexpr int kFrameSide = kImageSide + 2;
// Each list item stores its index into m_items under this role, so a clicked or selected item
// leads back to its entry.
constexpr int kDataRole = Qt::UserRole;

QString fromUtf8(const std::string& text)
{
    // Going through c_str() ends the text at its first NUL byte, if it has one.
    return QString::fromUtf8(text.c_str());
}

// The comment of a caption block, with its line breaks as the tip shows them.
QString commentOf(const CaptionBlock& block)
{
    return shownText(CaptionComment(block));
}

// ListViewCustomDrawItem and ListViewInfoTip: the list's own drawing is
// never used.
class ItemDrawer : public QAbstractItemDelegate {
public:
    // The delegate is parented to the list, so it is deleted with the list.
    ItemDrawer(TExeMainForm* window, QListWidget* list)
        : QAbstractItemDelegate(list), m_window(window), m_list(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // A row with no entry in m_items draws nothing.
        if (index.row() < 0 || index.row() >= m_window->itemCount())
            return;
        bool broken = false;
        // This call may start a background remake and return a null image; the cell is then drawn
        // empty until the remake redraws it.
        const QImage thumbnail = m_window->listThumbnail(index.row(), broken);
        painter->save();
        const QFontMetrics metrics(m_list->font());
        const QString caption = index.data(Qt::DisplayRole).toString();
        const QRect frame(option.rect.topLeft(), QSize(kFrameSide, kFrameSide));
        // The caption box is no wider than the frame. A 60-pixel caption gives w = 60, so textLeft
        // = frame.left() + (104 - 60) / 2 - 1 = frame.left() + 21. A 150-pixel caption is capped
        // at w = 104.
        const int w = std::min(metrics.horizontalAdvance(caption), kFrameSide);
        const int textLeft = frame.left() + (kFrameSide - w) / 2 - 1;
        // The caption starts 3 pixels below the image area.
        const int textTop = frame.top() + kImageSide + 3;
        // left, top, right, bottom as the frame's corners; right and bottom
        // are outside the rectangle.
        QRect text(QPoint(textLeft, textTop), QPoint(textLeft + w + 3 - 1, textTop + metrics.height() + 2 - 1));

        const bool selected = option.state & QStyle::State_Selected;
        const bool focused = option.state & QStyle::State_HasFocus;
        const QColor highlight = m_list->palette().color(QPalette::Active, QPalette::Highlight);
        QColor textColour = m_list->palette().color(QPalette::Text);
        // In all three states the box shrinks by one pixel on each side, so the caption sits in
        // the same place. Selected cells also get a focus frame, a highlight fill and white text.
        // Focused cells get only the frame.
        if (selected) {
            drawFocus(painter, text, option);
            text.adjust(1, 1, -1, -1);
            painter->fillRect(text, highlight);
            textColour = Qt::white;
        } else if (focused) {
            drawFocus(painter, text, option);
            text.adjust(1, 1, -1, -1);
        } else {
            text.adjust(1, 1, -1, -1);
        }

        // The cell is drawn with an empty caption, because the caption is drawn separately below
        // in the computed box.
        DrawThumbnailCell(*painter, frame.topLeft(), kImageSide, thumbnail,
                          {.selected = selected, .broken = broken}, highlight, kListBackground,
                          QString(), m_list->font(), textColour);
        painter->setPen(textColour);
        painter->setFont(m_list->font());
        painter->drawText(text, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine,
                          metrics.elidedText(caption, Qt::ElideRight, text.width()));
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        const QFontMetrics metrics(m_list->font());
        // The height is the image area plus 3 pixels, the font height and 2 pixels, never more
        // than the grid height. A 14-pixel font gives 121. A 25-pixel font would give 132, which
        // is cut to 127.
        return QSize(kFrameSide, std::min(kSpacingY, kImageSide + 3 + metrics.height() + 2));
    }

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem&,
                   const QModelIndex& index) override
    {
        // Other help events return false, so the view handles them as usual.
        if (event->type() != QEvent::ToolTip)
            return false;
        // Hovering over empty space gives row -1; itemData then returns nothing, and the empty tip
        // hides any tip already shown.
        const std::optional<ListItemData> data = m_window->itemData(index.row());
        const QString tip = data ? m_window->ListViewInfoTip(*data) : QString();
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(event->globalPos(), tip, view);
        // The event is consumed even when the tip is hidden, so the view never shows a tip of its
        // own.
        return true;
    }

private:
    void drawFocus(QPainter* painter, const QRect& rect, const QStyleOptionViewItem& option) const
    {
        QStyleOptionFocusRect focus;
        focus.rect = rect;
        // The keyboard-focus-change flag is added so the style draws the frame no matter how the
        // item got focus.
        focus.state = option.state | QStyle::State_KeyboardFocusChange;
        focus.palette = option.palette;
        m_list->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, m_list);
    }

    TExeMainForm* m_window;
    QListWidget* m_list;
};

} // namespace

TExeMainForm::TExeMainForm(ExeMainFormOptions options, QWidget* parent)
    : QMainWindow(parent), m_options(std::move(options))
{
    initViewerResources();
    // Thumbnails are remade one at a time on a single pool thread.
    m_remaker.setMaxThreadCount(1);
    // An empty package path means the running executable is the package.
    m_packagePath = m_options.packagePath.empty()
                        ? fs::path(QCoreApplication::applicationFilePath().toStdString())
                        : m_options.packagePath;
    // completeBaseName keeps everything before the last dot: "album.v2.exe" becomes "album.v2".
    m_title = QFileInfo(QString::fromStdString(m_packagePath.string())).completeBaseName();
    m_player = m_options.player;
    // Without an injected player, the window owns an SDL player. After this block m_player is
    // never null.
    if (!m_player) {
        m_ownPlayer = std::make_unique<platform::SdlMediaPlayer>();
        m_player = m_ownPlayer.get();
    }
    m_folderChooser = [](QWidget* owner, const QString& title) {
        return QFileDialog::getExistingDirectory(owner, title, QDir::homePath(),
                                                 QFileDialog::ShowDirsOnly);
    };
    // buildForm must run first, because FormCreate's applyTexts sets texts on the actions and menu
    // that buildForm creates.
    buildForm();
    FormCreate();
}

TExeMainForm::~TExeMainForm()
{
    // The loader is destroyed first, then the destructor waits for any remake tasks, which capture
    // this, before FormClose releases the player and the music file.
    m_loader.reset();
    m_remaker.waitForDone();
    FormClose();
}

void TExeMainForm::buildForm()
{
    setObjectName(QStringLiteral("ExeMainForm"));
    setWindowIcon(form::windowIcon(QStringLiteral(":/viewer/runshow.svg")));
    resize(549, 419);
    // With no primary screen, the window keeps its default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect desktop = screen->availableGeometry();
        move(desktop.center() - QPoint(width() / 2, height() / 2));
    }

    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setIconSize(QSize(24, 24));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Hiding the toggle action keeps the toolbar from being hidden through a context menu.
    m_toolBar->toggleViewAction()->setVisible(false);
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    setContextMenuPolicy(Qt::NoContextMenu);

    // Each tool action uses the icon ":/viewer/<icon>.svg" and gets name as both its text and its
    // object name. Its button is renamed with a "tb" prefix, sized 31 x 31 and auto-raised. When
    // triggered, it calls the given member function.
    auto tool = [this](const char* name, const char* icon, void (TExeMainForm::*handler)()) {
        QAction* action = m_toolBar->addAction(QIcon(QStringLiteral(":/viewer/%1.svg").arg(QLatin1String(icon))),
                                               QString::fromLatin1(name));
        action->setObjectName(QString::fromLatin1(name));
        if (auto* button = qobject_cast<QToolButton*>(m_toolBar->widgetForAction(action))) {
            button->setObjectName(QStringLiteral("tb") + QString::fromLatin1(name));
            button->setFixedSize(31, 31);
            button->setAutoRaise(true);
        }
        connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        return action;
    };
    // A separator leads the toolbar, and another separates the release and play group from option
    // and about.
    m_toolBar->addSeparator();
    m_release = tool("Release", "release", &TExeMainForm::ReleaseClick);
    m_play = tool("Play", "play", &TExeMainForm::PlayClick);
    m_toolBar->addSeparator();
    m_option = tool("Option", "option", &TExeMainForm::OptionClick);
    m_about = tool("About", "about", &TExeMainForm::AboutClick);

    m_listView = new QListWidget(this);
    m_listView->setObjectName(QStringLiteral("ListView"));
    m_listView->setViewMode(QListView::IconMode);
    m_listView->setMovement(QListView::Static);
    m_listView->setResizeMode(QListView::Adjust);
    m_listView->setFlow(QListView::LeftToRight);
    m_listView->setWrapping(true);
    m_listView->setGridSize(QSize(kSpacingX, kSpacingY));
    m_listView->setSpacing(0);
    // With uniform sizes the view may take one item's size hint for all items; the delegate's hint
    // is the same for every row anyway.
    m_listView->setUniformItemSizes(true);
    m_listView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The ItemDrawer does all drawing, sizing and tooltips for the cells.
    m_listView->setItemDelegate(new ItemDrawer(this, m_listView));
    // Right-clicks raise customContextMenuRequested instead of a default menu, so
    // ListViewContextPopup decides whether any menu appears.
    m_listView->setContextMenuPolicy(Qt::CustomContextMenu);
    QPalette palette = m_listView->palette();
    palette.setColor(QPalette::Base, kListBackground);
    m_listView->setPalette(palette);
    setCentralWidget(m_listView);

    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("LVPopupMenu"));
    // These English texts are replaced by the localised ones in applyTexts.
    m_exportSingle = m_popup->addAction(QStringLiteral("Export this picture"));
    m_exportSingle->setObjectName(QStringLiteral("ExportSinglePicture"));
    m_popup->addSeparator();
    m_exifInfo = m_popup->addAction(QStringLiteral("Exif information"));
    m_exifInfo->setObjectName(QStringLiteral("ExifInfo"));
    m_popup->addSeparator();
    m_property = m_popup->addAction(QStringLiteral("Property"));
    m_property->setObjectName(QStringLiteral("Property"));

    connect(m_exportSingle, &QAction::triggered, this, [this] { ExportSinglePictureClick(); });
    connect(m_exifInfo, &QAction::triggered, this, [this] { ExifInfoClick(); });
    connect(m_property, &QAction::triggered, this, [this] { PropertyClick(); });
    connect(m_listView, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { ListViewDblClick(item); });
    connect(m_listView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { ListViewContextPopup(pos); });
}

void TExeMainForm::applyTexts()
{
    ApplyStubFont(this);
    ApplyStubFont(m_popup);
    m_release->setToolTip(CommStr(CommStrId::HintRelease));
    m_about->setToolTip(CommStr(CommStrId::HintAbout));
    m_option->setToolTip(CommStr(CommStrId::HintOption));
    m_play->setToolTip(CommStr(CommStrId::HintPlay));
    // Screen readers see no picture: the buttons are read out by their hints.
    for (QAction* action : {m_release, m_about, m_option, m_play})
        if (QWidget* button = m_toolBar->widgetForAction(action))
            button->setAccessibleName(action->toolTip());
    m_exportSingle->setText(CommStr(CommStrId::MenuExportSingle));
    m_exifInfo->setText(CommStr(CommStrId::MenuExifInfo));
    m_property->setText(CommStr(CommStrId::MenuProperty));
}

std::unique_ptr<PackageStream> TExeMainForm::openPackage() const
{
    // An empty package path opens the running program's own package; any other path opens that
    // file.
    if (m_options.packagePath.empty())
        return OpenOwnPackage();
    return PackageStream::openFile(m_options.packagePath);
}

void TExeMainForm::FormCreate()
{
    setWindowTitle(m_title + QStringLiteral(" - ") + CommStr(CommStrId::AlbumTitle));
    RegisterShowClass();
    applyTexts();

    std::unique_ptr<PackageStream> stream = openPackage();
    // On each early return m_ready stays false, which tells the caller not to show the window.
    if (!stream) {
        message(CommStr(CommStrId::CannotOpenAlbum), static_cast<int>(platform::MsgIcon::Error));
        return;
    }
    PackageHeader header;
    // A program file that ends where its payload would start (the bare
    // stub) has no album to show.
    if (stream->size() < m_options.payloadOffset + static_cast<std::int64_t>(kPackageHeaderSize)
        || !RewindPayload(*stream, m_options.payloadOffset, header)) {
        // The same message covers a header that RewindPayload cannot read.
        message(CommStr(CommStrId::NoAlbumInFile), static_cast<int>(platform::MsgIcon::Error));
        return;
    }
    // Cancelling the password prompt ends start-up quietly, with m_ready still false.
    if (header.asksPassword()) {
        TPassDlg prompt(header, this);
        if (prompt.exec() != QDialog::Accepted)
            return;
    }
    // The stored auto-rotate setting is applied before any thumbnail is made.
    SetAutoRotate(LoadSettings(settingsKey()).AutoRotate != 0);
    // The stream becomes shared, because the loader and the remake tasks both read it.
    m_thumbnailStream = std::move(stream);
    // The thumbnails are read once the window is up instead of taking the
    // processor from its start.
    QTimer::singleShot(0, this, [this] {
        // The zero-delay timer runs this once the event loop is running. The loader gets the
        // shared stream, the payload offset and the window's current pixel ratio.
        m_loader = std::make_unique<SelfLoadImage>(this, m_thumbnailStream, m_options.payloadOffset,
                                                   devicePixelRatioF());
    });
    // m_ready is set before the timer has fired, so a ready window may still have an empty list.
    m_ready = true;
}

void TExeMainForm::FormClose()
{
    // Both closeEvent and the destructor call this method; only the first call does anything.
    if (m_closed)
        return;
    m_closed = true;
    if (m_show)
        m_show->close();
    if (m_musicPlaying)
        m_player->stop();
    m_musicPlaying = false;
    // The extracted music file is closed in the player, if it is open, before the file is deleted.
    if (!m_musicPath.empty()) {
        if (m_player->isOpen())
            m_player->close();
        platform::removePrivateTempFile(m_musicPath);
    }
}

void TExeMainForm::closeEvent(QCloseEvent* event)
{
    FormClose();
    QMainWindow::closeEvent(event);
}

void TExeMainForm::message(const QString& text, int icon)
{
    // The icon travels as an int and is cast back to the platform enum here.
    platform::MessageBox(this, m_title, text, static_cast<platform::MsgIcon>(icon));
}

// ---------------------------------------------------------------------------
// The list

int TExeMainForm::itemCount() const
{
    return static_cast<int>(m_items.size());
}

std::optional<ListItemData> TExeMainForm::itemData(int index) const
{
    // Indexes out of range, including -1, give no entry.
    if (index < 0 || index >= itemCount())
        return std::nullopt;
    const ListEntry& entry = m_items[static_cast<std::size_t>(index)];
    ListItemData data;
    data.name = entry.name;
    data.recordPosition = entry.recordPosition;
    // The size text looks like "640 x 480". It stays empty for a picture that does not decode.
    if (entry.pictureSize.isValid())
        data.sizeText = std::to_string(entry.pictureSize.width()) + " x " + std::to_string(entry.pictureSize.height());
    // The caption block stays in the package: read where the loader found
    // the record (by position, so the loader's reading goes on undisturbed).
    PackageRecordBytes bytes;
    // readAt reads at a position, so the loader's own reading is not disturbed. If fewer bytes
    // arrive than a record needs, captionBlock keeps its default value.
    if (m_thumbnailStream
        && m_thumbnailStream->readAt(entry.recordPosition, bytes.data(), bytes.size()) == bytes.size())
        data.captionBlock = decodeRecord(bytes).caption;
    // A thumbnail is included only while the cache still holds it.
    if (const QImage* thumbnail = m_thumbnails.object(index))
        data.thumbnail = *thumbnail;
    return data;
}

QImage TExeMainForm::listThumbnail(int index, bool& broken)
{
    // broken is cleared first, so it is false on every path except the undecodable one.
    broken = false;
    if (index < 0 || index >= itemCount())
        return QImage();
    // An undecodable picture is reported as broken and is never remade.
    if (!m_items[static_cast<std::size_t>(index)].pictureSize.isValid()) {
        broken = true;
        return QImage();
    }
    if (const QImage* thumbnail = m_thumbnails.object(index))
        return *thumbnail;
    // On a cache miss a remake is queued and a null image returned; the finished remake redraws
    // the cell.
    remakeThumbnail(index);
    return QImage();
}

void TExeMainForm::cacheThumbnail(int index, QImage thumbnail)
{
    if (thumbnail.isNull())
        return;
    // The cost is the image's byte size, with a floor of 1, against the 64 MiB total. For example,
    // a 102 x 102 32-bit image costs 41,616 bytes, so about 1,612 such images fit. QCache deletes
    // an image whose cost alone exceeds the maximum instead of keeping it.
    const qsizetype cost = std::max<qsizetype>(thumbnail.sizeInBytes(), 1);
    m_thumbnails.insert(index, new QImage(std::move(thumbnail)), cost);
}

void TExeMainForm::remakeThumbnail(int index)
{
    // With no stream there is nothing to do. If the index is already in m_remaking, the set
    // rejects the duplicate, so each index has at most one remake in flight.
    if (!m_thumbnailStream || !m_remaking.insert(index).second)
        return;
    const std::int64_t position = m_items[static_cast<std::size_t>(index)].recordPosition;
    const qreal ratio = devicePixelRatioF();
    // The task keeps its own copy of the shared stream. Its result goes back to the GUI thread
    // through a queued call, so m_remaking, m_items and the cache are only touched on that thread.
    m_remaker.start([this, stream = m_thumbnailStream, index, position, ratio] {
        QImage thumbnail = RemakeListThumbnail(*stream, position, ratio);
        QMetaObject::invokeMethod(this, [this, index, thumbnail = std::move(thumbnail)]() mutable {
            m_remaking.erase(index);
            // If the remake fails, the picture's size is cleared so listThumbnail reports it as
            // broken and asks for no further remakes.
            if (thumbnail.isNull() || index >= itemCount()) {
                // Drawn as broken from now on rather than asked for again.
                if (index < itemCount())
                    m_items[static_cast<std::size_t>(index)].pictureSize = QSize();
            } else {
                cacheThumbnail(index, std::move(thumbnail));
            }
            // The cell is redrawn whether the remake succeeded or failed.
            if (QListWidgetItem* item = m_listView->item(index))
                m_listView->update(m_listView->indexFromItem(item));
        }, Qt::QueuedConnection);
    });
}

QListWidget* TExeMainForm::listView() const
{
    return m_listView;
}

void TExeMainForm::addListItem(std::unique_ptr<ListItemData> item)
{
    auto* listItem = new QListWidgetItem(fromUtf8(item->name));
    const int index = itemCount();
    // The stored index equals the entry's place in m_items, since entries are only ever appended.
    listItem->setData(kDataRole, index);
    ListEntry entry;
    entry.name = std::move(item->name);
    entry.recordPosition = item->recordPosition;
    // Without a thumbnail, pictureSize stays invalid, which marks the picture as broken.
    if (!item->thumbnail.isNull())
        entry.pictureSize = item->pictureSize;
    m_items.push_back(std::move(entry));
    // A null thumbnail is skipped by cacheThumbnail, so nothing is inserted for it.
    cacheThumbnail(index, std::move(item->thumbnail));
    m_listView->addItem(listItem);
}

std::optional<ListItemData> TExeMainForm::selectedData() const
{
    const QList<QListWidgetItem*> selected = m_listView->selectedItems();
    if (selected.isEmpty())
        return std::nullopt;
    // The list allows a single selection, so the first selected item is the only one.
    return itemData(selected.front()->data(kDataRole).toInt());
}

QString TExeMainForm::ListViewInfoTip(const ListItemData& data) const
{
    return commentOf(data.captionBlock);
}

bool TExeMainForm::ListViewContextPopup(const QPoint& pos)
{
    // With nothing selected, no menu appears and the method returns false.
    if (!selectedData())
        return false;
    // pos is in viewport coordinates and is mapped to global coordinates for the menu.
    m_popup->popup(m_listView->viewport()->mapToGlobal(pos));
    return true;
}

// ---------------------------------------------------------------------------
// Messages

bool TExeMainForm::event(QEvent* event)
{
    // The viewer's own message numbers lie outside the QEvent::Type enumerators, so the switch
    // works on the int value.
    switch (static_cast<int>(event->type())) {
    case WM_PICTURELOADED:
        // The casts skip an event that has a matching type number but a different class; such an
        // event is still consumed.
        if (auto* loaded = dynamic_cast<PictureLoadedEvent*>(event)) {
            if (auto item = loaded->take())
                addListItem(std::move(item));
        }
        return true;
    case WM_LOADERDONE:
        // The flag is set before the signal, so any slot connected to loaderFinished already sees
        // loaderDone() as true.
        m_loaderDone = true;
        emit loaderFinished();
        return true;
    case WM_PLAYMUSIC:
        if (auto* posted = dynamic_cast<WindowMessage*>(event))
            playMusic(posted->wParam() == 1);
        return true;
    case WM_SHOWFINISHED:
        message(CommStr(CommStrId::ShowFinished), static_cast<int>(platform::MsgIcon::Information));
        return true;
    default:
        return QMainWindow::event(event);
    }
}

void TExeMainForm::playMusic(bool start)
{
    if (!start) {
        if (m_musicPlaying)
            m_player->stop();
        m_musicPlaying = false;
        return;
    }
    // The flag is cleared first, so any early return or failure leaves it false.
    m_musicPlaying = false;
    // Music plays only when the current show's settings allow it and the window has not been
    // closed.
    if (!m_showPlaysMusic || m_closed)
        return;
    try {
        // The music is extracted through a stream of its own, using the header that openShow
        // stored.
        std::unique_ptr<PackageStream> stream = openPackage();
        if (!stream)
            return;
        m_musicPath = ExtractPackageMusic(*stream, m_options.payloadOffset, m_showHeader);
        if (m_musicPath.empty())
            return;
        m_player->open(m_musicPath);
        m_player->play();
        m_musicPlaying = true;
    } catch (const std::exception& e) {
        // The exception text is shown as an error, and playing stays false.
        message(QString::fromUtf8(e.what()), static_cast<int>(platform::MsgIcon::Error));
    }
}

void TExeMainForm::ListViewDblClick(QListWidgetItem* item)
{
    // A double-click on an item that is not selected is ignored.
    if (!item || !item->isSelected())
        return;
    if (const std::optional<ListItemData> data = itemData(item->data(kDataRole).toInt()))
        openShow(&*data);
}

} // namespace pictura::viewer
