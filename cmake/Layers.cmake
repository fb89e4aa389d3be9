# The floor plan: every folder that holds code, bottom up, by layer and floor. Each folder
# listed here is one library or program with a CMakeLists.txt of its own.
#
# The rule: a folder's code includes headers of its own folder and of folders on lower floors
# (of its own layer or of a layer below), never of a folder beside it or above it.
# cmake/CheckLayers.cmake reads every #include at configure time and fails on one that breaks
# it, and on a source file in a folder that is not on the map.
#
# Each layer also has an include root in the build tree (build/<preset>/layers/<layer>/) that
# holds only its own top-level folders. A target sees the roots of its own layer and of those
# it links, so a header of a program, a tool or a test is not even found from a library below.
#
# The logic layer and the platform core (chirrava_platform) link neither Qt nor SDL; the
# platform's backends (SDL, libpulse, X11, D-Bus) are separate libraries above the core.

chirrava_layer(platform
  FLOOR platform/text
  FLOOR platform/clock platform/messages platform/ui platform/riff platform/process
        platform/files
  FLOOR platform/autostart platform/ini platform/wave platform/saver platform/bus
  FLOOR platform/wave/offline platform/wave/sdl platform/wave/pulse platform/wave/trace
        platform/saver/x11 platform/saver/dbus
  FLOOR platform/wave/live platform/wave/encoded platform/saver/desktop
  FLOOR platform)

chirrava_layer(logic
  FLOOR settings
  FLOOR engine
  FLOOR schedule
  FLOOR control)

chirrava_layer(desktop
  FLOOR desktop/kit desktop/resources
  FLOOR desktop/panel desktop/prefs desktop/about desktop/session desktop/newsound
  FLOOR desktop/windows
  FLOOR desktop/app
  FLOOR desktop)

chirrava_layer(cli
  FLOOR cli)

chirrava_layer(tools
  FLOOR tools/synth tools/truepeak
  FLOOR tools/soundreport
  FLOOR tools/chvtool
  FLOOR tools/importer
  FLOOR tools/chvtool/program)

chirrava_layer(tests
  FLOOR tests
  FLOOR bench fuzz)
