// SPDX-License-Identifier: GPL-3.0-or-later
#include "Pipeline.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <utility>

#include <QColorSpace>
#include <QPainter>

#include "Exif.h"
#include "Orientation.h"

namespace pictura {

namespace {

using picture::DecodeRequest;
using picture::Decoded;
using picture::Decoder;
using picture::Facts;

// A picture's size, refused when it is empty or too large to decode.
QSize checkedPictureSize(QSize size, const std::string& name)
{
    if (size.width() < 1 || size.height() < 1 || size.width() > kMaxPictureSide
        || size.height() > kMaxPictureSide
        || static_cast<long long>(size.width()) * size.height() > kMaxPicturePixels)
        throw PictureError("The picture \"" + name + "\" is too large ("
                           + std::to_string(size.width()) + " x " + std::to_string(size.height())
                           + " pixels)");
    return size;
}

// The common steps after any decoder: the picture in sRGB, its alpha
// composed over the background, as kPictureFormat. A picture that needs
// none of them is handed on as it is (its memory may be a reuse buffer).
QImage finish(QImage image, const QColor& background)
{
    if (image.isNull())
        return image;
    if (image.colorSpace().isValid() && image.colorSpace() != QColorSpace(QColorSpace::SRgb)) {
        const bool alpha = image.hasAlphaChannel();
        image = image.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        image.convertToColorSpace(QColorSpace(QColorSpace::SRgb));
    }
    if (image.hasAlphaChannel()) {
        QImage canvas(image.size(), QImage::Format_RGB32);
        if (canvas.isNull())
            throw PictureError("Not enough memory for a " + std::to_string(image.width()) + " x "
                               + std::to_string(image.height()) + " picture");
        canvas.fill(background.rgb());
        QPainter painter(&canvas);
        painter.drawImage(0, 0, image);
        painter.end();
        image = std::move(canvas);
    }
    if (image.format() != kPictureFormat)
        image = image.convertToFormat(kPictureFormat);
    if (image.isNull())
        throw PictureError("Not enough memory for a picture");
    return image;
}

// A decode through the common steps.
Decoded decodeFinished(Decoder& decoder, const DecodeRequest& request, const QColor& background)
{
    Decoded out = decoder.decode(request);
    out.image = finish(std::move(out.image), background);
    return out;
}

// The stored thumbnail through the common steps; null when there is none.
QImage storedFinished(Decoder& decoder, const QColor& background)
{
    QImage stored = decoder.storedThumbnail();
    return stored.isNull() ? stored : finish(std::move(stored), background);
}

// The facts a pipeline entry works from: the size checked.
Facts openedFacts(Decoder& decoder, const Source& source)
{
    Facts facts = decoder.facts();
    checkedPictureSize(facts.size, source.name());
    facts.orientation = ValidOrientation(facts.orientation);
    return facts;
}

// The picture's size as the camera recorded it in the EXIF data, told with
// its stored thumbnail; the decoder's size when none is recorded.
QSize recordedSize(const Facts& facts)
{
    ExifInfo info;
    ReadExifBlock(reinterpret_cast<const unsigned char*>(facts.exif.constData()),
                  static_cast<std::size_t>(facts.exif.size()), info, ExifParts::PictureFacts);
    if (info.pixelWidth > 0 && info.pixelHeight > 0)
        return QSize(info.pixelWidth, info.pixelHeight);
    return facts.size;
}

// True when two sizes have the same aspect ratio within 2 %: a camera's
// 4:3 thumbnail of a 16:9 picture carries black bars and is not used.
bool sameShape(QSize a, QSize b)
{
    const double ra = static_cast<double>(a.width()) / a.height();
    const double rb = static_cast<double>(b.width()) / b.height();
    return std::abs(ra - rb) <= 0.02 * rb;
}

// A size fit into a side x side box, rounded to the nearest pixel (what the
// desktop's thumbnailers make), never enlarged.
QSize boxFit(QSize size, int side)
{
    const int longer = std::max(size.width(), size.height());
    if (longer <= side)
        return size;
    auto fit = [&](int s) {
        return std::max(1, static_cast<int>((static_cast<long long>(s) * side + longer / 2) / longer));
    };
    return QSize(fit(size.width()), fit(size.height()));
}

// The memory a thread decodes reduced pictures into, kept from picture to
// picture: a list of pictures of one size then needs no new pages for each
// (allocating and freeing them costs more than the sampling itself).
QImage& reducedBuffer()
{
    thread_local QImage buffer;
    return buffer;
}

// The picture as the camera held it, fitted into the box.
void fitUpright(UprightThumbnail& result, const QImage& picture, int side)
{
    const QSize shown = OrientedSize(result.head.storedSize, result.head.orientation);
    const QSize fit = boxFit(shown, side);
    QImage upright = OrientImage(picture, result.head.orientation);
    if (upright.size() != fit)
        ResampleArea(upright, upright, fit.width(), fit.height());
    result.image = upright.format() == kPictureFormat ? std::move(upright)
                                                      : upright.convertToFormat(kPictureFormat);
}

// The upright thumbnail from the stored one when that serves; else only
// the head is filled in.
bool uprightFromStored(Decoder& decoder, const Source& source, int side, const QColor& background,
                       UprightThumbnail& result)
{
    result.head = HeadOf(openedFacts(decoder, source));
    const QImage stored = storedFinished(decoder, background);
    if (stored.isNull() || std::max(stored.width(), stored.height()) < side
        || !sameShape(stored.size(), result.head.storedSize))
        return false;
    result.fromExif = true;
    fitUpright(result, stored, side);
    return true;
}

// The cell thumbnail from the stored one, when it covers the thumbnail.
bool cellFromStored(Decoder& decoder, const Facts& facts, int orientation, QSize box,
                    const QColor& background, CellThumbnail& out)
{
    const QImage stored = storedFinished(decoder, background);
    if (stored.isNull())
        return false;
    const QSize shown = OrientedSize(recordedSize(facts), orientation);
    const QImage turned = OrientImage(stored, orientation);
    const QSize wanted = FitSize(shown.width(), shown.height(), box.width(), box.height());
    if (turned.width() < wanted.width() || turned.height() < wanted.height())
        return false;
    out.pictureSize = shown;
    ScaleToFit(turned, out.image, box.width(), box.height());
    return true;
}

} // namespace

const std::vector<std::string_view>& pictureExtensions()
{
    static const std::vector<std::string_view> extensions{".jpg", ".jpeg", ".heic", ".heif", ".hif",
                                                          ".avif", ".webp", ".png"};
    return extensions;
}

int pictureExtensionIndex(std::string_view fileName)
{
    const std::size_t slash = fileName.find_last_of('/');
    if (slash != std::string_view::npos)
        fileName.remove_prefix(slash + 1);
    const std::size_t dot = fileName.find_last_of('.');
    // A name that is only an extension (".jpg") names no picture.
    if (dot == std::string_view::npos || dot == 0)
        return -1;
    std::string ext(fileName.substr(dot));
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto& extensions = pictureExtensions();
    const auto found = std::find(extensions.begin(), extensions.end(), ext);
    return found == extensions.end() ? -1 : static_cast<int>(found - extensions.begin());
}

bool isPictureName(std::string_view fileName)
{
    return pictureExtensionIndex(fileName) >= 0;
}

picture::Facts ReadPictureFacts(const Source& source)
{
    const std::unique_ptr<Decoder> decoder = picture::openDecoder(source);
    return openedFacts(*decoder, source);
}

PictureHead HeadOf(const picture::Facts& facts)
{
    return PictureHead{facts.size, ValidOrientation(facts.orientation)};
}

CellThumbnail MakeCellThumbnail(const Source& source, QSize box, const QColor& background)
{
    const std::unique_ptr<Decoder> decoder = picture::openDecoder(source);
    const Facts facts = openedFacts(*decoder, source);
    const int orientation = ShownOrientation(facts.orientation);
    const QSize shownFull = OrientedSize(facts.size, orientation);
    CellThumbnail out;
    if (cellFromStored(*decoder, facts, orientation, box, background, out))
        return out;
    // The thumbnail's size follows from the full picture as shown exactly as
    // ScaleToFit gives it; only the sampled pixels come from the reduced
    // picture, which is sampled in its stored orientation and then turned.
    const QSize shown = FitSize(shownFull.width(), shownFull.height(), box.width(), box.height());
    const QSize target = OrientedSize(shown, orientation);
    DecodeRequest request;
    request.cover = target;
    request.fast = true;
    request.forScreen = true;
    request.reuse = &reducedBuffer();
    const Decoded reduced = decodeFinished(*decoder, request, background);
    QImage sampled;
    ResampleNearest(reduced.image, sampled, target.width(), target.height());
    out.image = OrientImage(sampled, orientation);
    out.pictureSize = shownFull;
    return out;
}

UprightThumbnail MakeUprightThumbnail(const Source& source, int side, const QColor& background)
{
    const std::unique_ptr<Decoder> decoder = picture::openDecoder(source);
    UprightThumbnail result;
    if (!uprightFromStored(*decoder, source, side, background, result)) {
        DecodeRequest request;
        request.cover = boxFit(result.head.storedSize, side);
        request.fast = true;
        request.forScreen = true;
        request.reuse = &reducedBuffer();
        fitUpright(result, decodeFinished(*decoder, request, background).image, side);
    }
    return result;
}

std::optional<UprightThumbnail> StoredUprightThumbnail(const Source& source, int side,
                                                       const QColor& background)
{
    try {
        const std::unique_ptr<Decoder> decoder = picture::openDecoder(source);
        UprightThumbnail result;
        if (uprightFromStored(*decoder, source, side, background, result))
            return result;
    } catch (const std::exception&) {
        // What cannot be read is for the full path to report.
    }
    return std::nullopt;
}

namespace {

FrameDecoder frameDecoder(std::function<Source()> open)
{
    return [open = std::move(open)](QSize frame, int scaleMode, const QColor& background,
                                    QImage& buffer, QImage& bitmap, QSize& fullSize) {
        const Source source = open();
        const std::unique_ptr<Decoder> decoder = picture::openDecoder(source);
        const Facts facts = decoder->facts();
        const int orientation = ShownOrientation(facts.orientation);
        const QSize shown = OrientedSize(facts.size, orientation);
        const QRect placed = PlacementRect(frame.width(), frame.height(), shown.width(),
                                           shown.height(), scaleMode);
        DecodeRequest request;
        request.cover = OrientedSize(placed.size(), orientation);
        request.forScreen = true;
        request.reuse = &buffer;
        bitmap = OrientImage(decodeFinished(*decoder, request, background).image, orientation);
        fullSize = shown;
    };
}

} // namespace

FrameDecoder ScreenFrameDecoder(std::filesystem::path path)
{
    return frameDecoder([path = std::move(path)] { return Source::file(path); });
}

FrameDecoder ScreenFrameDecoder(Source source)
{
    return frameDecoder([source = std::move(source)] { return source; });
}

PictureRequest WholePicture(const QColor& background)
{
    PictureRequest request;
    request.background = background;
    request.forScreen = false;
    return request;
}

PictureRequest StoredOrWholePicture(const QColor& background)
{
    PictureRequest request = WholePicture(background);
    request.storedThumbnail = true;
    return request;
}

PictureRequest CoveringPicture(QSize cover, const QColor& background, QImage* reuse)
{
    PictureRequest request;
    request.cover = cover;
    request.background = background;
    request.reuse = reuse;
    return request;
}

CoveringDecode DecodePicture(const Source& source, const PictureRequest& request)
{
    const std::unique_ptr<Decoder> decoder = picture::openDecoder(source);
    const Facts facts = decoder->facts();
    const int orientation = ShownOrientation(facts.orientation);
    CoveringDecode out;
    out.fullSize = OrientedSize(facts.size, orientation);
    if (request.storedThumbnail) {
        const QImage stored = storedFinished(*decoder, request.background);
        if (!stored.isNull()) {
            out.fullSize = OrientedSize(recordedSize(facts), orientation);
            out.bitmap = OrientImage(stored, orientation);
            return out;
        }
    }
    DecodeRequest decode;
    decode.cover = OrientedSize(request.cover, orientation);
    decode.forScreen = request.forScreen;
    decode.reuse = request.reuse;
    Decoded decoded = decodeFinished(*decoder, decode, request.background);
    out.damaged = decoded.damaged;
    out.bitmap = OrientImage(decoded.image, orientation);
    if (request.cover.isEmpty())
        out.fullSize = out.bitmap.size();
    return out;
}

} // namespace pictura
