// SPDX-License-Identifier: GPL-3.0-or-later
// The commands of the main window: menus, tool bar and pop-up menus built
// from the command table, drag and drop in the album tree, the pictures'
// commands and the dialogs (the slide show and its music: Showcommands.cpp).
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
#include <QFileInfo>
#include <QIcon>
#include <QKeySequence>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QMouseEvent>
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
#include "Appmessage.h"
#include "Newalbum.h"
#include "Newdir.h"
#include "Optiondlg.h"
#include "Pictureproperty.h"
#include "Paths.h"
#include "Picturelist.h"
#include "StringTable.h"

namespace fs = std::filesystem;

namespace pictura::manager {

namespace {

QString str(int number)
{
    return QString::fromUtf8(LoadStr(number));
}

// The first selected item of the list; null when none is selected.
QListWidgetItem* firstSelected(const QListWidget* list)
{
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? nullptr : selected.front();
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
        placeCommand(command, place);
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

// One command's action (or separator) in its menu, tool bar or pop-up menu.
void TMainFrm::placeCommand(const ManagerCommand& command, QWidget* place)
{
    auto* action = new QAction(place);
    if (command.separator()) {
        action->setSeparator(true);
        place->addAction(action);
        return;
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
        auto* toolBar = static_cast<QToolBar*>(place);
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
    return m_albumTV->dropAllowedAt(point);
}

bool TMainFrm::AlbumTVDragDrop(QTreeWidgetItem* dragged, const QPoint& point)
{
    if (!dragged)
        return false;
    const AlbumTree::DropPlace place = m_albumTV->dropPlace(dragged, point);
    if (!place.valid)
        return false;
    // The catalogue first: a refused move leaves the tree as it was.
    try {
        m_db.MoveNode(nodeId(dragged), nodeId(place.parent));
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
        return false;
    }
    m_albumTV->moveNode(dragged, place);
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
    const std::optional<std::string> stored = m_db.GetNodeName(id);
    QTreeWidgetItem* item = m_albumTV->addNode(parentNode, QString::fromUtf8(stored ? stored->c_str() : buffer.data()),
                                               id, album ? kKindAlbum : kKindFolder);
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
    item.sizeText = loaderShared()->sizeTextOf(*data);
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

} // namespace pictura::manager
