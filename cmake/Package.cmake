# `make package`: a Debian package of everything `cmake --install` puts under the prefix,
# installed under /usr. Its dependencies come from the shared libraries the programs link
# (dpkg-shlibdeps), so they follow whatever the build found.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME chirrava)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Chirrava developers")
set(CPACK_PACKAGE_CONTACT "Chirrava developers <maintainers@chirrava.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "endless, ever-changing ambient sound player")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The long description, wrapped for an 80-column terminal; CPack indents it and turns the
# empty line into the control file's paragraph mark.
set(CPACK_PACKAGE_DESCRIPTION "Chirrava plays an ambient sound (crickets on a summer night, rain, a
stream, a fire) for as long as you want. A sound is a handful of short samples
and a table of rules that the player chains at random, so it never stops and
never repeats.

The package holds the desktop program with its timer, screen-saver reactions,
tray icon and media-key support; chirrava-play, which plays or renders a sound
from a terminal; chvtool, which builds sounds from recipes and WAV files; and
ten sounds of the project's own.")
include(CPack)
