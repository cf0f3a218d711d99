// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include <QIcon>
#include <QTreeWidget>

namespace pictura {
struct TreeNode;
}

namespace pictura::manager {

// The album tree of the main window: the catalogue's folders and albums as
// nodes, each carrying its catalogue id, its parent's id and its kind, with
// the folder or album icon. It knows where a dragged node may go; the window
// asks the catalogue first and then has the tree move the node.
class AlbumTree : public QTreeWidget {
public:
    explicit AlbumTree(QWidget* parent);

    // The node's catalogue id (0 for none) and whether it is an album.
    static std::int32_t nodeId(const QTreeWidgetItem* node);
    static bool nodeIsAlbum(const QTreeWidgetItem* node);

    // The catalogue's nodes in tree order (each after its parent, with its
    // depth), all expanded.
    void fill(const std::vector<TreeNode>& nodes);
    // A new node, the last child of parent (null: the last top-level node).
    QTreeWidgetItem* addNode(QTreeWidgetItem* parent, const QString& name, std::int32_t id, std::int32_t kind);

    // Where a node dropped at a point of the viewport goes.
    struct DropPlace {
        bool valid = false;
        QTreeWidgetItem* parent = nullptr;  // null: the top level
        QTreeWidgetItem* before = nullptr;  // null: after the parent's last child
    };
    // On a folder's label: into the folder, last; on the indent left of a
    // node: before it, under the node's parent; on empty space: the last
    // top-level node. Nowhere on an album's label, into the dragged node's
    // own subtree, or before itself.
    DropPlace dropPlace(const QTreeWidgetItem* dragged, const QPoint& point) const;
    // Whether a drag over the point may end there: not over an album.
    bool dropAllowedAt(const QPoint& point) const;
    // Moves the node to the place, keeping its expanded state and the
    // current node; no other node becomes current on the way.
    void moveNode(QTreeWidgetItem* dragged, const DropPlace& place);

private:
    void setNodeData(QTreeWidgetItem* item, std::int32_t id, std::int32_t parentId, std::int32_t kind);

    QIcon m_folderIcon;
    QIcon m_albumIcon;
};

} // namespace pictura::manager
