# SPDX-License-Identifier: GPL-3.0-or-later
# The cells of the thumbnail lists: a picture's frame, and the sign of a
# picture that does not decode.
pictura_library(pictura_brokenpicture
  SOURCES Brokenpicture.h Brokenpicture.cpp Thumbnailcell.h Thumbnailcell.cpp
  PUBLIC Qt6::Gui)
