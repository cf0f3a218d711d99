// SPDX-License-Identifier: GPL-3.0-or-later
// The commands of the main window: menus, tool bar and pop-up menus built
// from the command table, drag and drop in the album tree, the dialogs, and the
// slide show of the listed pictures with its music.
#include "Mainform.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <optional>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QKeySequence>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QToolBar>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QPointer>
#include <QTreeWidget>

#include "About.h"
#include "Addpicture.h"
#include "Albumdb.h"
#include "Albumini.h"
#include "Albumproperty.h"
#include "Commandtable.h"
#include "Common.h"
#include "Dialogtext.h"
#include "Editcomment.h"
#include "MediaPlayer.h"
#include "Appmessage.h"
#include "Newalbum.h"
#include "Newdir.h"
#include "Optiondlg.h"
#include "Pictureproperty.h"
#include "Paths.h"
#include "Picturelist.h"
#include "Pipeline.h"
#include "Shell.h"
#include "StringTable.h"

namespace fs = std::filesystem;

namespace pictura::manager {

namespace {

constexpr int kParentIdRole = Qt::UserRole + 1;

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

// Whether node lies in the subtree of root (root included).
bool inSubtree(const QTreeWidgetItem* node, const QTreeWidgetItem* root)
{
    for (const QTreeWidgetItem* n = node; n; n = n->parent())
        if (n == root)
            return true;
    return false;
}

} // namespace

// ---------------------------------------------------------------------------
// Building

// Builds the menus, the tool bar and the pop-up menus from the command
// table. Every command starts disabled; its rule enables it when the window's
// state is known.
void TMainFrm::buildCommands()
{
    auto* toolBar = addToolBar(tr("Tool bar"));
    toolBar->setObjectName(QStringLiteral("ToolBar"));
    toolBar->setMovable(false);
    toolBar->setIconSize(QSize(32, 32));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    const auto newPopup = [this](const char* objectName) {
        auto* menu = new QMenu(this);
        menu->setObjectName(QString::fromLatin1(objectName));
        return menu;
    };
    m_albumPopup = newPopup("AlbumPopupMenu");
    m_folderPopup = newPopup("FolderPopupMenu");
    m_listPopup = newPopup("ListPopupMenu");

    QMenu* menu = nullptr;
    const char* menuTitle = nullptr;
    for (const ManagerCommand& command : ManagerCommands()) {
        QWidget* place = nullptr;
        switch (command.place) {
        case CommandPlace::Menu:
            if (!menuTitle || qstrcmp(menuTitle, command.menu) != 0) {
                menuTitle = command.menu;
                menu = menuBar()->addMenu(commandText(menuTitle));
            }
            place = menu;
            break;
        case CommandPlace::ToolBar: place = toolBar; break;
        case CommandPlace::AlbumPopup: place = m_albumPopup; break;
        case CommandPlace::FolderPopup: place = m_folderPopup; break;
        case CommandPlace::ListPopup: place = m_listPopup; break;
        }
        auto* action = new QAction(place);
        if (command.separator()) {
            action->setSeparator(true);
            place->addAction(action);
            continue;
        }
        const QString name = QString::fromLatin1(command.name);
        action->setObjectName(name);
        action->setText(commandText(command.caption));
        action->setStatusTip(commandText(command.hint));
        if (command.key)
            action->setShortcut(QKeySequence(command.key));
        action->setEnabled(false);
        connect(action, &QAction::triggered, this, [this, run = command.run] { run(*this); });
        place->addAction(action);
        if (command.place == CommandPlace::ToolBar) {
            action->setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(command.icon))));
            action->setToolTip(action->statusTip());
            if (QWidget* button = toolBar->widgetForAction(action)) {
                button->setObjectName(name + QStringLiteral("Button"));
                // Read out by screen readers, which see no picture.
                button->setAccessibleName(action->statusTip());
                button->setMinimumSize(62, 52);
            }
        }
        m_commands.push_back({&command, action});
    }

    connect(m_albumPopup, &QMenu::aboutToShow, this, [this] { applyCommandRules(CommandPlace::AlbumPopup); });
    connect(m_folderPopup, &QMenu::aboutToShow, this, [this] { applyCommandRules(CommandPlace::FolderPopup); });
    connect(m_listPopup, &QMenu::aboutToShow, this, [this] { applyCommandRules(CommandPlace::ListPopup); });

    m_albumTV->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_albumTV, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& point) { AlbumTVContextPopup(point); });
    m_albumLV->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_albumLV, &QWidget::customContextMenuRequested, this, [this](const QPoint& point) {
        m_listPopup->popup(m_albumLV->viewport()->mapToGlobal(point));
    });
    connect(m_albumLV, &QListWidget::itemDoubleClicked, this, [this] { StartSlideShow(false); });

    // Drag and drop of nodes inside the album tree; the window decides
    // where a node goes, the tree never moves items by itself.
    m_albumTV->setDragEnabled(true);
    m_albumTV->setAcceptDrops(true);
    m_albumTV->setDragDropMode(QAbstractItemView::DragDrop);
    m_albumTV->setDropIndicatorShown(false);
    m_albumTV->viewport()->installEventFilter(this);
    m_albumLV->installEventFilter(this);
}

