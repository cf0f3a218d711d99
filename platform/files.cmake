# File services of the catalogue (POSIX, no Qt).
target_sources(pictura_platform_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Files.h ${CMAKE_CURRENT_LIST_DIR}/Files.cpp)
