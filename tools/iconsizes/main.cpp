// SPDX-License-Identifier: GPL-3.0-or-later
// iconsizes SVG OUTDIR SIZE...: renders the application icon into the
// hicolor PNG sizes, OUTDIR/<size>x<size>/apps/<name>.png, for desktops and
// menus that do not draw SVG icons themselves.
#include <cstdio>

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: iconsizes SVG OUTDIR SIZE...\n");
        return 2;
    }
    const QString name = QFileInfo(args[1]).completeBaseName() + QStringLiteral(".png");
    for (const QString& sizeText : args.mid(3)) {
        const int side = sizeText.toInt();
        QImageReader reader(args[1], "svg");
        reader.setScaledSize(QSize(side, side));
        const QImage image = reader.read();
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(args[2]).arg(side);
        if (image.isNull() || !QDir().mkpath(folder) || !image.save(folder + QLatin1Char('/') + name, "PNG")) {
            std::fprintf(stderr, "iconsizes: cannot render %s at %d pixels: %s\n", qPrintable(args[1]), side,
                         qPrintable(reader.errorString()));
            return 1;
        }
    }
    return 0;
}
