# SPDX-License-Identifier: GPL-3.0-or-later
# The frame of the programs' About boxes: icon and the two links.
pictura_library(pictura_aboutbox SOURCES Aboutbox.h Aboutbox.cpp
  PUBLIC Qt6::Widgets pictura_commstr)
