// SPDX-License-Identifier: GPL-3.0-or-later
#include "Systreeviewmain.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

#include <QApplication>
#include <QCollator>
#include <QDir>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QStyle>
#include <QTreeWidgetItemIterator>

#include "Appmessage.h"
#include "Error.h"
#include "StringTable.h"

namespace pictura::manager {

namespace {

// Each node keeps its folder's path and its read flag in column 0 under these two roles; setData
// and dataOf are the only code here that writes or reads them.
constexpr int kPathRole = Qt::UserRole;
constexpr int kPopulatedRole = Qt::UserRole + 1;

// Names starting with a dot go first, which also drops "." and "..". A directory type settles it
// without a system call, and other known types except links are refused. Links, and file systems
// that report no type, are checked with stat on the joined path, which follows the link, so a link
// to a folder counts as one: "/home/u" and "pics" give "/home/u/pics".
bool isVisibleFolderEntry(const std::string& folder, const dirent* entry)
{
    const char* name = entry->d_name;
    if (name[0] == '.')  // ".", ".." and hidden entries
        return false;
    if (entry->d_type == DT_DIR)
        return true;
    if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN)
        return false;
    struct stat st {};
    std::string full = folder;
    if (full.empty() || full.back() != '/')
        full += '/';
    full += name;
    return ::stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The visible sub-folders of a folder, by name; throws with the system's
// reason when the folder cannot be read.
std::vector<std::string> subFolders(const std::string& path)
{
    // The names come in the order readdir gives, unsorted; PopulateNode sorts them and
    // RefreshFolder places each one itself. The throw happens before anything is opened, so
    // nothing is left open.
    DIR* dir = ::opendir(path.c_str());
    if (!dir)
        throw Error(std::string(LoadStr(str::CantOpen)) + path + ", " + std::strerror(errno));
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir))
        if (isVisibleFolderEntry(path, entry))
            names.emplace_back(entry->d_name);
    ::closedir(dir);
    return names;
}

// Avoids a doubled separator at the file-system root: "/" and "usr" give "/usr", "/home/u" and
// "pics" give "/home/u/pics".
std::string joinPath(const std::string& folder, const std::string& name)
{
    if (!folder.empty() && folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

// The root volume is left out because the "File System" node already shows "/"; only mount points
// under /media/, /mnt/ or /run/media/ become nodes.
bool isVolumeToShow(const QStorageInfo& volume)
{
    if (!volume.isValid() || !volume.isReady() || volume.isRoot())
        return false;
    const QString root = volume.rootPath();
    return root.startsWith(QLatin1String("/media/")) || root.startsWith(QLatin1String("/mnt/"))
        || root.startsWith(QLatin1String("/run/media/"));
}

} // namespace

// Sorting stays off because PopulateNode and RefreshFolder put children in collator order
// themselves. Expanding a node reads its folder, and a change in a watched folder re-reads it
// through RefreshFolder.
TSysTreeView::TSysTreeView(QWidget* parent)
    : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    connect(this, &QTreeWidget::itemExpanded, this, &TSysTreeView::Expanding);
    connect(this, &QTreeWidget::itemCollapsed, this, &TSysTreeView::Collapsed);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &TSysTreeView::RefreshFolder);
}

// The folder image, with the open folder for a selected node.
void TSysTreeView::makeFolderIcon()
{
    // For each size, both states get the closed image in Normal mode and the open image in
    // Selected mode, so a selected node shows the open folder whether or not it is expanded. When
    // the theme has no open-folder image, the style's standard one is used.
    const QIcon closed = m_icons.icon(QFileIconProvider::Folder);
    const QIcon open = QIcon::fromTheme(QStringLiteral("folder-open"), style()->standardIcon(QStyle::SP_DirOpenIcon));
    for (const int side : {16, 20, 22, 24, 32, 48}) {
        const QSize size(side, side);
        for (const QIcon::State state : {QIcon::Off, QIcon::On}) {
            m_folderIcon.addPixmap(closed.pixmap(size), QIcon::Normal, state);
            m_folderIcon.addPixmap(open.pixmap(size), QIcon::Selected, state);
        }
    }
}

