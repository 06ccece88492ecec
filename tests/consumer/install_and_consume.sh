#!/usr/bin/env bash
# Installs the built tree into a temporary prefix, then builds and runs the consumer program
# against it twice: through find_package(tile_rules) and through pkg-config. Nothing leaves this
# machine; the compiler is the one the build used.
#
# Usage: install_and_consume.sh BUILD_DIR CXX_COMPILER [EXTRA_FLAGS]
#   EXTRA_FLAGS: compile and link flags the installed library needs from its users (the
#   sanitizer build passes its -fsanitize flags).
set -euo pipefail

build_dir=$1
cxx=$2
extra_flags=${3:-}
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/quon_consumer.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$build_dir" --prefix "$prefix" >"$work/install.log" || {
  cat "$work/install.log"
  exit 1
}

# What the package promises, and what it must not carry.
for installed in bin/quon bin/quon_hex bin/quon_duel bin/quon_4d bin/quon_4d_scores \
  include/rules/tile_rules.h; do
  [ -e "$prefix/$installed" ] || { echo "not installed: $installed"; exit 1; }
done
if find "$prefix" -name '*test*' | grep -q .; then
  echo "test files were installed:"
  find "$prefix" -name '*test*'
  exit 1
fi

echo "== find_package(tile_rules)"
cmake -S "$here" -B "$work/cmake-build" -G Ninja \
  -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_CXX_FLAGS="$extra_flags" \
  -DCMAKE_EXE_LINKER_FLAGS="$extra_flags" \
  -DCMAKE_PREFIX_PATH="$prefix" >"$work/configure.log" || {
  cat "$work/configure.log"
  exit 1
}
cmake --build "$work/cmake-build"
"$work/cmake-build/consumer"

echo "== pkg-config tile_rules"
export PKG_CONFIG_PATH=
pc_dir=$(dirname "$(find "$prefix" -name tile_rules.pc)")
# shellcheck disable=SC2046,SC2086  # pkg-config's output and the extra flags are word lists
"$cxx" -std=c++11 -Wall -Wextra -Wpedantic -Wshadow -Werror $extra_flags \
  $(PKG_CONFIG_PATH=$pc_dir pkg-config --cflags tile_rules) \
  "$here/consumer.cpp" -o "$work/consumer-pc" \
  $(PKG_CONFIG_PATH=$pc_dir pkg-config --libs tile_rules)
"$work/consumer-pc"
