// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace pictura {

// The manager's numbered message texts, in English unless a translation is
// set (below). Number 1 is the program name, the title of every message box
// of the manager. Numbers without a text (2, 27, 30, 38, 39 and any outside
// the table) give an empty text.
const char* LoadStr(int number);

// The manager shows these texts in the user's language: a translation maps
// an English text of the table to the text to show, which must stay valid
// for the rest of the process and may be asked for from any thread. Without
// one (nullptr) LoadStr gives the English texts.
using StringTranslation = const char* (*)(const char* english);
void SetStringTranslation(StringTranslation translation);

namespace str {
enum : int {
    AppTitle = 1,
    CantOpenVersion = 3,
    CantOpenData = 4,
    CantOpen = 5,
    FileNotFound = 6,
    WriteDbError = 7,
    CreateDbError = 8,
    OpenDbError = 9,
    ModifyDbError = 10,
    DiskFull = 11,
    ReadFileError = 12,
    InputFileName = 13,
    InputFolderName = 14,
    NoPictureSelected = 15,
    QuitWithoutSave = 16,
    AddPictureTo = 17,
    SureToDelete = 18,
    CantCreateDirectory = 19,
    PleaseInputFileName = 20,
    SelectDirectory = 21,
    AlreadyExists = 22,
    ExeCreated = 23,
    ScrCreated = 24,
    NoItemsToShow = 25,
    DeleteWarning = 26,
    NoMorePictures = 28,
    SelectMusicFor = 29,
    PropertyOf = 31,
    CommentModified = 32,
    ModuleNotFound = 33,
    PasswordEmpty = 34,
    PasswordMismatch = 35,
    Total = 36,
    Photos = 37,
    DesktopSaverSet = 40,
    NoDesktopSaver = 41,
    DesktopSaverNeedsPackage = 42,
    DesktopSaverAfterLogIn = 43,
};
} // namespace str

} // namespace pictura