void TSysTreeView::setData(QTreeWidgetItem* node, const BrowserTreeItemData& data)
{
    node->setData(0, kPathRole, QString::fromStdString(data.path));
    node->setData(0, kPopulatedRole, data.populated);
}

// A null node gives an empty path and an unread flag, so selectedPath returns an empty text when
// nothing is current.
BrowserTreeItemData TSysTreeView::dataOf(const QTreeWidgetItem* node)
{
    if (!node)
        return {};
    return {node->data(0, kPathRole).toString().toStdString(), node->data(0, kPopulatedRole).toBool()};
}

std::string TSysTreeView::selectedPath() const
{
    return dataOf(currentItem()).path;
}

// With no parent the node is made detached, and the caller must place it (addTopLevelItem or
// insertChild). ShowIndicator keeps the expand arrow on a node that has no children yet, so an
// unread folder can still be opened.
QTreeWidgetItem* TSysTreeView::addNode(QTreeWidgetItem* parent, const QString& caption, const std::string& path,
                                       bool populated, bool hasChildren, const QIcon& icon)
{
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem();
    node->setText(0, caption);
    node->setToolTip(0, QString::fromStdString(path));
    node->setIcon(0, icon);
    setData(node, {path, populated});
    node->setChildIndicatorPolicy(hasChildren ? QTreeWidgetItem::ShowIndicator
                                              : QTreeWidgetItem::DontShowIndicatorWhenChildless);
    return node;
}

void TSysTreeView::ensureInitialized()
{
    if (!m_initialized)
        Initialize();
}

// Builds the tree before it is first painted.
void TSysTreeView::showEvent(QShowEvent* event)
{
    ensureInitialized();
    QTreeWidget::showEvent(event);
}

void TSysTreeView::Initialize()
{
    // Set first, so a call made while building does not start Initialize again.
    m_initialized = true;
    if (m_folderIcon.isNull())
        makeFolderIcon();
    clear();
    // The old nodes are gone after clear(), so their watched folders are dropped too.
    if (!m_watcher.directories().isEmpty())
        m_watcher.removePaths(m_watcher.directories());
    const QString home = QDir::homePath();
    QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (desktop.isEmpty() || !QFileInfo(desktop).isDir())
        desktop = home;

    // The root is marked read because its children are the fixed entries added here, so Expanding
    // never reads the desktop folder into it.
    QTreeWidgetItem* root = addNode(nullptr, tr("Desktop"), desktop.toStdString(), true, true,
                                    m_icons.icon(QFileIconProvider::Desktop));
    addTopLevelItem(root);
    const QIcon drive = m_icons.icon(QFileIconProvider::Drive);
    addNode(root, tr("Home"), home.toStdString(), false, true, m_folderIcon);
    // When the desktop fell back to the home folder, a second node for it would only repeat
    // "Home".
    if (desktop != home)
        addNode(root, QFileInfo(desktop).fileName(), desktop.toStdString(), false, true,
                m_icons.icon(QFileIconProvider::Desktop));
    addNode(root, tr("File System"), "/", false, true, drive);
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!isVolumeToShow(volume))
            continue;
        // A volume without a label is named after its mount point's folder.
        QString name = volume.name();
        if (name.isEmpty())
            name = QFileInfo(volume.rootPath()).fileName();
        if (name.isEmpty())
            name = volume.rootPath();
        addNode(root, name, volume.rootPath().toStdString(), false, true, drive);
    }
    root->setExpanded(true);
    // The root is a folder like any other: it starts selected, so that the
    // Browse page opens on the desktop folder it lists.
    setCurrentItem(root);
}

