# SPDX-License-Identifier: GPL-3.0-or-later
# EXIF reader: labelled rows, the embedded thumbnail, the recorded pixel size.
# Qt-free; libexif stays private to Exif.cpp.
pictura_library(pictura_exif SOURCES Exif.h Exif.cpp PRIVATE PkgConfig::EXIF pictura_platform_core)
