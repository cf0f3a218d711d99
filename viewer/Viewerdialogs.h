#pragma once

// The main window's way to its dialogs and to the stored show settings. The
// dialogs are units of their own; a dialog this program does not contain
// reports itself absent and its command stays disabled.

#include "Packageformat.h"
#include "Selfloadimage.h"
#include "Slideshow.h"

class QWidget;

namespace pictura::platform {
class RegistryKey;
}

namespace pictura::viewer {

// The six stored show settings.
struct ViewerShowSettings {
    ShowSettings show;
    bool PlayMusic = true;
};

namespace ViewerDialogs {

bool hasPassword();
bool hasShowSettings();
bool hasOptions();
bool hasAbout();
bool hasProperty();
bool hasExifInfo();

// The password prompt for a package that asks for one: true when the right
// password was entered, false when the prompt was cancelled.
bool askPassword(QWidget* owner, const PackageHeader& header);
// The stored show settings; key nullptr: the user's viewer key.
ViewerShowSettings loadShowSettings(platform::RegistryKey* key);
void showOptions(QWidget* owner, platform::RegistryKey* key);
void showAbout(QWidget* owner);
// copy.name is the path of a temporary copy of the picture.
void showProperty(QWidget* owner, const ListItemData& copy);
void showExifInfo(QWidget* owner, const ListItemData& copy);

} // namespace ViewerDialogs

} // namespace pictura::viewer
