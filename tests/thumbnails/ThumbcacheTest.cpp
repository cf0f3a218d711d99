// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's shared thumbnail cache: entries read back instead of
// decoding, made anew when the picture changes, failures remembered, files
// and folders as the cache's rules say, and the list thumbnail made from an
// upright entry with the orientation setting on and off.
#include <atomic>
#include <stdexcept>
#include <string>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QImage>
#include <QImageReader>
#include <QCryptographicHash>

#include "Common.h"
#include "JpegWriter.h"
#include "Orientation.h"
#include "TempDir.h"
#include "Thumbcache.h"

using namespace pictura;
namespace fs = std::filesystem;

namespace {

unsigned modeOf(const fs::path& path)
{
    // The result of stat is not checked. st starts zeroed, so a missing path gives 0.
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 0777;
}

// The picture file's time moved on by a whole number of seconds.
void touchLater(const fs::path& file, int seconds)
{
    // Reading the time and adding to it gives an exact shift, independent of the clock.
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(seconds));
}

// Each test gets its own temporary cache root and a picture file. TearDown turns auto-rotation
// back on, because one test switches it off.
class ThumbcacheTest : public testing::Test {
protected:
    test::TempDir dir;
    fs::path root = dir / "cache" / "thumbnails";
    fs::path picture = dir / "holiday photo #1.jpg";
    // decodes counts calls to the maker. The tests tell a made thumbnail from a cached one by it.
    std::atomic<int> decodes{0};
    bool failing = false;

    void SetUp() override { test::writeFile(picture, "picture bytes"); }
    void TearDown() override { SetAutoRotate(true); }

    // Counts every decode; makes a 128 x 96 thumbnail of a 4000 x 3000
    // picture, or fails like a damaged file.
    ThumbnailCache cache() { return ThumbnailCache(root, counting()); }

    ThumbnailCache::Maker counting()
    {
        // The path is ignored. For side 128 the image is 128 x 96, and the head claims a 4000 x
        // 3000 picture.
        return [this](const fs::path&, int side) {
            ++decodes;
            // With failing set, the maker throws PictureError as a damaged file would, and the
            // cache reports Failed with its text.
            if (failing)
                throw PictureError("Cannot decode the JPEG picture: damaged");
            UprightThumbnail made;
            made.image = QImage(side, side * 3 / 4, kPictureFormat);
            made.image.fill(Qt::darkCyan);
            made.head.storedSize = QSize(4000, 3000);
            return made;
        };
    }
};

// Results are Made on the first get and Cached after it. Another flavour, a later time or another
// length each cause a new decode.
TEST_F(ThumbcacheTest, AnEntryIsReadBackInsteadOfDecodingUntilThePictureChanges)
{
    const ThumbnailCache c = cache();
    EXPECT_EQ(c.get(picture, ThumbFlavor::Normal).outcome, ThumbnailCache::Outcome::Made);
    EXPECT_EQ(decodes, 1);

    const ThumbnailCache::Result again = c.get(picture, ThumbFlavor::Normal);
    EXPECT_EQ(again.outcome, ThumbnailCache::Outcome::Cached);
    EXPECT_EQ(decodes, 1) << "read from the cache, not decoded";
    EXPECT_EQ(again.thumbnail.image.size(), QSize(128, 96));
    EXPECT_EQ(again.thumbnail.image.pixelColor(5, 5), QColor(Qt::darkCyan));
    EXPECT_EQ(again.thumbnail.head.storedSize, QSize(4000, 3000));

    // Another size is another entry.
    EXPECT_EQ(c.get(picture, ThumbFlavor::Large).outcome, ThumbnailCache::Outcome::Made);
    EXPECT_EQ(decodes, 2);

    touchLater(picture, 5);
    EXPECT_EQ(c.get(picture, ThumbFlavor::Normal).outcome, ThumbnailCache::Outcome::Made);
    EXPECT_EQ(decodes, 3) << "a changed picture is made anew";
    EXPECT_EQ(c.get(picture, ThumbFlavor::Normal).outcome, ThumbnailCache::Outcome::Cached);

    // The same time but another length: changed too.
    test::writeFile(picture, "other picture bytes, longer");
    fs::last_write_time(picture, fs::last_write_time(picture));
    // The recorded length no longer matches, so the entry counts as stale.
    EXPECT_EQ(c.get(picture, ThumbFlavor::Normal).outcome, ThumbnailCache::Outcome::Made);
    EXPECT_EQ(decodes, 4);
}

