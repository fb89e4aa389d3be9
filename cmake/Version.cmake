# The version and licence notice the programs' --version prints, from project(VERSION): a
# header in the build tree that a program gets by linking chirrava_version.
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in
  ${CMAKE_BINARY_DIR}/generated/version/chirrava_version.h @ONLY)
add_library(chirrava_version INTERFACE)
target_include_directories(chirrava_version INTERFACE ${CMAKE_BINARY_DIR}/generated/version)
