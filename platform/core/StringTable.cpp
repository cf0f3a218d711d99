#include "StringTable.h"

#include <array>

namespace pictura {

namespace {

constexpr std::array<const char*, 42> kStrings = {
    "",                                                              // 0
    "Orvane Photo Album",                                            // 1
    "",                                                              // 2
    "Can't open album, version error!",                              // 3
    "Can't open album, data file error!",                            // 4
    "Can't open ",                                                   // 5
    "File not found",                                                // 6
    "Write database file error: ",                                   // 7
    "Create database file error: ",                                  // 8
    "Open database file error: ",                                    // 9
    "Modify database file error: ",                                  // 10
    "Can't do this operation: Disk full!",                           // 11
    "Read file error: ",                                             // 12
    "You must input file name",                                      // 13
    "You must input folder name",                                    // 14
    "You haven't select any picture!",                               // 15
    "Quit without save selected pictures?",                          // 16
    "Add picture to ",                                               // 17
    "Are you sure to delete ",                                       // 18
    "Can not create directory",                                      // 19
    "Please input file name",                                        // 20
    "Select directory",                                              // 21
    " Already exists, do you want to overlay it?",                   // 22
    "Create self-executalbe file successful!",                       // 23
    "Create screen saver successful!",                               // 24
    "There is no items to show",                                     // 25
    "WARNNING: Folder or Album can't recover after delete",          // 26
    "",                                                              // 27
    "No more pictures to show",                                      // 28
    "Select music file for album ",                                  // 29
    "",                                                              // 30
    "Property of ",                                                  // 31
    "You have modified the comment of album, save it?",              // 32
    "Can't found module file",                                       // 33
    "Password can't be void string",                                 // 34
    "The password you typed twice don't match, please input again", // 35
    "Total ",                                                        // 36
    " photos",                                                       // 37
    "",                                                              // 38
    "",                                                              // 39
    // Beyond the system's own table: making a screen saver the desktop's.
    "It is now the current screen saver of ",                        // 40
    "It could not be made the desktop's screen saver: none of the supported "
    "screen savers (XScreenSaver, the xfce4 screen saver, the MATE screen "
    "saver) was found.",                                             // 41
};

} // namespace

const char* LoadStr(int number)
{
    if (number < 0 || number >= static_cast<int>(kStrings.size()))
        return "";
    return kStrings[static_cast<std::size_t>(number)];
}

} // namespace pictura
