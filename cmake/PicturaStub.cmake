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

# pictura_stub_links_none_of(<stub> <targets...>): fails the configuration
# when the stub links any of the targets, directly or through the libraries
# it links (their include folders would come along too). Call it once every
# target is defined.
function(pictura_stub_links_none_of stub)
  set(seen "")
  set(queue ${stub})
  while(queue)
    list(POP_FRONT queue target)
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(libs ${target} ${property})
      if(NOT libs)
        continue()
      endif()
      foreach(lib IN LISTS libs)
        # $<LINK_ONLY:x> and the markers of links made in other folders.
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
        if(NOT TARGET "${lib}" OR lib IN_LIST seen)
          continue()
        endif()
        if(lib IN_LIST ARGN)
          message(FATAL_ERROR "${stub} must not link ${lib} (reached from ${target})")
        endif()
        list(APPEND seen ${lib})
        list(APPEND queue ${lib})
      endforeach()
    endforeach()
  endwhile()
endfunction()
