# SPDX-License-Identifier: GPL-3.0-or-later
# The show engine and the full-screen show window: the picture decoder, the
# transition engine, and the programs' message box for failures.
pictura_library(pictura_slideshow
  SOURCES Slideshow.h Slideshow.cpp ShowWindow.h ShowWindow.cpp ShowInhibit.h ShowInhibit.cpp
  PUBLIC pictura_caption pictura_common pictura_switchpic Qt6::Widgets
  PRIVATE pictura_platform PkgConfig::XCB)
# The desktop's screen saver is held off through the session bus when QtDBus
# is there; without it only the X server's own saver is kept away.
find_package(Qt6 QUIET COMPONENTS DBus)
if(TARGET Qt6::DBus)
  target_link_libraries(pictura_slideshow PRIVATE Qt6::DBus)
  target_compile_definitions(pictura_slideshow PRIVATE PICTURA_HAVE_QTDBUS=1)
else()
  target_compile_definitions(pictura_slideshow PRIVATE PICTURA_HAVE_QTDBUS=0)
endif()
