// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>
#include <QString>

// The manager's texts are English in the code and go through Qt's
// translations: resources/translations/pictura_manager.ts lists them for
// translators, and every pictura_manager_<language>.ts beside it is built
// into the program.
namespace pictura::manager {

// Where the program carries its translations.
inline constexpr const char* kManagerTranslationFolder = ":/translations/manager";

// Shows the manager's texts, the numbered ones of the string table
// included, in the language of `locale` when `folder` holds a translation
// for it (pictura_manager_<language>.qm), otherwise in English; Qt's own
// texts follow when the system has Qt's translation for that language.
// Returns whether a translation was found. Needs the application object; a
// second call replaces the first one's translations.
bool InstallManagerTranslation(const QLocale& locale = QLocale(),
                               const QString& folder = QString::fromLatin1(kManagerTranslationFolder));

// The English singular and plural forms of the texts with a count ("%n
// photo(s)": "1 photo", "2 photos"), which every language falls back on.
// InstallManagerTranslation installs them too; the main window does so
// itself. Needs the application object; later calls do nothing.
void InstallEnglishPlurals();

} // namespace pictura::manager