namespace {

// The number of parts `folder` has below `base`, or -1 when it is not in it.
int depthBelow(const std::filesystem::path& base, const std::filesystem::path& folder)
{
    // The base's parts must all match the folder's first parts. For example, "/home/u" and
    // "/home/u/a/b" give 2, an equal path gives 0, and "/home/u" with "/home" gives -1. The root
    // "/" is one part of its own, so "/" and "/home" give 1.
    const auto [baseEnd, folderAt] = std::mismatch(base.begin(), base.end(), folder.begin(), folder.end());
    if (baseEnd != base.end())
        return -1;
    return static_cast<int>(std::distance(folderAt, folder.end()));
}

std::filesystem::path folderPath(const std::string& path)
{
    // A trailing separator leaves an empty file name, so "/home/u/" becomes "/home/u"; "/" itself
    // has none and is kept as it is.
    std::filesystem::path p = std::filesystem::path(path).lexically_normal();
    return p.has_filename() || p == p.root_path() ? p : p.parent_path();
}

} // namespace

bool TSysTreeView::SelectFolder(const std::string& folder)
{
    ensureInitialized();
    QTreeWidgetItem* root = topLevelItem(0);
    if (!root)
        return false;
    // The smallest depth picks the nearest starting node. For "/home/u/pics", Home at "/home/u"
    // gives 1 and File System gives 3, so the search starts at Home. On a tie the root, considered
    // first, wins.
    const std::filesystem::path target = folderPath(folder);
    // The root or the root's child nearest above the folder, then down the
    // tree one folder at a time.
    QTreeWidgetItem* node = nullptr;
    int best = -1;
    auto consider = [&](QTreeWidgetItem* candidate) {
        const int depth = depthBelow(folderPath(dataOf(candidate).path), target);
        if (depth >= 0 && (best < 0 || depth < best)) {
            best = depth;
            node = candidate;
        }
    };
    consider(root);
    for (int i = 0; i < root->childCount(); ++i)
        consider(root->child(i));
    while (node && folderPath(dataOf(node).path) != target) {
        // The expansion signal reaches Expanding at once, so the children exist before the loop
        // below. When the folder cannot be read there are no children, next stays null, and the
        // result is false.
        node->setExpanded(true);   // reads the node's sub-folders
        QTreeWidgetItem* next = nullptr;
        for (int i = 0; i < node->childCount() && !next; ++i) {
            const std::filesystem::path child = folderPath(dataOf(node->child(i)).path);
            if (depthBelow(child, target) >= 0)
                next = node->child(i);
        }
        node = next;
    }
    if (!node)
        return false;
    setCurrentItem(node);
    scrollToItem(node);
    return true;
}

void TSysTreeView::Expanding(QTreeWidgetItem* node)
{
    // Skips nodes already read, the root among them; reading again would add every child twice.
    if (dataOf(node).populated)
        return;
    try {
        ExpandNode(node);
    } catch (const std::exception& e) {
        // Stays unread: collapsing lets the next expansion try again.
        node->setExpanded(false);
        ShowMessage(this, QString::fromStdString(e.what()), platform::MsgIcon::Error);
        return;
    }
    BrowserTreeItemData data = dataOf(node);
    data.populated = true;
    setData(node, data);
    // Only after a successful read: a watched folder is one whose nodes RefreshFolder can update.
    watchFolder(data.path);
}

void TSysTreeView::Collapsed(QTreeWidgetItem* node)
{
    // The watch is kept while any expanded node still shows the same folder.
    const QString path = QString::fromStdString(dataOf(node).path);
    // Another expanded node may show the same folder (the home folder under
    // the root and under the file system).
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        if ((*it)->isExpanded() && QString::fromStdString(dataOf(*it).path) == path)
            return;
    m_watcher.removePath(path);
}

void TSysTreeView::watchFolder(const std::string& path)
{
    // One folder expanded under two nodes is added to the watcher only once.
    const QString folder = QString::fromStdString(path);
    if (!m_watcher.directories().contains(folder))
        m_watcher.addPath(folder);
}

