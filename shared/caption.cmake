# Caption block (600 bytes, byte for byte) and the drawing of a caption.
add_library(pictura_caption STATIC Caption.h Caption.cpp Colorref.h)
target_include_directories(pictura_caption PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(pictura_caption PUBLIC Qt6::Gui pictura_platform_core)
pictura_warnings(pictura_caption)
