# SPDX-License-Identifier: GPL-3.0-or-later
# Caption block (600 bytes, byte for byte) and the drawing of a caption.
pictura_library(pictura_caption SOURCES Caption.h Caption.cpp Colorref.h
  PUBLIC Qt6::Gui pictura_platform_core)
