# SPDX-License-Identifier: GPL-3.0-or-later
# Picture decoding, thumbnails, scaling and placing (Qt Gui + libjpeg-turbo).
pictura_library(pictura_common
  SOURCES Common.h Common.cpp CommonJpeg.h CommonJpeg.cpp Orientation.h Orientation.cpp
          Thumbcache.h Thumbcache.cpp
  PUBLIC Qt6::Gui pictura_platform_core pictura_exif
  PRIVATE JPEG::JPEG)
