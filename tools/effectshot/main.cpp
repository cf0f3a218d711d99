// SPDX-License-Identifier: GPL-3.0-or-later
// effectshot: renders chosen steps of one transition effect to PNG files, so
// an effect can be looked at frame by frame.
//
//   effectshot --effect N [--size WxH] [--steps LIST] [--from OLD] [--to NEW] [--out DIR]
//   effectshot --list [--size WxH]
//
// LIST is a comma-separated list of step numbers (counted over both passes of
// a two-pass effect), "last", "all", or "every:K". Without --from / --to two
// patterned pictures are generated. Files are written into DIR as
// effectNN-stepSSSS.png.

// Standard library
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

// Qt
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QStringList>

// Local
#include "Switchpic.h"

namespace {

using pictura::kEffectCount;

// effect stays -1 until --effect sets it, and main refuses to render without one unless --list was
// given.
struct Options {
    int effect = -1;
    bool list = false;
    int width = 800;
    int height = 600;
    // By default only the first and the last step are written.
    QString steps = QStringLiteral("1,last");
    QString from;
    QString to;
    QString out = QStringLiteral(".");
};

// Upper bound for each side given with --size.
constexpr int kMaxSide = 8192;

int usage(const char* message)
{
    if (message)
        std::fprintf(stderr, "effectshot: %s\n", message);
    std::fprintf(stderr,
                 "usage: effectshot --effect N [--size WxH] [--steps LIST] [--from OLD] [--to NEW] [--out DIR]\n"
                 "       effectshot --list [--size WxH]\n"
                 "LIST: step numbers separated by commas, \"last\", \"all\" or \"every:K\"\n");
    // Returns 2 so callers can end main with return usage(...).
    return 2;
}

bool parseInt(const QString& text, int& value)
{
    bool ok = false;
    // ok rather than value tells failure, since toInt yields 0 for text it cannot read.
    value = text.toInt(&ok);
    return ok;
}

bool parseSize(const QString& text, int& w, int& h)
{
    // Only a lowercase 'x' separates, so "800X600" is refused; each side must be 1 to 8192.
    const QStringList parts = text.split(QLatin1Char('x'));
    return parts.size() == 2 && parseInt(parts[0], w) && parseInt(parts[1], h) && w > 0 && h > 0
        && w <= kMaxSide && h <= kMaxSide;
}

// A picture with shapes and a label, so that motion, stretching and the
// place of every piece are easy to see.
QImage makePicture(int W, int H, bool isNew)
{
    // A failed allocation gives a null image, returned unpainted for render to report.
    QImage image(W, H, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, W, H);
    background.setColorAt(0, isNew ? QColor(250, 190, 60) : QColor(20, 40, 90));
    background.setColorAt(1, isNew ? QColor(200, 40, 60) : QColor(40, 120, 140));
    p.fillRect(image.rect(), background);

    // Grid cells are a twelfth of the shorter side, at least 8 px: 800x600 gives 50 px.
    const int cell = std::max(8, std::min(W, H) / 12);
    p.setPen(QPen(isNew ? QColor(255, 255, 255, 120) : QColor(0, 0, 0, 110), 1));
    for (int x = 0; x < W; x += cell)
        p.drawLine(x, 0, x, H);
    for (int y = 0; y < H; y += cell)
        p.drawLine(0, y, W, y);

    // The disc's radius is a third of the shorter side, 200 px at 800x600.
    QRadialGradient disc(W / 2.0, H / 2.0, std::min(W, H) / 3.0);
    disc.setColorAt(0, isNew ? QColor(255, 250, 220) : QColor(180, 220, 255));
    disc.setColorAt(1, isNew ? QColor(240, 120, 40) : QColor(30, 60, 160));
    p.setBrush(disc);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(W / 2.0, H / 2.0), std::min(W, H) / 3.0, std::min(W, H) / 3.0);

    QFont font;
    // The label is a sixth of the height, at least 10 px.
    font.setPixelSize(std::max(10, H / 6));
    font.setBold(true);
    p.setFont(font);
    p.setPen(isNew ? QColor(60, 20, 10) : QColor(240, 240, 255));
    p.drawText(image.rect(), Qt::AlignCenter, isNew ? QStringLiteral("NEW") : QStringLiteral("OLD"));
    return image;
}