void TSysTreeView::RefreshFolder(const QString& path)
{
    std::vector<std::string> names;
    try {
        // On failure the list stays empty, so the pass below removes every child of the matching
        // nodes.
        names = subFolders(path.toStdString());
    } catch (const std::exception&) {
        // Gone or unreadable: its nodes lose their children.
    }
    std::vector<QTreeWidgetItem*> nodes;
    // Only read nodes are updated, because an unread node reads fresh when it is expanded. The
    // root is skipped because its children are fixed entries, not its folder's sub-folders.
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        if (dataOf(*it).populated && QString::fromStdString(dataOf(*it).path) == path && *it != topLevelItem(0))
            nodes.push_back(*it);
    QCollator collator;
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    for (QTreeWidgetItem* node : nodes) {
        // Goes backwards so that taking a child does not shift the ones still to be checked.
        // Captions are the folder names, so comparing them with the list works.
        for (int i = node->childCount() - 1; i >= 0; --i) {
            const std::string name = node->child(i)->text(0).toStdString();
            if (std::find(names.begin(), names.end(), name) == names.end())
                delete node->takeChild(i);
        }
        for (const std::string& name : names) {
            const QString caption = QString::fromStdString(name);
            int at = 0;
            bool present = false;
            for (; at < node->childCount(); ++at) {
                // The case-insensitive collator calls "Pics" and "pics" equal. Only an exact text
                // match counts as present, so "pics" is inserted after an existing "Pics" instead
                // of being skipped.
                const int order = collator.compare(node->child(at)->text(0), caption);
                present = order == 0 && node->child(at)->text(0) == caption;
                if (present || order > 0)
                    break;
            }
            if (present)
                continue;
            const std::string child = joinPath(dataOf(node).path, name);
            QTreeWidgetItem* added = addNode(nullptr, caption, child, false, HasChildFolder(child), m_folderIcon);
            node->insertChild(at, added);
        }
    }
}

void TSysTreeView::ExpandNode(QTreeWidgetItem* node)
{
    // Repainting is paused while the children are added and restored before the error is passed
    // on, so Expanding's catch sees the error with the view working again.
    const bool updates = updatesEnabled();
    setUpdatesEnabled(false);
    try {
        PopulateNode(node, dataOf(node).path);
    } catch (...) {
        setUpdatesEnabled(updates);
        throw;
    }
    setUpdatesEnabled(updates);
}

void TSysTreeView::PopulateNode(QTreeWidgetItem* node, const std::string& path)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor restores the cursor on every way out, including the throw from subFolders.
    struct RestoreCursor {
        ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
    } restore;

    std::vector<std::string> names = subFolders(path);
    QCollator collator;
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Numeric mode puts "img2" before "img10"; case is ignored.
    std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
        return collator.compare(QString::fromStdString(a), QString::fromStdString(b)) < 0;
    });
    for (const std::string& name : names) {
        const std::string child = joinPath(path, name);
        // Each child's folder is opened once more, to decide whether it shows an expand arrow.
        addNode(node, QString::fromStdString(name), child, false, HasChildFolder(child), m_folderIcon);
    }
}

bool TSysTreeView::HasChildFolder(const std::string& path)
{
    DIR* dir = ::opendir(path.c_str());
    // An unreadable folder counts as empty, so its node shows no arrow.
    if (!dir)
        return false;
    bool found = false;
    // Stops at the first visible sub-folder.
    while (const dirent* entry = ::readdir(dir)) {
        if (isVisibleFolderEntry(path, entry)) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

int TSysTreeView::SysTreeViewCompare(const QString& first, const QString& second)
{
    const QByteArray a = first.toUtf8();
    const QByteArray b = second.toUtf8();
    // The UTF-8 bytes are compared as they are, so upper case comes before lower case: "Zeta"
    // against "alpha" gives -1.
    const int c = std::strcmp(a.constData(), b.constData());
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

} // namespace pictura::manager
