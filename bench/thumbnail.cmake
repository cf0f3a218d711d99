# SPDX-License-Identifier: GPL-3.0-or-later
# Thumbnails: our loader's path against vipsthumbnail and ImageMagick
# (bench/thumbnails.sh).
pictura_bench(thumbnail_bench ThumbnailBench.cpp pictura_thumbs)
pictura_bench(make_thumbnail_set MakeThumbnailSet.cpp pictura_jpegwriter Qt6::Gui)
