# The Debian package (scripts/package runs cpack): the installed layout of
# PicturaInstall.cmake under /usr. Run-time libraries come from the binaries
# (dpkg-shlibdeps); what the programs load by name is listed by hand: the
# General MIDI sound font, a CJK font for the stubs' Chinese texts, and the
# Qt plugins for the X11 platform and the SVG icons.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pictura)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Pictura developers")
set(CPACK_PACKAGE_CONTACT "Pictura developers <support@pictura.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "photo albums, slide shows and self-running albums")
set(CPACK_PACKAGE_DESCRIPTION
  "Pictura gathers JPEG photos into albums in a tree of folders, with comments,\n"
  "music, authors and styled captions, shows thumbnails and EXIF data, and plays\n"
  "albums as full-screen slide shows with transitions, captions and music.\n"
  "An album can become a self-running album or a screen saver of its own.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://pictura.example.org/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "timgm6mb-soundfont | fluid-soundfont-gm, fonts-wqy-microhei | fonts-noto-cjk, qt6-qpa-plugins, libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xscreensaver")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Strips the programs installed as targets only: the stubs are installed
# as files, so their padded length (their payload offset) stays as built.
set(CPACK_STRIP_FILES ON)
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_BINARY_DIR})
include(CPack)
