// SPDX-License-Identifier: GPL-3.0-or-later
#include "Commandtable.h"

#include <string_view>

#include <QtGlobal>

#include "Mainform.h"

namespace pictura::manager {

namespace {

using Place = CommandPlace;

// The enabling rules.
constexpr bool always(const CommandState&) { return true; }
// The rules read only CommandState flags, each a pure test, so the table can hold them as plain
// function pointers; albumMode needs browse mode off and an album selected, and the next rule adds
// that the album has pictures.
constexpr bool albumMode(const CommandState& s) { return !s.browseMode && s.albumSelected; }
constexpr bool albumWithPictures(const CommandState& s) { return albumMode(s) && s.albumHasPictures; }
// Unlike albumMode this needs no album to be selected: outside browse mode, any selected list item
// is enough to enable deleting a picture from the menu or tool bar.
constexpr bool albumPictureSelected(const CommandState& s) { return !s.browseMode && s.itemSelected; }
// The tool bar's slide show uses this rule and is off in browse mode, while the menu's slide show
// uses listNotEmpty below and also runs on a browsed list.
constexpr bool albumListNotEmpty(const CommandState& s) { return !s.browseMode && s.listNotEmpty; }
constexpr bool listNotEmpty(const CommandState& s) { return s.listNotEmpty; }
// The list pop-up's edit, delete and property commands need only a selected item, in browse mode
// as well; the menu's delete also needs browse mode off.
constexpr bool itemSelected(const CommandState& s) { return s.itemSelected; }
// Enables the album pop-up's music command on the listed album, rather than on albumSelected as
// the menu and tool bar do.
constexpr bool albumListed(const CommandState& s) { return s.albumListed; }
// Album deletion and properties on the pop-up depend only on the pop-up having been opened over a
// node, which their handlers then read through popupNode.
constexpr bool popupOnNode(const CommandState& s) { return s.popupOnNode; }
// A folder can be deleted from its pop-up only when the pop-up was opened on a node that is empty;
// on blank space popupOnNode is false and Delete stays off.
constexpr bool popupOnEmptyNode(const CommandState& s) { return s.popupOnNode && s.popupNodeEmpty; }

// A separator keeps only its place and, for the menu bar, the menu it belongs to; every other
// field is null or zero, so it has no name, handler or rule.
constexpr ManagerCommand separator(Place place, const char* menu = nullptr)
{
    return {place, menu, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr};
}

// QT_TRANSLATE_NOOP only marks the text for the translation tools under the ManagerCommands
// context and yields it unchanged, so these menu titles and the captions below stay compile-time
// constants.
constexpr const char* kAlbum = QT_TRANSLATE_NOOP("ManagerCommands", "&Album");
constexpr const char* kEdit = QT_TRANSLATE_NOOP("ManagerCommands", "&Edit");
constexpr const char* kTools = QT_TRANSLATE_NOOP("ManagerCommands", "&Tools");
constexpr const char* kHelp = QT_TRANSLATE_NOOP("ManagerCommands", "&Help");

// Each row gives its place, its menu on the menu bar, a unique object name, the caption, a second
// longer text (null for About), its tool bar icon, a shortcut key (0 for none), the handler and
// the enabling rule. The handlers capture nothing, so they convert to function pointers and the
// array is constexpr. One action can sit in several places under different rules: making a package
// needs albumWithPictures on the menu bar but only listNotEmpty on the album pop-up.
constexpr ManagerCommand kCommands[] = {
    // The menu bar.
    {Place::Menu, kAlbum, "menuNewAlbum",
     QT_TRANSLATE_NOOP("ManagerCommands", "&New Album"),
     QT_TRANSLATE_NOOP("ManagerCommands", "New album"), nullptr, 0,
     [](TMainFrm& w) { w.NewAlbumOrFolder(true, w.currentTreeNode()); }, always},
    {Place::Menu, kAlbum, "menuNewFolder",
     QT_TRANSLATE_NOOP("ManagerCommands", "New &Folder"),
     QT_TRANSLATE_NOOP("ManagerCommands", "New folder"), nullptr, 0,
     [](TMainFrm& w) { w.NewAlbumOrFolder(false, w.currentTreeNode()); }, always},
    {Place::Menu, kEdit, "menuAddpicture",
     QT_TRANSLATE_NOOP("ManagerCommands", "&Add picture"),
     QT_TRANSLATE_NOOP("ManagerCommands", "Add picture to current album"), nullptr, 0,
     [](TMainFrm& w) { w.AddPicturesCommand(); }, albumMode},
    {Place::Menu, kEdit, "menuDeletepicture",
     QT_TRANSLATE_NOOP("ManagerCommands", "&Delete picture"),
     QT_TRANSLATE_NOOP("ManagerCommands", "Delete selected picture from current album"), nullptr, 0,
     [](TMainFrm& w) { w.menuDeletepictureClick(); }, albumPictureSelected},
    {Place::Menu, kEdit, "menuEditmusic",
     QT_TRANSLATE_NOOP("ManagerCommands", "&Modify music"),
     QT_TRANSLATE_NOOP("ManagerCommands", "Modify background music of current album"), nullptr, 0,
     [](TMainFrm& w) { w.PickAlbumMusic(); }, albumMode},
    {Place::Menu, kTools, "menuSlideshow",
     QT_TRANSLATE_NOOP("ManagerCommands", "&Slide show"),
     QT_TRANSLATE_NOOP("ManagerCommands", "Slide show pictures of current album"), nullptr, Qt::Key_F5,
     [](TMainFrm& w) { w.StartSlideShow(true); }, listNotEmpty},
    {Place::Menu, kTools, "menuMakeselfexe",
     QT_TRANSLATE_NOOP("ManagerCommands", "Make self-execute file..."),
     QT_TRANSLATE_NOOP("ManagerCommands", "Convert current album to self-executable file"), nullptr, 0,
     [](TMainFrm& w) { w.menuMakeselfexeClick(); }, albumWithPictures},
    {Place::Menu, kTools, "menuMakescreensaver",
     QT_TRANSLATE_NOOP("ManagerCommands", "Make screen saver..."),
     QT_TRANSLATE_NOOP("ManagerCommands", "Convert current album to screen saver"), nullptr, 0,
     [](TMainFrm& w) { w.menuMakescreensaverClick(); }, albumWithPictures},
    {Place::Menu, kTools, "menuMakevideo",
     QT_TRANSLATE_NOOP("ManagerCommands", "Make video..."),
     QT_TRANSLATE_NOOP("ManagerCommands", "Convert current album to a video file"), nullptr, 0,
     [](TMainFrm& w) { w.menuMakevideoClick(); }, albumWithPictures},
    separator(Place::Menu, kTools),
    {Place::Menu, kTools, "menuOptions",
     QT_TRANSLATE_NOOP("ManagerCommands", "&Options"),
     QT_TRANSLATE_NOOP("ManagerCommands", "Options setting"), nullptr, 0,
     [](TMainFrm& w) { w.menuOptionsClick(); }, always},
    {Place::Menu, kHelp, "menuUsermanual",
     QT_TRANSLATE_NOOP("ManagerCommands", "&User manual"),
     QT_TRANSLATE_NOOP("ManagerCommands", "Open user manual"), nullptr, Qt::Key_F1,
     [](TMainFrm& w) { w.menuUsermanualClick(); }, always},
    separator(Place::Menu, kHelp),
    {Place::Menu, kHelp, "menuAbout",
     QT_TRANSLATE_NOOP("ManagerCommands", "&About..."),
     nullptr, nullptr, 0,
     [](TMainFrm& w) { w.menuAboutClick(); }, always},

    // The tool bar.
    separator(Place::ToolBar),
    {Place::ToolBar, nullptr, "tbNewAlbum",
     QT_TRANSLATE_NOOP("ManagerCommands", "New Album"),
     QT_TRANSLATE_NOOP("ManagerCommands", "New album"), "newalbum", 0,
     [](TMainFrm& w) { w.NewAlbumOrFolder(true, w.currentTreeNode()); }, always},
    {Place::ToolBar, nullptr, "tbNewFolder",
     QT_TRANSLATE_NOOP("ManagerCommands", "New Folder"),
     QT_TRANSLATE_NOOP("ManagerCommands", "New folder"), "newfolder", 0,
     [](TMainFrm& w) { w.NewAlbumOrFolder(false, w.currentTreeNode()); }, always},
    separator(Place::ToolBar),
    {Place::ToolBar, nullptr, "tbAddPicture",
     QT_TRANSLATE_NOOP("ManagerCommands", "Add Picture"),
     QT_TRANSLATE_NOOP("ManagerCommands", "Add picture to current album"), "addpicture", 0,
     [](TMainFrm& w) { w.AddPicturesCommand(); }, albumMode},
    {Place::ToolBar, nullptr, "tbEditMusic",
     QT_TRANSLATE_NOOP("ManagerCommands", "Music"),
     QT_TRANSLATE_NOOP("ManagerCommands", "Modify background music of current album"), "music", 0,
     [](TMainFrm& w) { w.PickAlbumMusic(); }, albumMode},
    separator(Place::ToolBar),
    {Place::ToolBar, nullptr, "tbDeletePicture",
     QT_TRANSLATE_NOOP("ManagerCommands", "Delete"),
     QT_TRANSLATE_NOOP("ManagerCommands", "Delete picture from current album"), "delete", 0,
     [](TMainFrm& w) { w.menuDeletepictureClick(); }, albumPictureSelected},
    separator(Place::ToolBar),
    {Place::ToolBar, nullptr, "tbSlideShow",
     QT_TRANSLATE_NOOP("ManagerCommands", "Slide Show"),
     QT_TRANSLATE_NOOP("ManagerCommands", "Slide show pictures of current album"), "slideshow", 0,
     [](TMainFrm& w) { w.StartSlideShow(true); }, albumListNotEmpty},

    // The album tree's pop-up menu on an album.
    {Place::AlbumPopup, nullptr, "popAddpicture",
     QT_TRANSLATE_NOOP("ManagerCommands", "&Add picture"),
     QT_TRANSLATE_NOOP("ManagerCommands", "Add picture to this album"), nullptr, 0,
     [](TMainFrm& w) { w.AddPicturesCommand(); }, albumMode},
    {Place::AlbumPopup, nullptr, "popBackgroundmusic",
     QT_TRANSLATE_NOOP("ManagerCommands", "Modify Background &music"),
     QT_TRANSLATE_NOOP("ManagerCommands", "Modify background music of this album"), nullptr, 0,
     [](TMainFrm& w) { w.PickAlbumMusic(); }, albumListed},
    separator(Place::AlbumPopup),
    {Place::AlbumPopup, nullptr, "popMakeselfexe",
     QT_TRANSLATE_NOOP("ManagerCommands", "Make self-execute file"),
     QT_TRANSLATE_NOOP("ManagerCommands", "Convert this album to self-executable file"), nullptr, 0,
     [](TMainFrm& w) { w.menuMakeselfexeClick(); }, listNotEmpty},
    {Place::AlbumPopup, nullptr, "popMakescreensaver",
     QT_TRANSLATE_NOOP("ManagerCommands", "Make screen saver"),
     QT_TRANSLATE_NOOP("ManagerCommands", "Convert this album to screen saver"), nullptr, 0,
     [](TMainFrm& w) { w.popMakescreensaverClick(); }, listNotEmpty},
    {Place::AlbumPopup, nullptr, "popMakevideo",
     QT_TRANSLATE_NOOP("ManagerCommands", "Make video..."),
     QT_TRANSLATE_NOOP("ManagerCommands", "Convert this album to a video file"), nullptr, 0,
     [](TMainFrm& w) { w.menuMakevideoClick(); }, listNotEmpty},
    separator(Place::AlbumPopup),
    {Place::AlbumPopup, nullptr, "popDeleteAlbum",
     QT_TRANSLATE_NOOP("ManagerCommands", "&Delete"),
     QT_TRANSLATE_NOOP("ManagerCommands", "Delete this album"), nullptr, 0,
     [](TMainFrm& w) { w.DeleteTreeNode(w.popupNode(), true); }, popupOnNode},
    separator(Place::AlbumPopup),
    {Place::AlbumPopup, nullptr, "popPropertyAlbum",
     QT_TRANSLATE_NOOP("ManagerCommands", "&Property"),
     QT_TRANSLATE_NOOP("ManagerCommands", "Show property of this album"), nullptr, 0,
     [](TMainFrm& w) { w.popPropertyAlbumClick(); }, popupOnNode},

    // The album tree's pop-up menu on a folder or on the empty space; the
    // commands act on that folder (none: the top level).
    {Place::FolderPopup, nullptr, "popNewalbum",
     QT_TRANSLATE_NOOP("ManagerCommands", "&New album"),
     QT_TRANSLATE_NOOP("ManagerCommands", "New album"), nullptr, 0,
     [](TMainFrm& w) { w.NewAlbumOrFolder(true, w.popupNode()); }, always},
    {Place::FolderPopup, nullptr, "popNewfolder",
     QT_TRANSLATE_NOOP("ManagerCommands", "New &folder"),
     QT_TRANSLATE_NOOP("ManagerCommands", "New folder"), nullptr, 0,
     [](TMainFrm& w) { w.NewAlbumOrFolder(false, w.popupNode()); }, always},
    separator(Place::FolderPopup),
    {Place::FolderPopup, nullptr, "popDeleteFolder",
     QT_TRANSLATE_NOOP("ManagerCommands", "&Delete"),
     QT_TRANSLATE_NOOP("ManagerCommands", "Delete this folder"), nullptr, 0,
     [](TMainFrm& w) { w.DeleteTreeNode(w.popupNode(), false); }, popupOnEmptyNode},

    // The picture list's pop-up menu.
    {Place::ListPopup, nullptr, "lvpopEditcomment",
     QT_TRANSLATE_NOOP("ManagerCommands", "Edit &comment..."),
     QT_TRANSLATE_NOOP("ManagerCommands", "Edit comment of this picture"), nullptr, 0,
     [](TMainFrm& w) { w.lvpopEditcommentClick(); }, itemSelected},
    {Place::ListPopup, nullptr, "lvpopAddpicture",
     QT_TRANSLATE_NOOP("ManagerCommands", "&Add picture"),
     QT_TRANSLATE_NOOP("ManagerCommands", "Add picture to current album"), nullptr, 0,
     [](TMainFrm& w) { w.AddPicturesCommand(); }, albumMode},
    separator(Place::ListPopup),
    {Place::ListPopup, nullptr, "lvpopDeletePicture",
     QT_TRANSLATE_NOOP("ManagerCommands", "&Delete"),
     QT_TRANSLATE_NOOP("ManagerCommands", "Delete this picture from album"), nullptr, 0,
     [](TMainFrm& w) { w.menuDeletepictureClick(); }, itemSelected},
    {Place::ListPopup, nullptr, "lvpopProperty",
     QT_TRANSLATE_NOOP("ManagerCommands", "&Property"),
     QT_TRANSLATE_NOOP("ManagerCommands", "Show property of this picture"), nullptr, 0,
     [](TMainFrm& w) { w.lvpopPropertyClick(); }, itemSelected},
};

// Every command has a handler and a rule, and a name of its own: tests and
// the window find an action by its name.
constexpr bool wellFormed()
{
    // Evaluated at compile time through the static_assert below; separators are skipped because
    // they carry no handler, rule, caption or name.
    for (const ManagerCommand& c : kCommands) {
        if (c.separator())
            continue;
        // A row without a handler, rule or caption fails; the longer text and the key may be
        // empty.
        if (!c.run || !c.enabled || !c.caption)
            return false;
        // The menu must be set exactly for menu bar rows and the icon exactly for tool bar rows: a
        // tool bar row with icon "newalbum" and no menu passes, while a pop-up row given an icon,
        // or a menu row missing its menu, fails.
        if ((c.place == Place::Menu) != (c.menu != nullptr) || (c.place == Place::ToolBar) != (c.icon != nullptr))
            return false;
        // Every other non-separator row is compared by the text of its name through string_view,
        // not by pointer, so two equal literals are caught even when stored apart; the check is
        // pairwise, so each pair is seen twice.
        for (const ManagerCommand& other : kCommands)
            if (&other != &c && !other.separator() && std::string_view(other.name) == std::string_view(c.name))
                return false;
    }
    return true;
}
// Turns any malformed row into a build error, so no run-time check of the table is needed.
static_assert(wellFormed(), "a command lacks its handler, rule, caption or place, or shares a name");

} // namespace

std::span<const ManagerCommand> ManagerCommands()
{
    // The span views the static array, which lives for the whole run, so callers may keep it; rows
    // keep the order written above.
    return kCommands;
}

} // namespace pictura::manager
