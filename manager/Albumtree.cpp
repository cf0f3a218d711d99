// SPDX-License-Identifier: GPL-3.0-or-later
#include "Albumtree.h"

#include <QSignalBlocker>

#include "Albumdb.h"

namespace pictura::manager {

namespace {

// Column 0 of each item carries three values under these roles: the catalogue id, the parent's
// catalogue id and the node kind.
constexpr int kNodeIdRole = Qt::UserRole;
constexpr int kParentIdRole = Qt::UserRole + 1;
constexpr int kKindRole = Qt::UserRole + 2;

// Whether node lies in the subtree of root (root included).
bool inSubtree(const QTreeWidgetItem* node, const QTreeWidgetItem* root)
{
    // Walks up the parent chain; top-level items have no parent, so the loop ends there.
    for (const QTreeWidgetItem* n = node; n; n = n->parent())
        if (n == root)
            return true;
    return false;
}

} // namespace

AlbumTree::AlbumTree(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("AlbumTV"));
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIconSize(QSize(16, 16));
    // Folder, selected folder, album, selected album.
    m_folderIcon.addFile(QStringLiteral(":/icons/folder.svg"), QSize(16, 16), QIcon::Normal);
    m_folderIcon.addFile(QStringLiteral(":/icons/folderopen.svg"), QSize(16, 16), QIcon::Selected);
    m_albumIcon.addFile(QStringLiteral(":/icons/album.svg"), QSize(16, 16), QIcon::Normal);
    m_albumIcon.addFile(QStringLiteral(":/icons/albumopen.svg"), QSize(16, 16), QIcon::Selected);
}

std::int32_t AlbumTree::nodeId(const QTreeWidgetItem* node)
{
    // A null node gives id 0, the same value stored as the parent id of top-level nodes.
    return node ? node->data(0, kNodeIdRole).toInt() : 0;
}

bool AlbumTree::nodeIsAlbum(const QTreeWidgetItem* node)
{
    return node && node->data(0, kKindRole).toInt() == kKindAlbum;
}

void AlbumTree::fill(const std::vector<TreeNode>& nodes)
{
    clear();
    std::vector<QTreeWidgetItem*> parents;
    for (const TreeNode& node : nodes) {
        // parents holds the ancestor at each depth, and cutting it to the node's depth leaves the
        // parent at its back: depths 0, 1, 1, 0 give A on top, B and C under A, then D on top.
        // Each depth may be at most one more than the one before.
        parents.resize(static_cast<size_t>(node.depth));
        QTreeWidgetItem* item = parents.empty() ? new QTreeWidgetItem(this) : new QTreeWidgetItem(parents.back());
        item->setText(0, QString::fromUtf8(node.name.c_str()));
        setNodeData(item, node.id, node.parentId, node.kind);
        parents.push_back(item);
    }
    expandAll();
}

QTreeWidgetItem* AlbumTree::addNode(QTreeWidgetItem* parent, const QString& name, std::int32_t id,
                                    std::int32_t kind)
{
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    item->setText(0, name);
    // The parent id is read from the parent item, so a top-level node stores 0.
    setNodeData(item, id, nodeId(parent), kind);
    return item;
}

void AlbumTree::setNodeData(QTreeWidgetItem* item, std::int32_t id, std::int32_t parentId, std::int32_t kind)
{
    item->setData(0, kNodeIdRole, id);
    item->setData(0, kParentIdRole, parentId);
    item->setData(0, kKindRole, kind);
    item->setIcon(0, kind == kKindAlbum ? m_albumIcon : m_folderIcon);
}

bool AlbumTree::dropAllowedAt(const QPoint& point) const
{
    return !nodeIsAlbum(itemAt(point));
}

AlbumTree::DropPlace AlbumTree::dropPlace(const QTreeWidgetItem* dragged, const QPoint& point) const
{
    DropPlace place;
    QTreeWidgetItem* target = itemAt(point);
    if (!target) {
        // Empty space: the last top-level node.
        place.valid = viewport()->rect().contains(point);
        return place;
    }
    const QRect cell = visualItemRect(target);
    // The label spans the icon, an 8-pixel gap, the text and 6 pixels more: a cell starting at 40
    // with a 16-pixel icon and 60-pixel text takes x from 40 up to 130.
    const int labelRight = cell.left() + iconSize().width() + 8 + fontMetrics().horizontalAdvance(target->text(0)) + 6;
    // The expand button sits in the last indentation step of a node with
    // children; it is neither the node nor its indent.
    const int indentRight = target->childCount() > 0 || rootIsDecorated() ? cell.left() - indentation() : cell.left();
    if (point.x() >= cell.left() && point.x() < labelRight) {
        if (nodeIsAlbum(target))
            return place;
        place.parent = target;
    } else if (point.x() < indentRight) {
        place.parent = target->parent();
        place.before = target;
    } else {
        return place;
    }
    // A parent inside the dragged subtree would make the node its own ancestor.
    place.valid = !(place.parent && inSubtree(place.parent, dragged)) && place.before != dragged;
    return place;
}

void AlbumTree::moveNode(QTreeWidgetItem* dragged, const DropPlace& place)
{
    // Taking an item out of the tree can move the current item, so it is remembered first and
    // restored at the end.
    QTreeWidgetItem* selected = currentItem();
    const bool wasExpanded = dragged->isExpanded();
    // Taking the node out must not list another album on the way.
    const QSignalBlocker block(this);
    if (QTreeWidgetItem* oldParent = dragged->parent())
        oldParent->removeChild(dragged);
    else
        takeTopLevelItem(indexOfTopLevelItem(dragged));
    if (place.before) {
        if (place.parent)
            place.parent->insertChild(place.parent->indexOfChild(place.before), dragged);
        else
            insertTopLevelItem(indexOfTopLevelItem(place.before), dragged);
    } else if (place.parent) {
        place.parent->addChild(dragged);
        place.parent->setExpanded(true);
    } else {
        addTopLevelItem(dragged);
    }
    dragged->setData(0, kParentIdRole, nodeId(place.parent));
    // Removing and reinserting can collapse the node, so its earlier state is put back.
    dragged->setExpanded(wasExpanded);
    if (selected)
        setCurrentItem(selected);
}

} // namespace pictura::manager
