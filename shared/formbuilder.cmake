# SPDX-License-Identifier: GPL-3.0-or-later
# The dialogs' form building: named controls and Qt layouts.
pictura_library(pictura_formbuilder SOURCES Formbuilder.h Formbuilder.cpp PUBLIC Qt6::Widgets)