QString TMainFrm::commandText(const char* text)
{
    return text ? QCoreApplication::translate(kCommandTextContext, text) : QString();
}

CommandState TMainFrm::commandState() const
{
    CommandState state;
    state.browseMode = m_browseMode;
    state.albumSelected = m_albumSelected;
    state.albumHasPictures = m_albumLV->count() > 0;
    state.albumListed = m_currentAlbumNode != nullptr;
    state.listNotEmpty = m_albumLV->count() > 0;
    state.itemSelected = !m_albumLV->selectedItems().isEmpty();
    state.popupOnNode = m_popupNode != nullptr;
    state.popupNodeEmpty = m_popupNode && m_popupNode->childCount() == 0;
    return state;
}

void TMainFrm::applyCommandRules(CommandPlace place)
{
    const CommandState state = commandState();
    for (const auto& [command, action] : m_commands) {
        if (command->place != place)
            continue;
        action->setEnabled(command->enabled(state));
    }
}

void TMainFrm::UpdateCommandStates()
{
    applyCommandRules(CommandPlace::Menu);
    applyCommandRules(CommandPlace::ToolBar);
}

QTreeWidgetItem* TMainFrm::currentTreeNode() const
{
    return m_albumTV->currentItem();
}

bool TMainFrm::commandWanted(const QString& name) const
{
    for (const auto& [command, action] : m_commands)
        if (action->objectName() == name)
            return action->isEnabled();
    return false;
}

void TMainFrm::AlbumTVContextPopup(const QPoint& point)
{
    QTreeWidgetItem* node = m_albumTV->itemAt(point);
    const bool emptySpace = !node && m_albumTV->viewport()->rect().contains(point);
    if (!node && !emptySpace)
        return;
    m_popupNode = node;
    QMenu* menu = nodeIsAlbum(node) ? m_albumPopup : m_folderPopup;
    menu->popup(m_albumTV->viewport()->mapToGlobal(point));
}

// ---------------------------------------------------------------------------
// Tree nodes

void TMainFrm::DeleteTreeNode(QTreeWidgetItem* node, bool album)
{
    if (!node)
        return;
    // A folder goes only when it is empty; its delete item is disabled
    // otherwise, and a stale request must not orphan its children.
    if (!album && node->childCount() > 0)
        return;
    const QString question = str(str::SureToDelete) + node->text(0) + " ?\n\n" + str(str::DeleteWarning);
    if (ShowMessage(this, question, platform::MsgIcon::Question, platform::MsgButtons::YesNo, platform::MsgResult::No)
        != platform::MsgResult::Yes)
        return;
    try {
        m_db.DeleteNode(nodeId(node));
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
        return;
    }
    if (node == m_currentAlbumNode) {
        m_currentAlbumNode = nullptr;
        ClearPictureList();
        m_albumSelected = false;
        UpdateCommandStates();
        UpdateStatusCounts();
        setWindowTitle(str(str::AppTitle));
    }
    if (m_popupNode == node)
        m_popupNode = nullptr;
    delete node;
}

