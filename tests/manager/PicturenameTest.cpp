// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "Picturename.h"

using pictura::manager::PictureExtension;
using pictura::manager::pictureExtension;

// Checks how a file name maps to a picture extension. .jpg and .jpeg match in any letter case, but
// only as the final suffix after a non-empty stem. So .jpg, jpg, flower.jpg.txt, flower.jpgx,
// other types and the empty name give None. isPictureName must be true exactly when the extension
// is not None.
TEST(PicturenameTest, JpegNamesInAnyLetterCaseAreThePictures)
{
    const struct {
        const char* name;
        PictureExtension extension;
    } cases[] = {
        {"IMG_1000.JPG", PictureExtension::Jpg},
        {"flower.jpg", PictureExtension::Jpg},
        {"Flower.JpEg", PictureExtension::Jpeg},
        {"a.jpeg", PictureExtension::Jpeg},
        {".jpg", PictureExtension::None},
        {"jpg", PictureExtension::None},
        {"flower.jpg.txt", PictureExtension::None},
        {"flower.png", PictureExtension::None},
        {"flower.jpgx", PictureExtension::None},
        {"", PictureExtension::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pictureExtension(QString::fromUtf8(c.name)), c.extension);
        EXPECT_EQ(pictura::manager::isPictureName(QString::fromUtf8(c.name)), c.extension != PictureExtension::None);
    }
}