TEST_F(ThumbcacheTest, EntriesWrittenInTheBackgroundAreServedUntilTheyAreOnDisk)
{
    // InBackground returns Made before the entry reaches disk, and later gets are served from the
    // waiting write.
    const ThumbnailCache background(root, counting(), ThumbnailCache::Store::Everything,
                                    ThumbnailCache::Writing::InBackground);
    EXPECT_EQ(background.get(picture, ThumbFlavor::Normal).outcome, ThumbnailCache::Outcome::Made);
    // Waiting to be written or written: either way not decoded again.
    const ThumbnailCache::Result again = background.get(picture, ThumbFlavor::Normal);
    EXPECT_EQ(again.outcome, ThumbnailCache::Outcome::Cached);
    EXPECT_EQ(again.thumbnail.head.storedSize, QSize(4000, 3000));
    EXPECT_EQ(decodes, 1);

    // FinishWriting waits, up to the given time, for every background write.
    ThumbnailCache::FinishWriting(std::chrono::seconds(30));
    const fs::path entry = background.entryPath(FileUri(picture), ThumbFlavor::Normal);
    ASSERT_TRUE(fs::exists(entry));
    EXPECT_EQ(modeOf(entry), 0600u);
    // A separate cache on the same root finds the written entry without decoding.
    EXPECT_EQ(cache().get(picture, ThumbFlavor::Normal).outcome, ThumbnailCache::Outcome::Cached);
    EXPECT_EQ(decodes, 1);

    // A picture changed while its entry waits is made anew, not served from
    // what waits.
    touchLater(picture, 5);
    // Each time change makes the waiting entry stale, so two decodes follow. The entry on disk
    // then matches the last made entry, since a fresh cache reads it at count 3.
    EXPECT_EQ(background.get(picture, ThumbFlavor::Normal).outcome, ThumbnailCache::Outcome::Made);
    touchLater(picture, 5);
    EXPECT_EQ(background.get(picture, ThumbFlavor::Normal).outcome, ThumbnailCache::Outcome::Made);
    EXPECT_EQ(decodes, 3);
    ThumbnailCache::FinishWriting(std::chrono::seconds(30));
    EXPECT_EQ(cache().get(picture, ThumbFlavor::Normal).outcome, ThumbnailCache::Outcome::Cached);
    EXPECT_EQ(decodes, 3);
}

// A thumbnail marked fromExif is not written under Store::DecodedOnly, so each get decodes again.
// A cache built without a Store argument writes it, and the DecodedOnly cache then reads that
// entry.
TEST_F(ThumbcacheTest, ACameraThumbnailIsStoredOnlyWhenEverythingIs)
{
    auto fromCamera = [this](const fs::path&, int side) {
        ++decodes;
        UprightThumbnail made;
        made.image = QImage(side, side * 3 / 4, kPictureFormat);
        made.head.storedSize = QSize(4000, 3000);
        made.fromExif = true;
        return made;
    };
    const ThumbnailCache list(root, fromCamera, ThumbnailCache::Store::DecodedOnly);
    EXPECT_EQ(list.get(picture, ThumbFlavor::Normal).outcome, ThumbnailCache::Outcome::Made);
    EXPECT_EQ(list.get(picture, ThumbFlavor::Normal).outcome, ThumbnailCache::Outcome::Made);
    EXPECT_FALSE(fs::exists(list.entryPath(FileUri(picture), ThumbFlavor::Normal)));

    const ThumbnailCache everything(root, fromCamera);
    EXPECT_EQ(everything.get(picture, ThumbFlavor::Normal).outcome, ThumbnailCache::Outcome::Made);
    EXPECT_EQ(list.get(picture, ThumbFlavor::Normal).outcome, ThumbnailCache::Outcome::Cached);
    EXPECT_EQ(decodes, 3);
}

// An entry lives under normal/, named by the hex MD5 of the file URI plus .png. The entry file has
// mode 0600 and the folders 0700. The PNG text keys hold the URI and the picture's whole-second
// time and size.
TEST_F(ThumbcacheTest, EntriesFollowTheCacheRules)
{
    ASSERT_EQ(cache().get(picture, ThumbFlavor::Normal).outcome, ThumbnailCache::Outcome::Made);
    const std::string uri = FileUri(picture);
    EXPECT_EQ(uri, "file://" + dir.str() + "/holiday%20photo%20%231.jpg");
    const fs::path entry = root / "normal" / (QCryptographicHash::hash(QByteArray::fromStdString(uri),
                                                                       QCryptographicHash::Md5).toHex().toStdString() + ".png");
    ASSERT_TRUE(fs::exists(entry));
    // A cache built with only a root still gives entry paths.
    EXPECT_EQ(ThumbnailCache(root).entryPath(uri, ThumbFlavor::Normal), entry);
    EXPECT_EQ(modeOf(entry), 0600u);
    EXPECT_EQ(modeOf(root), 0700u);
    EXPECT_EQ(modeOf(root / "normal"), 0700u);
    EXPECT_EQ(std::distance(fs::directory_iterator(root / "normal"), fs::directory_iterator()), 1)
        << "no temporary file is left behind";

    QImageReader reader(QString::fromStdString(entry.string()), "png");
    const QImage png = reader.read();
    EXPECT_EQ(png.text("Thumb::URI").toStdString(), uri);
    struct stat st {};
    ::stat(picture.c_str(), &st);
    // Thumb::MTime is compared in whole seconds, as stat's st_mtime gives them.
    EXPECT_EQ(png.text("Thumb::MTime").toLongLong(), static_cast<long long>(st.st_mtime));
    EXPECT_EQ(png.text("Thumb::Size").toLongLong(), static_cast<long long>(st.st_size));
}

