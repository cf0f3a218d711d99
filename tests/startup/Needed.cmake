# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DREADELF=... -DPROGRAMS="a;b" -DPLUGIN=... -P Needed.cmake
#
# The programs start without the video and music libraries: none of them
# names FFmpeg's libraries, FluidSynth or SDL2_mixer (which needs
# FluidSynth) among the libraries it needs, nor libheif (which brings HEVC
# and AV1 codecs) or libwebp: those are opened when first used. The video
# plugin does, or the check itself would be reading nothing.
set(forbidden "^lib(avcodec|avformat|avutil|swscale|swresample|fluidsynth|SDL2_mixer|heif|webp)")

function(needed_of file out)
  execute_process(COMMAND ${READELF} -d ${file} OUTPUT_VARIABLE dynamic RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${READELF} cannot read ${file}")
  endif()
  string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]+\\]" entries "${dynamic}")
  set(names "")
  foreach(entry IN LISTS entries)
    string(REGEX REPLACE ".*\\[([^]]+)\\]" "\\1" name "${entry}")
    list(APPEND names ${name})
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

set(failures "")
foreach(program IN LISTS PROGRAMS)
  needed_of(${program} names)
  if(NOT names)
    list(APPEND failures "${program} needs no library at all: not a program of ours?")
  endif()
  foreach(name IN LISTS names)
    if(name MATCHES "${forbidden}")
      list(APPEND failures "${program} needs ${name} at start")
    endif()
  endforeach()
endforeach()

needed_of(${PLUGIN} all)
foreach(wanted libavcodec libfluidsynth)
  set(found ${all})
  list(FILTER found INCLUDE REGEX "^${wanted}\\.so")
  if(NOT found)
    list(APPEND failures "${PLUGIN} does not need ${wanted}: the check reads nothing")
  endif()
endforeach()

if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "${text}")
endif()
