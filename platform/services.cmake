# Services of the programs with windows: message boxes, per-user settings
# keys, the desktop's "open" action, the music player.
add_library(pictura_platform STATIC
  ${CMAKE_CURRENT_LIST_DIR}/MessageBox.h ${CMAKE_CURRENT_LIST_DIR}/MessageBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RegistryKey.h ${CMAKE_CURRENT_LIST_DIR}/RegistryKey.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Shell.h ${CMAKE_CURRENT_LIST_DIR}/Shell.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MediaPlayer.h ${CMAKE_CURRENT_LIST_DIR}/MediaPlayer.cpp
)
target_include_directories(pictura_platform PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(pictura_platform PUBLIC pictura_platform_core Qt6::Widgets)
target_link_libraries(pictura_platform PRIVATE PkgConfig::SDL2MIXER)
pictura_warnings(pictura_platform)
# Screen-saver services and foreign (X11) windows.
target_sources(pictura_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ScreenSaverServices.h ${CMAKE_CURRENT_LIST_DIR}/ScreenSaverServices.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DesktopSaver.h ${CMAKE_CURRENT_LIST_DIR}/DesktopSaver.cpp)
target_link_libraries(pictura_platform PRIVATE PkgConfig::XCB)