bool TMainFrm::AlbumTVDragOver(const QPoint& point) const
{
    return !nodeIsAlbum(m_albumTV->itemAt(point));
}

bool TMainFrm::AlbumTVDragDrop(QTreeWidgetItem* dragged, const QPoint& point)
{
    if (!dragged)
        return false;
    QTreeWidgetItem* target = m_albumTV->itemAt(point);
    QTreeWidgetItem* newParent = nullptr;
    QTreeWidgetItem* before = nullptr;
    if (!target) {
        // Empty space: the last top-level node.
        if (!m_albumTV->viewport()->rect().contains(point))
            return false;
    } else {
        const QRect cell = m_albumTV->visualItemRect(target);
        const int labelRight = cell.left() + m_albumTV->iconSize().width() + 8
                             + m_albumTV->fontMetrics().horizontalAdvance(target->text(0)) + 6;
        // The expand button sits in the last indentation step of a node with
        // children; it is neither the node nor its indent.
        const int indentRight = target->childCount() > 0 || m_albumTV->rootIsDecorated()
                                    ? cell.left() - m_albumTV->indentation()
                                    : cell.left();
        if (point.x() >= cell.left() && point.x() < labelRight) {
            if (nodeIsAlbum(target))
                return false;
            newParent = target;
        } else if (point.x() < indentRight) {
            newParent = target->parent();
            before = target;
        } else {
            return false;
        }
    }
    if ((newParent && inSubtree(newParent, dragged)) || before == dragged)
        return false;
    // The catalogue first: a refused move leaves the tree as it was.
    try {
        m_db.MoveNode(nodeId(dragged), nodeId(newParent));
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
        return false;
    }
    QTreeWidgetItem* selected = m_albumTV->currentItem();
    const bool wasExpanded = dragged->isExpanded();
    // Taking the node out must not list another album on the way.
    const QSignalBlocker block(m_albumTV);
    if (QTreeWidgetItem* oldParent = dragged->parent())
        oldParent->removeChild(dragged);
    else
        m_albumTV->takeTopLevelItem(m_albumTV->indexOfTopLevelItem(dragged));
    if (before) {
        if (newParent)
            newParent->insertChild(newParent->indexOfChild(before), dragged);
        else
            m_albumTV->insertTopLevelItem(m_albumTV->indexOfTopLevelItem(before), dragged);
    } else if (newParent) {
        newParent->addChild(dragged);
        newParent->setExpanded(true);
    } else {
        m_albumTV->addTopLevelItem(dragged);
    }
    dragged->setData(0, kParentIdRole, nodeId(newParent));
    dragged->setExpanded(wasExpanded);
    if (selected)
        m_albumTV->setCurrentItem(selected);
    return true;
}

bool TMainFrm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_albumTV->viewport())
        return eventFilterTree(event);
    if (watched == m_albumLV && event->type() == QEvent::KeyPress)
        return listKeyPress(static_cast<QKeyEvent*>(event));
    return QMainWindow::eventFilter(watched, event);
}

bool TMainFrm::listKeyPress(QKeyEvent* event)
{
    if (event->modifiers() & ~Qt::KeypadModifier)
        return false;
    QListWidgetItem* selected = firstSelected(m_albumLV);
    switch (event->key()) {
    case Qt::Key_Delete:
        // The same command as the menu's, with its question.
        if (selected && commandEnabled("menuDeletepicture"))
            menuDeletepictureClick();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (selected)
            lvpopEditcommentClick();
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // In a list where nothing is chosen yet, the first key chooses the
        // first picture rather than moving on from it.
        if (!selected && m_albumLV->count() > 0) {
            m_albumLV->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
            return true;
        }
        return false;
    default:
        return false;
    }
}

