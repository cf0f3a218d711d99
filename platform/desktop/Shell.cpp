#include "Shell.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace pictura::platform {

bool shellOpen(const std::filesystem::path& file)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file.string())));
}

} // namespace pictura::platform