TEST_F(ThumbcacheTest, UriEscapesAllButThePathCharacters)
{
    // Characters a path may hold stay as they are, and every other byte is percent-encoded. Each
    // byte of a multi-byte sequence gets its own escape, as \xc3\xbc becomes %C3%BC.
    EXPECT_EQ(FileUri("/a/b c/%?#[]\xc3\xbc;<>\"\\`{|}^/x!$&'()*+,-.:=@_~"),
              "file:///a/b%20c/%25%3F%23%5B%5D%C3%BC%3B%3C%3E%22%5C%60%7B%7C%7D%5E/x!$&'()*+,-.:=@_~");
    // Dot segments are resolved before the URI is made.
    EXPECT_EQ(FileUri("/a/./b/../c.jpg"), "file:///a/c.jpg");
}

// A failed decode leaves a marker file, and later gets report Failed without decoding until the
// picture changes. A file that does not exist fails with its name in the error.
TEST_F(ThumbcacheTest, AFailureIsRememberedUntilThePictureChanges)
{
    failing = true;
    const ThumbnailCache c = cache();
    const ThumbnailCache::Result first = c.get(picture, ThumbFlavor::Normal);
    EXPECT_EQ(first.outcome, ThumbnailCache::Outcome::Failed);
    EXPECT_NE(first.error.find("damaged"), std::string::npos);
    // failurePath takes only the URI, so one marker covers every flavour.
    EXPECT_TRUE(fs::exists(c.failurePath(FileUri(picture))));
    EXPECT_EQ(c.get(picture, ThumbFlavor::Normal).outcome, ThumbnailCache::Outcome::Failed);
    EXPECT_EQ(decodes, 1);

    failing = false;
    touchLater(picture, 5);
    EXPECT_EQ(c.get(picture, ThumbFlavor::Normal).outcome, ThumbnailCache::Outcome::Made);
    EXPECT_EQ(decodes, 2);

    const ThumbnailCache::Result missing = c.get(dir / "gone.jpg", ThumbFlavor::Normal);
    EXPECT_EQ(missing.outcome, ThumbnailCache::Outcome::Failed);
    EXPECT_NE(missing.error.find("gone.jpg"), std::string::npos);
}

TEST_F(ThumbcacheTest, ADamagedOrForeignEntryIsMadeAnew)
{
    const ThumbnailCache c = cache();
    ASSERT_EQ(c.get(picture, ThumbFlavor::Normal).outcome, ThumbnailCache::Outcome::Made);
    const fs::path entry = c.entryPath(FileUri(picture), ThumbFlavor::Normal);
    // The bytes start with the PNG signature but cannot be read as an image.
    test::writeFile(entry, "\x89PNG\r\n\x1a\n broken");
    EXPECT_EQ(c.get(picture, ThumbFlavor::Normal).outcome, ThumbnailCache::Outcome::Made);
    // An entry of another file (its URI differs) under this name.
    QImage other(10, 10, QImage::Format_RGB32);
    // Only URI and MTime are set, and the URI names another file, so the entry is not used.
    other.setText("Thumb::URI", "file:///elsewhere.jpg");
    other.setText("Thumb::MTime", "1");
    ASSERT_TRUE(other.save(QString::fromStdString(entry.string()), "png"));
    EXPECT_EQ(c.get(picture, ThumbFlavor::Normal).outcome, ThumbnailCache::Outcome::Made);
    EXPECT_EQ(decodes, 3);
}

