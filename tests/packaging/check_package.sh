#!/usr/bin/env bash
# Builds the Debian package of a build folder with CPack into a temporary folder, unpacks it there
# with dpkg-deb -x (never into the system) and checks it as a Debian user meets it: the control
# fields, every file where Debian puts it and nothing else, the programs starting from where they
# were unpacked, and an outside program built against the library through its pkg-config file.
#
# Usage: check_package.sh BUILD_DIR VERSION LIBDIR CXX_COMPILER PROGRAMS PROGRAMS_WITH_HELP
#   LIBDIR:   the library folder under the prefix, lib or lib/<multiarch>
#   PROGRAMS, PROGRAMS_WITH_HELP: space-separated names; the second ones answer --version
set -euo pipefail

build_dir=$1
version=$2
libdir=$3
cxx=$4
read -ra programs <<<"$5"
read -ra programs_with_help <<<"$6"
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/quon_package.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "$*"
  failures=$((failures + 1))
}

cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log"
  exit 1
}
debs=("$work"/*.deb)
[ ${#debs[@]} -eq 1 ] || { echo "expected one .deb, got: ${debs[*]}"; exit 1; }
deb=${debs[0]}
echo "== $(basename "$deb")"

# --- control fields ----------------------------------------------------------------------------
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = quon ] || fail "Package: '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version: '$(field Version)', expected '$version'"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] ||
  fail "Architecture: '$(field Architecture)'"
[ "$(field Section)" = games ] || fail "Section: '$(field Section)'"
[[ "$(field Maintainer)" =~ ^[^\<\>]+\ \<[^\<\>@\ ]+@[^\<\>@\ ]+\>$ ]] ||
  fail "Maintainer is not 'Name <address>': '$(field Maintainer)'"
# The summary on the first line, then an extended description of lines that fit a terminal.
description=$(field Description)
[ "$(wc -l <<<"$description")" -ge 3 ] || fail "Description has no extended description"
long_lines=$(awk 'length > 80' <<<"$description")
[ -z "$long_lines" ] || fail "Description lines longer than 80 columns: $long_lines"
# The dependencies come from dpkg-shlibdeps: the C and C++ runtime libraries, with versions.
for library in libc6 libstdc++6; do
  [[ ", $(field Depends)" == *", $library (>= "* ]] ||
    fail "Depends lacks a versioned $library: '$(field Depends)'"
done

# --- files -------------------------------------------------------------------------------------
# Every entry owned by root, as installed files are.
not_root=$(dpkg-deb -c "$deb" | awk '$2 != "root/root"')
[ -z "$not_root" ] || fail "entries not owned by root: $not_root"

root=$work/root
dpkg-deb -x "$deb" "$root"
expected=(
  usr/include/rules/tile_rules.h
  "usr/$libdir/libtile_rules.a"
  "usr/$libdir/pkgconfig/tile_rules.pc"
  "usr/$libdir/cmake/tile_rules/tile_rules-config.cmake"
  "usr/$libdir/cmake/tile_rules/tile_rules-config-version.cmake"
  "usr/$libdir/cmake/tile_rules/tile_rules-targets.cmake"
  usr/share/man/man3/tile_rules.3.gz
)
for program in "${programs[@]}"; do
  expected+=("usr/bin/$program" "usr/share/man/man6/$program.6.gz")
done
for file in "${expected[@]}"; do
  [ -f "$root/$file" ] || fail "missing: /$file"
done
for program in "${programs[@]}"; do
  [ -x "$root/usr/bin/$program" ] || fail "not executable: /usr/bin/$program"
done
for page in "$root"/usr/share/man/man*/*.gz; do
  gzip -t "$page" || fail "not a gzip file: ${page#"$root"}"
done
# Nothing else: no test program, no build path, no file outside /usr. The targets file of the
# build's configuration (tile_rules-targets-<config>.cmake) is the one name not known here.
unexpected=$(find "$root" -type f -printf '%P\n' | sort |
  { grep -vxF -f <(printf '%s\n' "${expected[@]}") || true; } |
  { grep -vx "usr/$libdir/cmake/tile_rules/tile_rules-targets-[a-z]*\.cmake" || true; })
[ -z "$unexpected" ] || fail "files nobody expects: $unexpected"

# --- the unpacked programs start -----------------------------------------------------------------
cd "$work"  # anything a program writes stays in the temporary folder
for program in "${programs[@]}"; do
  if [[ " ${programs_with_help[*]} " == *" $program "* ]]; then
    answer=$("$root/usr/bin/$program" --version) || fail "$program --version failed"
    [ "$answer" = "$program $version" ] ||
      fail "$program --version says '$answer', expected '$program $version'"
  else
    # These take no options: x is a name or a key, and the end of input ends the game.
    status=0
    output=$(printf x | "$root/usr/bin/$program" 2>&1) || status=$?
    if [ "$status" -ne 0 ] || [[ "$output" != *"( x to exit)"* ]]; then
      fail "$program did not start: exit status $status, output: ${output:0:300}"
    fi
  fi
done

# --- the library, through the unpacked pkg-config file ---------------------------------------
pc_dir=$root/usr/$libdir/pkgconfig
# shellcheck disable=SC2046  # pkg-config's output is a word list
"$cxx" -std=c++20 $(PKG_CONFIG_PATH=$pc_dir pkg-config --cflags tile_rules) \
  "$here/../consumer/consumer.cpp" -o "$work/consumer" \
  $(PKG_CONFIG_PATH=$pc_dir pkg-config --libs tile_rules) || fail "consumer did not build"
[ ! -x "$work/consumer" ] || "$work/consumer" || fail "consumer failed"

if [ "$failures" -gt 0 ]; then
  echo "$failures problems with $(basename "$deb")"
  exit 1
fi
echo "$(basename "$deb"): fields, ${#expected[@]} files, programs and library as expected"
