# CMake package of the installed tile_rules library: find_package(tile_rules CONFIG REQUIRED) gives
# the imported target tile_rules::tile_rules (include directory and library).
include("${CMAKE_CURRENT_LIST_DIR}/tile_rules-targets.cmake")