// A real 400 x 300 picture stored sideways (orientation 6): the entry stands
// upright, written by the real decoder; another program's entry without our
// keys is completed from the picture's head.
TEST_F(ThumbcacheTest, EntriesStandUprightAndListThumbnailsFollowTheSetting)
{
    QImage stored(400, 300, QImage::Format_RGB888);
    stored.fill(Qt::red);
    sample::ExifBuilder exif;
    // 0x0112 is the EXIF Orientation tag.
    exif.shorts(0, 0x0112, {6});
    sample::JpegOptions options;
    options.exifBlock = exif.save();
    const sample::Bytes bytes = sample::encodeJpeg(stored, options);
    test::writeFile(picture, std::string(bytes.begin(), bytes.end()));

    const ThumbnailCache c(root);
    // Pass 0 decodes and pass 1 reads the entry, and both must give the same head and image size.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        const ThumbnailCache::Result r = c.get(picture, ThumbFlavor::Normal);
        ASSERT_NE(r.outcome, ThumbnailCache::Outcome::Failed) << r.error;
        EXPECT_EQ(r.outcome, pass == 0 ? ThumbnailCache::Outcome::Made : ThumbnailCache::Outcome::Cached);
        EXPECT_EQ(r.thumbnail.image.size(), QSize(96, 128));
        EXPECT_EQ(r.thumbnail.head.storedSize, QSize(400, 300));
        EXPECT_EQ(r.thumbnail.head.orientation, 6);

        QImage list;
        QSize size;
        ShownThumbnail(r.thumbnail, 80, list, size);
        EXPECT_EQ(list.size(), QSize(60, 80));
        EXPECT_EQ(size, QSize(300, 400));
        // The setting persists beyond this call, so it is set back right after, and again in
        // TearDown.
        SetAutoRotate(false);
        ShownThumbnail(r.thumbnail, 80, list, size);
        EXPECT_EQ(list.size(), QSize(80, 60));
        EXPECT_EQ(size, QSize(400, 300));
        SetAutoRotate(true);
    }

    // The entry is replaced by one holding only the URI and MTime keys. It is still served as
    // Cached, and the head is filled in from the picture itself.
    const fs::path entry = c.entryPath(FileUri(picture), ThumbFlavor::Normal);
    QImage foreign = QImageReader(QString::fromStdString(entry.string())).read();
    QImage bare(foreign.size(), QImage::Format_RGB32);
    bare.fill(Qt::red);
    for (const char* key : {"Thumb::URI", "Thumb::MTime"})
        bare.setText(key, foreign.text(key));
    ASSERT_TRUE(bare.save(QString::fromStdString(entry.string()), "png"));
    const ThumbnailCache::Result r = c.get(picture, ThumbFlavor::Normal);
    EXPECT_EQ(r.outcome, ThumbnailCache::Outcome::Cached);
    EXPECT_EQ(r.thumbnail.head.storedSize, QSize(400, 300));
    EXPECT_EQ(r.thumbnail.head.orientation, 6);
}

// The camera's thumbnail serves without a cache lookup when it covers the
// box and has the picture's shape; anything else is left to the full path.
TEST_F(ThumbcacheTest, TheCamerasThumbnailServesOnlyWhenItCoversTheBox)
{
    QImage stored(400, 300, QImage::Format_RGB888);
    stored.fill(Qt::blue);
    QImage small(160, 120, QImage::Format_RGB888);
    small.fill(Qt::red);
    sample::ExifBuilder exif;
    // The embedded thumbnail has the same 4:3 shape as the 400 x 300 picture.
    exif.shorts(0, 0x0112, {6}).thumbnail(sample::encodeJpeg(small));
    sample::JpegOptions options;
    options.exifBlock = exif.save();
    const sample::Bytes withThumbnail = sample::encodeJpeg(stored, options);
    const sample::Bytes plain = sample::encodeJpeg(stored);
    const fs::path camera = dir / "camera.jpg";
    const fs::path bare = dir / "bare.jpg";
    const fs::path broken = dir / "broken.jpg";
    test::writeFile(camera, std::string(withThumbnail.begin(), withThumbnail.end()));
    test::writeFile(bare, std::string(plain.begin(), plain.end()));
    test::writeFile(broken, "not a picture");

    const std::optional<UprightThumbnail> served = StoredUprightThumbnail(Source::file(camera), 80, Qt::black);
    ASSERT_TRUE(served);
    EXPECT_TRUE(served->fromExif);
    EXPECT_EQ(served->image.size(), QSize(60, 80));
    EXPECT_EQ(served->head.storedSize, QSize(400, 300));
    EXPECT_EQ(served->head.orientation, 6);
    EXPECT_EQ(served->image, MakeUprightThumbnail(Source::file(camera), 80, Qt::black).image);

    struct Case {
        fs::path file;
        int side;
    };
    // For the camera file only the box differs: 200 is larger than the thumbnail's 160-pixel long
    // side.
    for (const Case& c : {Case{camera, 200}, Case{bare, 80}, Case{broken, 80}, Case{picture, 80}}) {
        SCOPED_TRACE(c.file.filename().string() + " " + std::to_string(c.side));
        EXPECT_FALSE(StoredUprightThumbnail(Source::file(c.file), c.side, Qt::black));
    }
}

} // namespace
