# Script mode: strip INPUT into OUTPUT and pad it to LENGTH bytes.
set(work "${OUTPUT}.part")
file(REMOVE "${work}")
execute_process(COMMAND "${STRIP}" --strip-all -o "${work}" "${INPUT}"
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "strip failed for ${INPUT}")
endif()
file(SIZE "${work}" size)
if(size GREATER LENGTH)
  file(REMOVE "${work}")
  message(FATAL_ERROR
    "${INPUT} is ${size} bytes when stripped, longer than its payload offset ${LENGTH}")
endif()
execute_process(COMMAND truncate -s ${LENGTH} "${work}" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "could not pad ${work} to ${LENGTH} bytes")
endif()
file(CHMOD "${work}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
     GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(RENAME "${work}" "${OUTPUT}")
