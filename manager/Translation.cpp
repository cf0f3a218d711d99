#include "Translation.h"

#include <memory>
#include <mutex>
#include <set>
#include <string>

#include <QCoreApplication>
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

} // namespace

bool InstallManagerTranslation(const QLocale& locale, const QString& folder)
{
    static QTranslator* installed = nullptr;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
    // The table's texts follow whatever translator the application has.
    SetStringTranslation(&translatedTableText);

    auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
    if (!translator->load(locale, QStringLiteral("pictura_manager"), QStringLiteral("_"), folder))
        return false;
    installed = translator.release();
    QCoreApplication::installTranslator(installed);
    return true;
}

} // namespace pictura::manager
