// SPDX-License-Identifier: GPL-3.0-or-later
#include "Translation.h"

#include <memory>
#include <mutex>
#include <set>
#include <string>

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "StringTable.h"

namespace pictura::manager {

namespace {

// The string table hands out plain text pointers that callers may keep, so
// every translated text is kept for the rest of the process: one copy of
// each, however often it is asked for.
const char* translatedTableText(const char* english)
{
    static std::mutex lock;
    static std::set<std::string, std::less<>> texts;
    std::string text = QCoreApplication::translate("StringTable", english).toStdString();
    const std::lock_guard guard(lock);
    return texts.insert(std::move(text)).first->c_str();
}

// Puts `translator` in the place of the one installed before in `slot`.
void replaceTranslator(QTranslator*& slot, std::unique_ptr<QTranslator> translator)
{
    if (slot) {
        QCoreApplication::removeTranslator(slot);
        delete slot;
    }
    slot = translator.release();
    if (slot)
        QCoreApplication::installTranslator(slot);
}

} // namespace

void InstallEnglishPlurals()
{
    static QTranslator* plurals = nullptr;
    if (plurals)
        return;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("pictura_manager_en"), QString::fromLatin1(kManagerTranslationFolder)))
        return;
    // Installed first, so that the translation of the user's language,
    // installed later, is asked before it.
    plurals = translator.release();
    QCoreApplication::installTranslator(plurals);
}

bool InstallManagerTranslation(const QLocale& locale, const QString& folder)
{
    static QTranslator* ours = nullptr;
    static QTranslator* qts = nullptr;
    // The table's texts follow whatever translator the application has.
    SetStringTranslation(&translatedTableText);
    InstallEnglishPlurals();

    auto translator = std::make_unique<QTranslator>();
    // English is the texts' own language; only its plural forms come from a
    // translation, and those are always there.
    if (locale.language() == QLocale::English
        || !translator->load(locale, QStringLiteral("pictura_manager"), QStringLiteral("_"), folder)) {
        replaceTranslator(ours, nullptr);
        replaceTranslator(qts, nullptr);
        return false;
    }
    replaceTranslator(ours, std::move(translator));
    // Qt's own texts in the same language, when the system has them (an
    // English manager keeps them English).
    auto qtTexts = std::make_unique<QTranslator>();
    if (qtTexts->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        replaceTranslator(qts, std::move(qtTexts));
    else
        replaceTranslator(qts, nullptr);
    return true;
}

} // namespace pictura::manager
