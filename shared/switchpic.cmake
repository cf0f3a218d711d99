# SPDX-License-Identifier: GPL-3.0-or-later
# Transition engine and effect table (Qt Core + Gui, no widgets).
pictura_library(pictura_switchpic
  SOURCES Switchpic.h Switchpic.cpp SwitchpicEffects.cpp SwitchpicKit.h
          SwitchpicSlides.cpp SwitchpicBoxes.cpp SwitchpicBlinds.cpp SwitchpicCombs.cpp
          SwitchpicDiagonals.cpp SwitchpicRotating.cpp
  PUBLIC Qt6::Core Qt6::Gui)
