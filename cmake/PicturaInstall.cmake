# cmake --install lays the suite out as build/bin does: everything the
# programs need lies together in <prefix>/lib/pictura (the programs find
# their folder through /proc/self/exe, so the links in <prefix>/bin resolve
# to it), plus a desktop entry and an icon for the application menu.
set(PICTURA_INSTALL_DIR lib/pictura)

install(TARGETS pictura pictura-cli RUNTIME DESTINATION ${PICTURA_INSTALL_DIR})

# The stubs are the padded files the build leaves in build/bin, not the
# linker's output: install them byte for byte.
foreach(stub runshow saveshow)
  if(TARGET ${stub})
    install(PROGRAMS ${PICTURA_BIN_DIR}/${stub} DESTINATION ${PICTURA_INSTALL_DIR})
  endif()
endforeach()

install(DIRECTORY ${PICTURA_BIN_DIR}/sample DESTINATION ${PICTURA_INSTALL_DIR} OPTIONAL
        FILES_MATCHING PATTERN "*.jpg")
install(DIRECTORY ${PICTURA_BIN_DIR}/manual DESTINATION ${PICTURA_INSTALL_DIR} OPTIONAL)
install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/pictura.desktop DESTINATION share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/pictura.svg
        DESTINATION share/icons/hicolor/scalable/apps)

foreach(program pictura pictura-cli)
  install(CODE "
    set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/${program}\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
    file(REMOVE \"\${link}\")
    file(CREATE_LINK \"../${PICTURA_INSTALL_DIR}/${program}\" \"\${link}\" SYMBOLIC)
    message(STATUS \"Linking: \${link}\")")
endforeach()