bool TMainFrm::commandEnabled(const char* name) const
{
    for (const CommandAction& entry : m_commands)
        if (std::strcmp(entry.command->name, name) == 0)
            return entry.command->enabled == nullptr || entry.command->enabled(commandState());
    return false;
}

bool TMainFrm::eventFilterTree(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // A right click only opens a pop-up menu: the selection, and with it
        // the listed album, stays where it is.
        return static_cast<QMouseEvent*>(event)->button() == Qt::RightButton;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (drag->source() == m_albumTV && AlbumTVDragOver(drag->position().toPoint())) {
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
        } else {
            drag->ignore();
        }
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (drop->source() == m_albumTV)
            AlbumTVDragDrop(m_albumTV->currentItem(), drop->position().toPoint());
        // A copy action, so the view never removes the dragged row itself.
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        return true;
    }
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------
// Pictures

void TMainFrm::menuDeletepictureClick()
{
    QListWidgetItem* item = firstSelected(m_albumLV);
    if (!item)
        return;
    const QString question = str(str::SureToDelete) + item->text() + " ?";
    if (ShowMessage(this, question, platform::MsgIcon::Question, platform::MsgButtons::YesNo)
        != platform::MsgResult::Yes)
        return;
    const ListItemRef data = itemData(item);
    // A browsed picture is not in the catalogue: only the list item goes.
    if (data && data->pictureId != 0 && !m_browseMode) {
        try {
            m_db.DeletePicture(data->pictureId);
        } catch (const std::exception& e) {
            showError(QString::fromUtf8(e.what()));
            return;
        }
    }
    m_albumLV->removePicture(item);
    // Nothing stays selected, so a second Delete and Enter cannot remove
    // another picture.
    m_albumLV->clearSelection();
    m_albumLV->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    UpdateCommandStates();
    UpdateStatusCounts();
}

