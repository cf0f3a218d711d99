# SPDX-License-Identifier: GPL-3.0-or-later
# A picture's EXIF rows in a table, for the manager and the viewer.
pictura_library(pictura_exifview SOURCES Exiftable.h Exiftable.cpp
  PUBLIC Qt6::Widgets PRIVATE pictura_exif)
