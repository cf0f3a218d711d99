# cmake --install lays the suite out as build/bin does: everything the
# programs need lies together in <prefix>/lib/pictura (the programs find
# their folder through /proc/self/exe, so the links in <prefix>/bin resolve
# to it), plus what the desktop needs: the application menu's entries, the
# icon, the MIME types of packages, the AppStream metainfo and the man page.
# scripts/package turns the same layout into a Debian package.
set(PICTURA_INSTALL_DIR lib/pictura)

install(TARGETS pictura pictura-cli RUNTIME DESTINATION ${PICTURA_INSTALL_DIR})

# The stubs are the padded files the build leaves in build/bin, not the
# linker's output: install them byte for byte (nothing strips them later:
# their length is their payload offset).
install(PROGRAMS ${PICTURA_BIN_DIR}/runshow ${PICTURA_BIN_DIR}/saveshow DESTINATION ${PICTURA_INSTALL_DIR})

install(DIRECTORY ${PICTURA_BIN_DIR}/sample DESTINATION ${PICTURA_INSTALL_DIR} OPTIONAL
        FILES_MATCHING PATTERN "*.jpg")
install(DIRECTORY ${PICTURA_BIN_DIR}/manual DESTINATION ${PICTURA_INSTALL_DIR} OPTIONAL)

set(desktop_source ${PROJECT_SOURCE_DIR}/resources/desktop)
set(desktop_built ${PROJECT_BINARY_DIR}/resources/desktop)
install(FILES ${desktop_source}/pictura.desktop ${desktop_source}/pictura-player.desktop
        DESTINATION share/applications)
install(FILES ${desktop_built}/pictura.xml DESTINATION share/mime/packages)
install(FILES ${desktop_built}/org.example.pictura.metainfo.xml DESTINATION share/metainfo)
install(FILES ${desktop_built}/pictura-cli.1.gz DESTINATION share/man/man1)
install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/pictura.svg
        DESTINATION share/icons/hicolor/scalable/apps)
install(DIRECTORY ${PROJECT_BINARY_DIR}/resources/hicolor/ DESTINATION share/icons/hicolor)

# A relative symbolic link <prefix>/<folder>/<name> to the suite's <program>.
function(pictura_install_link folder name program)
  file(RELATIVE_PATH target /${folder} /${PICTURA_INSTALL_DIR}/${program})
  install(CODE "
    set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${folder}/${name}\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${folder}\")
    file(REMOVE \"\${link}\")
    file(CREATE_LINK \"${target}\" \"\${link}\" SYMBOLIC)
    message(STATUS \"Linking: \${link}\")")
endfunction()

foreach(program pictura pictura-cli runshow)
  pictura_install_link(bin ${program} ${program})
endforeach()
# The xfce4 and MATE screen savers run only programs in the system's
# screen-saver folders; through this link they run runshow, which plays the
# screen saver it is given.
pictura_install_link(libexec/xscreensaver pictura-saver runshow)
