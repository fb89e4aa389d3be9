# One place for the warning flags every target of ours uses.
add_library(chirrava_warnings INTERFACE)
target_compile_options(chirrava_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
  -Wno-sign-conversion)
