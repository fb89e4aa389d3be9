# Include roots per layer. Every header is included by its path from the source root
# ("engine/sound_engine.h"), but no target sees the whole source root: each layer has a root
# in the build tree that links only its own folders, and a target sees the roots of its own
# layer and of the layers it links. So a header of a higher layer (cli/, tools/, tests/) is
# not found from a lower one, and the compiler keeps the layers apart; cmake/CheckLayers.cmake
# checks that the logic and platform libraries see no other root.
#
#   platform   platform/
#   logic      engine/ settings/ schedule/, and the logic halves of panel/ app/ prefs/ about/
#              (their Qt halves cannot compile without Qt's headers, which only the GUI has)
#   gui        resources/
#   cli        cli/                 (chirrava-play)
#   tools      tools/               (chvtool, the sample generators, sound-report)
#   tests      tests/ bench/        (the tests, their support, the benchmarks, the fuzzers)
set(CHIRRAVA_LAYERS_DIR ${CMAKE_BINARY_DIR}/layers)

function(chirrava_layer_root layer)
  set(root ${CHIRRAVA_LAYERS_DIR}/${layer})
  file(MAKE_DIRECTORY ${root})
  foreach(dir IN LISTS ARGN)
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${dir} ${root}/${dir} SYMBOLIC)
  endforeach()
  set(CHIRRAVA_INCLUDE_${layer} ${root} PARENT_SCOPE)
endfunction()

chirrava_layer_root(platform platform)
chirrava_layer_root(logic engine settings schedule panel app prefs about)
chirrava_layer_root(gui resources)
chirrava_layer_root(cli cli)
chirrava_layer_root(tools tools)
chirrava_layer_root(tests tests bench)
