// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The manager's commands: every menu item, tool-bar button and pop-up menu
// item of the main window, with its caption, hint, icon, short cut, handler
// and the rule that enables it. The window builds its menus, tool bar and
// pop-up menus from this table alone, in the table's order.
//
// A new command is one row here (and its handler on the window).

#include <span>

namespace pictura::manager {

class TMainFrm;

// What the enabling rules look at.
struct CommandState {
    bool browseMode = false;       // the disk's folders are browsed, not the albums
    bool albumSelected = false;    // the tree's current node is an album
    bool albumHasPictures = false; // ... and it holds pictures
    bool albumListed = false;      // an album's pictures were listed last
    bool listNotEmpty = false;     // the picture list holds pictures
    bool itemSelected = false;     // a picture of the list is selected
    bool popupOnNode = false;      // the tree's pop-up menu belongs to a node
    bool popupNodeEmpty = false;   // ... and that node has no children
};

// Where a command appears.
enum class CommandPlace { Menu, ToolBar, AlbumPopup, FolderPopup, ListPopup };

struct ManagerCommand {
    CommandPlace place;
    const char* menu;     // the title of its menu (menu bar only)
    const char* name;     // the action's object name; none: a separator
    const char* caption;  // the texts go through the translation context below
    const char* hint;
    const char* icon;     // tool bar: the picture :/icons/<icon>.svg
    int key;              // short cut (a Qt::Key), 0 for none
    void (*run)(TMainFrm& window);
    bool (*enabled)(const CommandState& state);

    constexpr bool separator() const { return name == nullptr; }
};

// The translation context of the captions, hints and menu titles.
inline constexpr const char* kCommandTextContext = "ManagerCommands";

std::span<const ManagerCommand> ManagerCommands();

} // namespace pictura::manager
