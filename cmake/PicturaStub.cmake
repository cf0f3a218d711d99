# A stub program finds its payload at a fixed offset: its own shipped length.
# pictura_stub(<target> <length>) links the program under a private name,
# then strips it and pads it with zero bytes to exactly <length> bytes as
# build/bin/<target>. The build fails when the stripped program is longer.
function(pictura_stub target length)
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${target}-unpadded
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  find_program(PICTURA_STRIP NAMES strip REQUIRED)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND}
            -DINPUT=$<TARGET_FILE:${target}>
            -DOUTPUT=${PICTURA_BIN_DIR}/${target}
            -DLENGTH=${length}
            -DSTRIP=${PICTURA_STRIP}
            -P ${PROJECT_SOURCE_DIR}/cmake/PadStub.cmake
    VERBATIM)
endfunction()
