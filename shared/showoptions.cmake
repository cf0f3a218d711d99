# SPDX-License-Identifier: GPL-3.0-or-later
# The show options panel of the options dialogs (manager, viewer, saver).
pictura_library(pictura_showoptions SOURCES Showvalues.h Showoptions.h Showoptions.cpp
  PUBLIC pictura_formbuilder pictura_commstr pictura_platform Qt6::Widgets)
