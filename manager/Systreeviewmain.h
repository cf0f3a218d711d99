// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include <QFileIconProvider>
#include <QFileSystemWatcher>
#include <QIcon>
#include <QTreeWidget>

namespace pictura::manager {

// What every node of the folder tree knows about its folder.
struct BrowserTreeItemData {
    std::string path;        // the folder's path; the root holds the desktop folder
    bool populated = false;  // children have been read
};

// A tree of the user's folders seen from a root "Desktop" whose children are
// the home folder, the desktop folder, the file-system root and the mounted
// volumes. Each branch is read only when it is first expanded; a node shows
// an expand button only when its folder holds a visible sub-folder (the
// root's children always show one). Hidden entries are not shown. The folders
// of expanded nodes are watched: sub-folders created or removed there while
// the program runs appear and go. A selected folder shows the open-folder
// image.
class TSysTreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TSysTreeView(QWidget* parent = nullptr);

    // Clears the tree and builds the root and its children, then expands and
    // selects the root.
    void Initialize();
    // Initialize() unless done already. The disk's folders (and the folder
    // images) are read when the tree is first shown or asked for a folder,
    // so that a start that never browses pays nothing for them.
    void ensureInitialized();

    static BrowserTreeItemData dataOf(const QTreeWidgetItem* node);
    // The folder of the selected node, or an empty text when none.
    std::string selectedPath() const;

    // Expands the tree down to the node of `folder` (an absolute path) and
    // makes it the current node. False, changing nothing, when the tree does
    // not show that folder (a hidden one, or one outside the root's
    // branches).
    bool SelectFolder(const std::string& folder);

    // Reads a node's sub-folders into child nodes. Throws pictura::Error with
    // the system's reason when the folder cannot be read.
    void ExpandNode(QTreeWidgetItem* node);

    // Whether the folder has at least one visible sub-folder.
    static bool HasChildFolder(const std::string& path);

    // Order of two captions, byte by byte: -1, 0 or 1.
    static int SysTreeViewCompare(const QString& first, const QString& second);

    // Reads the sub-folders of every read node of that folder again: new
    // ones are added in their place, vanished ones removed; the others stay
    // as they are (expanded or not).
    void RefreshFolder(const QString& path);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void makeFolderIcon();
    void Expanding(QTreeWidgetItem* node);
    void Collapsed(QTreeWidgetItem* node);
    void watchFolder(const std::string& path);
    void PopulateNode(QTreeWidgetItem* node, const std::string& path);
    QTreeWidgetItem* addNode(QTreeWidgetItem* parent, const QString& caption, const std::string& path,
                             bool populated, bool hasChildren, const QIcon& icon);
    static void setData(QTreeWidgetItem* node, const BrowserTreeItemData& data);

    QFileIconProvider m_icons;
    QIcon m_folderIcon;   // closed, and open in the selected mode
    bool m_initialized = false;
    QFileSystemWatcher m_watcher;
};

} // namespace pictura::manager
