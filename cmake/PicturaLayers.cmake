# SPDX-License-Identifier: GPL-3.0-or-later
# The layers the build holds to, checked when it is configured (after every
# target is defined). A link brings the linked library's include folders
# along, so a library that does not reach another cannot include its headers
# either.
#
#   - Below the programs only shared/widgets (pictura_widgets),
#     platform/dialogs (pictura_platform_dialogs) and player/ (pictura_player)
#     reach Qt Widgets; everything else stays on Qt Gui at most.
#   - The stubs (viewer/, saver/ and the player/ they share) reach neither the
#     catalogue, the package writer, the manager nor video/, and neither stub
#     reaches the other's folder; player/ reaches neither stub.
#   - pictura-cli links no Qt library (its picture commands are a plugin),
#     and neither do the catalogue, the package writer, the caption block
#     nor the video front.

# pictura_targets_in(<out> <folders...>): the targets defined in the folders
# (relative to the source root) and the folders below them.
function(pictura_targets_in out)
  set(found "")
  set(queue "")
  foreach(folder IN LISTS ARGN)
    list(APPEND queue ${PROJECT_SOURCE_DIR}/${folder})
  endforeach()
  while(queue)
    list(POP_FRONT queue folder)
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(below DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND found ${targets})
    list(APPEND queue ${below})
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# pictura_links_none_of(<target> <targets...>): fails the configuration when
# the target links any of the targets, directly or through the libraries it
# links (LINK_LIBRARIES and INTERFACE_LINK_LIBRARIES, followed to the end).
function(pictura_links_none_of start)
  set(seen "")
  set(queue ${start})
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
          message(FATAL_ERROR "${start} must not link ${lib} (reached from ${target})")
        endif()
        list(APPEND seen ${lib})
        list(APPEND queue ${lib})
      endforeach()
    endforeach()
  endwhile()
endfunction()

function(pictura_check_layers)
  # Qt Widgets below the programs. pictura_shared is the programs' bundle of
  # every shared library, pictura_widgets included.
  set(widgets_allowed pictura_widgets pictura_platform_dialogs pictura_player pictura_shared)
  pictura_targets_in(below platform catalogue package shared video player)
  foreach(target IN LISTS below)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "LIBRARY$" AND NOT target IN_LIST widgets_allowed)
      pictura_links_none_of(${target} Qt6::Widgets)
    endif()
  endforeach()

  # The stubs.
  pictura_targets_in(manager_side catalogue manager video)
  pictura_targets_in(viewer viewer)
  pictura_targets_in(saver saver)
  pictura_targets_in(player player)
  foreach(target IN LISTS viewer)
    pictura_links_none_of(${target} ${manager_side} pictura_package_writer ${saver})
  endforeach()
  foreach(target IN LISTS saver)
    pictura_links_none_of(${target} ${manager_side} pictura_package_writer ${viewer})
  endforeach()
  foreach(target IN LISTS player)
    pictura_links_none_of(${target} ${manager_side} pictura_package_writer ${viewer} ${saver})
  endforeach()

  # Qt, and the libraries that bring it, at the command line's start.
  foreach(target pictura-cli pictura_catalogue pictura_package_writer pictura_caption pictura_video)
    pictura_links_none_of(${target} Qt6::Core Qt6::Gui)
  endforeach()
endfunction()
