# SPDX-License-Identifier: GPL-3.0-or-later
# Fails unless a translation of the manager is complete: the same texts as
# the list for translators (pictura_manager.ts), each one translated.
#   cmake -DLIST=<pictura_manager.ts> -DTRANSLATION=<pictura_manager_xx.ts> -P complete.cmake
file(READ ${LIST} list)
file(READ ${TRANSLATION} translation)
string(REGEX MATCHALL "<source>[^<]*</source>" list_sources "${list}")
string(REGEX MATCHALL "<source>[^<]*</source>" translation_sources "${translation}")
if(NOT list_sources STREQUAL translation_sources)
  message(FATAL_ERROR "${TRANSLATION} does not have the texts of ${LIST}: run lupdate on it "
                      "(lupdate -no-obsolete -locations none with the sources of lupdate.cmake) and translate the new texts")
endif()
string(REGEX MATCHALL "<translation[^>]*>[^<]*</translation>" translations "${translation}")
foreach(t IN LISTS translations)
  if(t MATCHES "type=\"(unfinished|vanished|obsolete)\"" OR t MATCHES "<translation>[ ]*</translation>")
    message(FATAL_ERROR "${TRANSLATION} has untranslated texts")
  endif()
endforeach()
