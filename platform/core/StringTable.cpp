// SPDX-License-Identifier: GPL-3.0-or-later
#include "StringTable.h"

#include <array>
#include <atomic>

// Marks a text of the table for Qt's translation tools (scripts/translations
// tells lupdate about it) without bringing Qt into this library.
#define PICTURA_TRANSLATE_NOOP(context, text) text

namespace pictura {

namespace {

// Indexed by message number, so the 44 entries give the numbers 0 to 43, and each position must
// match its number in the str enum of the header: inserting or removing an entry shifts every
// later number. An empty entry marks a number without a text. The texts stay English here; LoadStr
// applies the translation when a text is asked for.
constexpr std::array<const char*, 44> kStrings = {
    "", // 0
    PICTURA_PRODUCT_NAME, // 1: the product's name, never translated
    "", // 2
    PICTURA_TRANSLATE_NOOP("StringTable", "Can't open album, version error!"), // 3
    PICTURA_TRANSLATE_NOOP("StringTable", "Can't open album, data file error!"), // 4
    PICTURA_TRANSLATE_NOOP("StringTable", "Can't open "), // 5
    PICTURA_TRANSLATE_NOOP("StringTable", "File not found"), // 6
    PICTURA_TRANSLATE_NOOP("StringTable", "Write database file error: "), // 7
    PICTURA_TRANSLATE_NOOP("StringTable", "Create database file error: "), // 8
    PICTURA_TRANSLATE_NOOP("StringTable", "Open database file error: "), // 9
    PICTURA_TRANSLATE_NOOP("StringTable", "Modify database file error: "), // 10
    PICTURA_TRANSLATE_NOOP("StringTable", "Can't do this operation: Disk full!"), // 11
    PICTURA_TRANSLATE_NOOP("StringTable", "Read file error: "), // 12
    PICTURA_TRANSLATE_NOOP("StringTable", "You must input file name"), // 13
    PICTURA_TRANSLATE_NOOP("StringTable", "You must input folder name"), // 14
    PICTURA_TRANSLATE_NOOP("StringTable", "You haven't selected any picture!"), // 15
    PICTURA_TRANSLATE_NOOP("StringTable", "Quit without save selected pictures?"), // 16
    PICTURA_TRANSLATE_NOOP("StringTable", "Add picture to "), // 17
    PICTURA_TRANSLATE_NOOP("StringTable", "Are you sure to delete "), // 18
    PICTURA_TRANSLATE_NOOP("StringTable", "Can not create directory"), // 19
    PICTURA_TRANSLATE_NOOP("StringTable", "Please input file name"), // 20
    PICTURA_TRANSLATE_NOOP("StringTable", "Select directory"), // 21
    PICTURA_TRANSLATE_NOOP("StringTable", " already exists, do you want to overwrite it?"), // 22
    PICTURA_TRANSLATE_NOOP("StringTable", "The self-running album was created."), // 23
    PICTURA_TRANSLATE_NOOP("StringTable", "The screen saver was created."), // 24
    PICTURA_TRANSLATE_NOOP("StringTable", "There are no pictures to show"), // 25
    PICTURA_TRANSLATE_NOOP("StringTable", "WARNING: a deleted folder or album cannot be recovered"), // 26
    "", // 27
    PICTURA_TRANSLATE_NOOP("StringTable", "No more pictures to show"), // 28
    PICTURA_TRANSLATE_NOOP("StringTable", "Select music file for album "), // 29
    "", // 30
    PICTURA_TRANSLATE_NOOP("StringTable", "Property of "), // 31
    PICTURA_TRANSLATE_NOOP("StringTable", "You have modified the comment of album, save it?"), // 32
    PICTURA_TRANSLATE_NOOP("StringTable", "Can't find the program file"), // 33
    PICTURA_TRANSLATE_NOOP("StringTable", "Password can't be void string"), // 34
    PICTURA_TRANSLATE_NOOP("StringTable", "The two passwords you typed don't match, please type them again"), // 35
    "", // 36: the picture count is a text of the main window ("%n photo(s)")
    "", // 37
    "", // 38
    "", // 39
    // Beyond the system's own table: making a screen saver the desktop's.
    PICTURA_TRANSLATE_NOOP("StringTable", "It is now the current screen saver of "), // 40
    PICTURA_TRANSLATE_NOOP("StringTable",
                           "It could not be made the desktop's screen saver: none of the supported "
                           "screen savers (XScreenSaver, the xfce4 screen saver, the MATE screen "
                           "saver) was found."), // 41
    PICTURA_TRANSLATE_NOOP("StringTable",
                           "Pictura must be installed from its Debian package before it can become the current "
                           "screen saver of "), // 42
    PICTURA_TRANSLATE_NOOP("StringTable", "It is shown from the next log-in on by "), // 43
};

// Atomic, because the header lets LoadStr be called from any thread while another thread may set
// the translation; nullptr means the English texts are given.
std::atomic<StringTranslation> g_translation{nullptr};

} // namespace

// Replaces the translation for every later LoadStr call, and nullptr goes back to English. Texts
// handed out before stay as they were given.
void SetStringTranslation(StringTranslation translation)
{
    g_translation.store(translation);
}

// For example, LoadStr(5) gives "Can't open " or its translation, while LoadStr(-1) and
// LoadStr(44) give "".
const char* LoadStr(int number)
{
    // Checked before indexing, so a negative or too large number never reads outside the array.
    // The size cast to int cannot overflow at 44.
    if (number < 0 || number >= static_cast<int>(kStrings.size()))
        return "";
    const char* english = kStrings[static_cast<std::size_t>(number)];
    // Loaded once, so the null test and the call below use the same function even when another
    // thread sets a new one in between.
    const StringTranslation translation = g_translation.load();
    // An empty entry is returned as it is, without asking the translation, so numbers such as 2 or
    // 27 stay empty with or without one. Every non-empty entry goes through the translation, the
    // product name at 1 included.
    return translation && *english ? translation(english) : english;
}

} // namespace pictura
