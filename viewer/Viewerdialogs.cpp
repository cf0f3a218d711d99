/*
 * Reports every dialog as absent: each has-function returns false and each dialog function does
 * nothing, so callers see every dialog missing.
 */
#include "Viewerdialogs.h"

namespace pictura::viewer::ViewerDialogs {

bool hasPassword() { return false; }
bool hasShowSettings() { return false; }
bool hasOptions() { return false; }
bool hasAbout() { return false; }
bool hasProperty() { return false; }
bool hasExifInfo() { return false; }

// Returns false, the same answer a cancelled prompt gives.
bool askPassword(QWidget*, const PackageHeader&) { return false; }
// Returns default settings, with PlayMusic true; the key is never read.
ViewerShowSettings loadShowSettings(platform::RegistryKey*) { return {}; }
void showOptions(QWidget*, platform::RegistryKey*) {}
void showAbout(QWidget*) {}
void showProperty(QWidget*, const ListItemData&) {}
void showExifInfo(QWidget*, const ListItemData&) {}

} // namespace pictura::viewer::ViewerDialogs