void TMainFrm::lvpopEditcommentClick()
{
    const ListItemRef data = itemData(firstSelected(m_albumLV));
    if (!data)
        return;
    TEditCommentForm editor(*data, this);
    if (editor.exec() != QDialog::Accepted)
        return;
    // A browsed picture keeps the edit in its list item only.
    if (!m_currentAlbumNode || m_browseMode || data->pictureId == 0)
        return;
    try {
        m_db.OpenAlbum(nodeId(m_currentAlbumNode));
        m_db.UpdatePicture(data->pictureId, data->captionBlock, data->backgroundColor);
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
    }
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
                start = QFileInfo(QString::fromStdString(resolvePicturePath(record.music))).absolutePath();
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

// ---------------------------------------------------------------------------
// New albums and folders

void TMainFrm::NewAlbumOrFolder(bool album, QTreeWidgetItem* node)
{
    std::array<char, kAlbumDataSize> buffer{};
    int result = QDialog::Rejected;
    if (album) {
        TNewAlbumDlg dialog(buffer.data(), nullptr, this);
        result = dialog.exec();
    } else {
        TNewDirDlg dialog(buffer.data(), this);
        result = dialog.exec();
    }
    if (result != QDialog::Accepted)
        return;
    // The new node shows in the album tree: leave the disk's folders first
    // (this lists the current album again).
    if (m_browseMode)
        m_tabs->setCurrentIndex(0);
    // Under the selected folder, beside the selected album, or at the top.
    QTreeWidgetItem* parentNode = node ? (nodeIsAlbum(node) ? node->parent() : node) : nullptr;
    const std::int32_t parentId = nodeId(parentNode);
    std::int32_t id = 0;
    try {
        if (album)
            id = m_db.InsertAlbum(parentId, albumDataFromBuffer(buffer.data()));
        else
            id = m_db.InsertFolder(parentId, albumDataFromBuffer(buffer.data()).name);
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
        return;
    }
    // The last child of the parent, or the last top-level node.
    auto* item = parentNode ? new QTreeWidgetItem(parentNode) : new QTreeWidgetItem(m_albumTV);
    const std::optional<std::string> stored = m_db.GetNodeName(id);
    item->setText(0, QString::fromUtf8(stored ? stored->c_str() : buffer.data()));
    setNodeData(item, id, parentId, album ? kKindAlbum : kKindFolder);
    if (parentNode)
        parentNode->setExpanded(true);
    m_albumTV->setCurrentItem(item);
    m_albumTV->scrollToItem(item);
    m_albumTV->setFocus();
}

// ---------------------------------------------------------------------------
// Dialogs

void TMainFrm::AddPicturesCommand()
{
    // Works on the listed album, whichever pop-up asked.
    if (m_browseMode || !m_albumSelected)
        return;
    const std::int32_t albumId = m_currentAlbumNode ? nodeId(m_currentAlbumNode) : m_db.CurrentAlbumId();
    if (albumId == 0)
        return;
    {
        TAddPictureDlg dialog(this, m_db, albumId);
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    if (m_currentAlbumNode)
        m_albumTV->setCurrentItem(m_currentAlbumNode);
    if (nodeIsAlbum(m_albumTV->currentItem()))
        m_currentAlbumNode = m_albumTV->currentItem();
    try {
        m_db.OpenAlbum(albumId);
        ListCurrentAlbum();
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
    }
}

void TMainFrm::popPropertyAlbumClick()
{
    if (!nodeIsAlbum(m_popupNode))
        return;
    try {
        TAlbumProper dialog(m_db, nodeId(m_popupNode), this);
        dialog.exec();
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
    }
}

void TMainFrm::lvpopPropertyClick()
{
    const ListItemRef data = itemData(firstSelected(m_albumLV));
    if (!data)
        return;
    // A copy without the thumbnail; the size text is the loader's, read
    // under its lock.
    ListItemData item;
    item.path = data->path;
    item.sizeText = m_shared->sizeTextOf(*data);
    item.pictureId = data->pictureId;
    item.captionBlock = data->captionBlock;
    item.backgroundColor = data->backgroundColor;
    TPictureProper dialog(item, this);
    dialog.exec();
}

void TMainFrm::menuOptionsClick()
{
    // The dialog posts WM_BKCOLOR_CHANGED and WM_THUMBSIZE_CHANGED to this
    // window; the show settings count from the next show on.
    TOptDlg dialog(this, Settings, settingsFile());
    dialog.exec();
}

void TMainFrm::menuAboutClick()
{
    TAboutFrm dialog(this);
    dialog.exec();
}

// ---------------------------------------------------------------------------
// Album music

void TMainFrm::PlayAlbumMusic(qintptr wParam)
{
    if (wParam != 1) {
        if (m_musicPlaying)
            m_mediaPlayer->stop();
        m_musicPlaying = false;
        return;
    }
    m_musicPlaying = false;
    // Only an album has music; a browsed folder plays in silence.
    if (!Settings.PlayMusic || m_browseMode || !m_currentAlbumNode)
        return;
    AlbumRecord record;
    try {
        if (!m_db.GetAlbumRecord(nodeId(m_currentAlbumNode), record) || record.music.empty())
            return;
        // Repeats while the show plays, until the show asks to stop.
        m_mediaPlayer->open(fs::path(resolvePicturePath(record.music)));
        m_mediaPlayer->play(true);
        m_musicPlaying = true;
    } catch (const std::exception& e) {
        // Shown over the show, which goes on without music.
        QWidget* parent = m_showWindow ? m_showWindow.data() : static_cast<QWidget*>(this);
        ShowMessage(parent, QString::fromUtf8(e.what()), platform::MsgIcon::Error);
    }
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
