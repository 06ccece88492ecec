# The Debian package: `cpack -G DEB` (or plain `cpack`) in a build folder packs what
# `cmake --install` installs (the programs, the library with its header, CMake and pkg-config
# files, the manual pages) under /usr, with its dependencies found by dpkg-shlibdeps.

set(QUON_PACKAGE_MAINTAINER "Quon developers <developers@quon.invalid>"
  CACHE STRING "The Debian package's Maintainer field: a name and an address in <>")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quon)
set(CPACK_PACKAGE_VENDOR Quon)
set(CPACK_PACKAGE_CONTACT "${QUON_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "console tile-sliding puzzle games and their rules library")
# dpkg shows each line of this after the summary; an empty line becomes a paragraph break.
set(CPACK_PACKAGE_DESCRIPTION [[
Numbered tiles slide across a board; when a move pushes two equal
tiles together they become one tile of twice the value, and that value
is added to the score. The games read single keys at the console and
can also be played through a pipe.

 * quon: one player on a 4x4 board, with undo, bombs, magic, a saved
   game and a high-score log
 * quon_hex: one player on a hexagon of 19 cells, six directions, with
   undo and a saved game
 * quon_duel: two players, each on a board of their own, one keyboard
 * quon_4d: a 4x4 board played as four 2x2 quadrants, keys sent with
   Enter
 * quon_4d_scores: the quadrant game, one key a move, with a high-score
   log

The package also carries tile_rules, the C++ library of the square,
quadrant and hexagonal boards the games are built on, with its header
and its CMake and pkg-config files.]])

set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUON_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The programs go without their debugging information; install(TARGETS) never strips a static
# library, whose symbol table is all it has.
set(CPACK_STRIP_FILES ON)

include(CPack)
