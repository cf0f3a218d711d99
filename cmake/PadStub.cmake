# SPDX-License-Identifier: GPL-3.0-or-later
# Script mode: strip INPUT into OUTPUT and pad it with zero bytes to LENGTH
# bytes, the last of which are the text MARKER.
set(work "${OUTPUT}.part")
file(REMOVE "${work}")
# The compilers' .comment section goes too, as distributions strip it.
execute_process(COMMAND "${STRIP}" --strip-all --remove-section=.comment -o "${work}" "${INPUT}"
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "strip failed for ${INPUT}")
endif()
string(LENGTH "${MARKER}" marker_length)
math(EXPR room "${LENGTH} - ${marker_length}")
file(SIZE "${work}" size)
if(size GREATER room)
  file(REMOVE "${work}")
  message(FATAL_ERROR
    "${INPUT} is ${size} bytes when stripped, longer than its payload offset ${LENGTH} "
    "less its ${marker_length}-byte marker")
endif()
execute_process(COMMAND truncate -s ${room} "${work}" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "could not pad ${work} to ${room} bytes")
endif()
file(APPEND "${work}" "${MARKER}")
file(SIZE "${work}" size)
if(NOT size EQUAL LENGTH)
  file(REMOVE "${work}")
  message(FATAL_ERROR "${work} is ${size} bytes after padding, not ${LENGTH}")
endif()
file(CHMOD "${work}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
     GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(RENAME "${work}" "${OUTPUT}")
