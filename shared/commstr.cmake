# SPDX-License-Identifier: GPL-3.0-or-later
# The stubs' texts (viewer and screen saver) and their font. The Chinese
# texts are a Qt translation built from resources/translations and carried
# inside the stubs, so that a package needs no installed files.
pictura_library(pictura_commstr SOURCES Commstr.h Commstr.cpp PUBLIC Qt6::Gui)
target_compile_definitions(pictura_commstr PUBLIC
  PICTURA_HOME_PAGE="${PICTURA_HOME_PAGE}" PICTURA_SUPPORT_EMAIL="${PICTURA_SUPPORT_EMAIL}")
pictura_add_translations(pictura_commstr stubtexts /translations
  ${PROJECT_SOURCE_DIR}/resources/translations/pictura_stubs_zh_CN.ts)