// A picture file fitted into W x H, centred on black.
bool loadPicture(const QString& path, int W, int H, QImage& result)
{
    QImageReader reader(path);
    const QSize size = reader.size();
    // reader.size() comes from the file's header before decoding, so a side above 20000 is refused
    // early; when the format gives no size, decoding goes ahead.
    if (size.isValid() && (size.width() > 20000 || size.height() > 20000)) {
        std::fprintf(stderr, "effectshot: %s is too large\n", qPrintable(path));
        return false;
    }
    const QImage picture = reader.read();
    if (picture.isNull()) {
        std::fprintf(stderr, "effectshot: cannot read %s: %s\n", qPrintable(path),
                     qPrintable(reader.errorString()));
        return false;
    }
    result = QImage(W, H, QImage::Format_RGB32);
    // Returns true with a null result so render reports the lack of memory for both pictures in
    // one place.
    if (result.isNull())
        return true;  // reported by the caller
    result.fill(Qt::black);
    // The picture keeps its aspect ratio: 1000x1000 fitted into 800x600 becomes 600x600, centred
    // with 100 px black bars left and right.
    const QImage fitted = picture.scaled(W, H, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter p(&result);
    p.drawImage((W - fitted.width()) / 2, (H - fitted.height()) / 2, fitted);
    return true;
}

// The steps to write, from the --steps list; empty with a message on error.
std::set<int> parseSteps(const QString& text, int total)
{
    std::set<int> steps;
    for (const QString& item : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        int value = 0;
        if (item == QLatin1String("last")) {
            // Steps 1 to total are ticks of the effect; step 0 is the starting picture before any
            // tick.
            steps.insert(total);
        } else if (item == QLatin1String("all")) {
            for (int s = 1; s <= total; ++s)
                steps.insert(s);
        } else if (item.startsWith(QLatin1String("every:")) && parseInt(item.mid(6), value) && value > 0) {
            // Multiples of K plus the last step: every:30 with 100 steps gives 30, 60, 90 and 100.
            for (int s = value; s <= total; s += value)
                steps.insert(s);
            steps.insert(total);
        } else if (parseInt(item, value) && value >= 0 && value <= total) {
            steps.insert(value);
        } else {
            std::fprintf(stderr, "effectshot: no step \"%s\" (the effect has steps 0 to %d)\n",
                         qPrintable(item), total);
            // One bad item discards the whole list; render then returns 2.
            return {};
        }
    }
    return steps;
}

int listEffects(int W, int H)
{
    std::printf("slot\tsteps at %dx%d\teffect\n", W, H);
    for (int i = 0; i < kEffectCount; ++i)
        std::printf("%d\t%d\t%s\n", i, pictura::effectStepCount(i, W, H), pictura::effectName(i));
    return 0;
}

int render(const Options& o)
{
    const int total = pictura::effectStepCount(o.effect, o.width, o.height);
    // A negative count means the effect would not finish at this size.
    if (total < 0) {
        std::fprintf(stderr, "effectshot: effect %d does not end at %dx%d\n", o.effect, o.width, o.height);
        return 1;
    }
    const std::set<int> wanted = parseSteps(o.steps, total);
    if (wanted.empty())
        return 2;

    QImage screen;
    QImage picture;
    // Without --from or --to the generated OLD and NEW pictures are used.
    if (o.from.isEmpty())
        screen = makePicture(o.width, o.height, false);
    else if (!loadPicture(o.from, o.width, o.height, screen))
        return 1;
    if (o.to.isEmpty())
        picture = makePicture(o.width, o.height, true);
    else if (!loadPicture(o.to, o.width, o.height, picture))
        return 1;

    if (screen.isNull() || picture.isNull()) {
        std::fprintf(stderr, "effectshot: not enough memory for two %dx%d pictures\n", o.width, o.height);
        return 1;
    }

    QDir dir(o.out);
    // mkpath(".") creates the output folder with any missing parents.
    if (!dir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "effectshot: cannot create the folder %s\n", qPrintable(o.out));
        return 1;
    }

    auto save = [&](int step) {
        // The effect is padded to two digits and the step to four: effect 7, step 12 gives
        // effect07-step0012.png.
        const QString name = QStringLiteral("effect%1-step%2.png")
                                 .arg(o.effect, 2, 10, QLatin1Char('0'))
                                 .arg(step, 4, 10, QLatin1Char('0'));
        const QString path = dir.filePath(name);
        // screen is written as it stands after the ticks so far.
        if (!screen.save(path, "PNG")) {
            std::fprintf(stderr, "effectshot: cannot write %s\n", qPrintable(path));
            return false;
        }
        std::printf("%s\n", qPrintable(path));
        return true;
    };

    // Step 0 is saved before the transition starts, so it shows the starting picture untouched.
    if (wanted.count(0) && !save(0))
        return 1;
    pictura::TransitionEngine engine;
    engine.setTimerEnabled(false);
    engine.forceEffect(o.effect);
    if (!engine.StartTransition(o.width, o.height, screen, picture)) {
        std::fprintf(stderr, "effectshot: the transition did not start\n");
        return 1;
    }
    // step counts ticks from 1 while the engine runs; wanted steps beyond its end are never
    // written.
    for (int step = 1; engine.running(); ++step) {
        engine.tick();
        if (wanted.count(step) && !save(step))
            return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform lets the tool run without a display, unless the caller has chosen a
    // platform.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    Options o;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        // Every option except --list and --help takes a value, so one given last without it is
        // refused.
        const bool hasValue = i + 1 < args.size();
        if (a == QLatin1String("--list")) {
            o.list = true;
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            usage(nullptr);
            return 0;
        } else if (!hasValue) {
            return usage("an option is missing its value");
        } else if (a == QLatin1String("--effect")) {
            // The range check uses kEffectCount, while the message names 0 to 69.
            if (!parseInt(args[++i], o.effect) || o.effect < 0 || o.effect >= kEffectCount)
                return usage("--effect takes a slot from 0 to 69");
        } else if (a == QLatin1String("--size")) {
            if (!parseSize(args[++i], o.width, o.height))
                return usage("--size takes WxH, each side from 1 to 8192");
        } else if (a == QLatin1String("--steps")) {
            o.steps = args[++i];
        } else if (a == QLatin1String("--from")) {
            o.from = args[++i];
        } else if (a == QLatin1String("--to")) {
            o.to = args[++i];
        } else if (a == QLatin1String("--out")) {
            o.out = args[++i];
        } else {
            return usage("unknown option");
        }
    }
    // --list wins over --effect when both are given.
    if (o.list)
        return listEffects(o.width, o.height);
    if (o.effect < 0)
        return usage("choose an effect with --effect");
    return render(o);
}
