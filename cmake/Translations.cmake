# Qt Linguist's tools (Debian's qt6-l10n-tools) and the languages the program ships, which
# scripts/translations.py lists (it keeps the translations and is their one owner).
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(qt_tools ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS} ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_LIBEXECS})
find_program(CHIRRAVA_LRELEASE NAMES lrelease lrelease-qt6 HINTS ${qt_tools} REQUIRED)
find_program(CHIRRAVA_LUPDATE NAMES lupdate lupdate-qt6 HINTS ${qt_tools} REQUIRED)
set(CHIRRAVA_TRANSLATIONS_SCRIPT ${PROJECT_SOURCE_DIR}/scripts/translations.py)
execute_process(COMMAND ${Python3_EXECUTABLE} ${CHIRRAVA_TRANSLATIONS_SCRIPT} languages
  OUTPUT_VARIABLE languages OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "\n" ";" languages "${languages}")
set(CHIRRAVA_LANGUAGES ${languages} CACHE INTERNAL "the languages the program is translated into")

# Brings every .ts file up to date with the sources, for a translator to work on.
add_custom_target(translations-update
  COMMAND ${Python3_EXECUTABLE} ${CHIRRAVA_TRANSLATIONS_SCRIPT} update ${CHIRRAVA_LUPDATE}
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
  COMMENT "Updating the translation files from the sources"
  VERBATIM)
