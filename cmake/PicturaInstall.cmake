# SPDX-License-Identifier: GPL-3.0-or-later
# cmake --install lays the suite out as a distribution does: the programs
# and the stubs in <prefix>/lib/pictura (the programs find their folder
# through /proc/self/exe, so the links in <prefix>/bin resolve to it) with
# the plugins pictura-video.so and pictura-cli-pictures.so, which they load
# from there, the
# architecture-independent data (sample pictures, manual) in
# <prefix>/share/pictura, where the programs look for it when it is not
# beside them (platform::resourceFolder), plus what the desktop needs: the
# application menu's entries, the icons, the MIME types of packages, the
# AppStream metainfo and the man pages. debian/ packages the same layout.
set(PICTURA_INSTALL_DIR lib/pictura)
set(PICTURA_DATA_INSTALL_DIR share/pictura)

# Everything the installation takes from the build (the development tools
# stay out): the Debian package builds this target only.
add_custom_target(pictura_installed DEPENDS pictura pictura-cli pictura-cli-pictures pictura-video runshow saveshow
                  pictura_samples pictura_manual pictura_desktop_files)

install(TARGETS pictura pictura-cli RUNTIME DESTINATION ${PICTURA_INSTALL_DIR})
install(TARGETS pictura-video pictura-cli-pictures LIBRARY DESTINATION ${PICTURA_INSTALL_DIR})

# The stubs are the padded files the build leaves in build/bin, not the
# linker's output: install them byte for byte (nothing may strip them later:
# their length is their payload offset).
install(PROGRAMS ${PICTURA_BIN_DIR}/runshow ${PICTURA_BIN_DIR}/saveshow DESTINATION ${PICTURA_INSTALL_DIR})

install(DIRECTORY ${PICTURA_BIN_DIR}/sample DESTINATION ${PICTURA_DATA_INSTALL_DIR}
        FILES_MATCHING PATTERN "*.jpg")
install(DIRECTORY ${PICTURA_BIN_DIR}/manual DESTINATION ${PICTURA_DATA_INSTALL_DIR})

set(desktop_source ${PROJECT_SOURCE_DIR}/resources/desktop)
set(desktop_built ${PROJECT_BINARY_DIR}/resources/desktop)
install(FILES ${desktop_source}/pictura.desktop ${desktop_source}/pictura-player.desktop
        DESTINATION share/applications)
install(FILES ${desktop_built}/pictura.xml DESTINATION share/mime/packages)
install(FILES ${desktop_built}/org.example.pictura.metainfo.xml DESTINATION share/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/resources/man/pictura.1 ${PROJECT_SOURCE_DIR}/resources/man/runshow.1
              ${PROJECT_SOURCE_DIR}/resources/man/pictura-cli.1
        DESTINATION share/man/man1)
install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/pictura.svg
        DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/pictura-symbolic.svg
        DESTINATION share/icons/hicolor/symbolic/apps)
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
