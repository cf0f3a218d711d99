# SPDX-License-Identifier: GPL-3.0-or-later
# A stub program finds its payload at a fixed offset: its own shipped length.
# pictura_stub(<target> <length> <marker>) links the program under a private
# name, then strips it and pads it with zero bytes to exactly <length> bytes
# as build/bin/<target>, the last bytes of the padding being <marker>. The
# build fails when the stripped program and the marker do not fit.
#
# The markers let file managers and the viewer know a package by its bytes
# (the MIME database matches them at <length> minus their size); the package
# library gets the same texts as compile definitions.
set(PICTURA_RUNSHOW_MARKER "PicturaAlbumStub")
set(PICTURA_SAVESHOW_MARKER "PicturaSaverStub")
foreach(stub RUNSHOW SAVESHOW)
  string(LENGTH "${PICTURA_${stub}_MARKER}" length)
  math(EXPR PICTURA_${stub}_MARKER_OFFSET "${PICTURA_${stub}_OFFSET} - ${length}")
endforeach()

function(pictura_stub target length marker)
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${target}-unpadded
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  find_program(PICTURA_STRIP NAMES strip REQUIRED)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND}
            -DINPUT=$<TARGET_FILE:${target}>
            -DOUTPUT=${PICTURA_BIN_DIR}/${target}
            -DLENGTH=${length}
            -DMARKER=${marker}
            -DSTRIP=${PICTURA_STRIP}
            -P ${PROJECT_SOURCE_DIR}/cmake/PadStub.cmake
    VERBATIM)
endfunction()
