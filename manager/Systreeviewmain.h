#pragma once

#include <string>

#include <QFileIconProvider>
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
// root's children always show one). Hidden entries are not shown.
class TSysTreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TSysTreeView(QWidget* parent = nullptr);

    // Clears the tree and builds the root and its children, then expands the
    // root. Called once by the owner at start-up.
    void Initialize();

    static BrowserTreeItemData dataOf(const QTreeWidgetItem* node);
    // The folder of the selected node, or an empty text when none.
    std::string selectedPath() const;

    // Reads a node's sub-folders into child nodes. Throws pictura::Error with
    // the system's reason when the folder cannot be read.
    void ExpandNode(QTreeWidgetItem* node);

    // Whether the folder has at least one visible sub-folder.
    static bool HasChildFolder(const std::string& path);

    // Order of two captions, byte by byte: -1, 0 or 1.
    static int SysTreeViewCompare(const QString& first, const QString& second);

private:
    void Expanding(QTreeWidgetItem* node);
    void PopulateNode(QTreeWidgetItem* node, const std::string& path);
    QTreeWidgetItem* addNode(QTreeWidgetItem* parent, const QString& caption, const std::string& path,
                             bool populated, bool hasChildren, const QIcon& icon);
    static void setData(QTreeWidgetItem* node, const BrowserTreeItemData& data);

    QFileIconProvider m_icons;
};

} // namespace pictura::manager
