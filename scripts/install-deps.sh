#!/usr/bin/env bash
# Installs the build and test tools from Debian's packages when any is missing.
set -euo pipefail
needed=()
command -v cmake >/dev/null || needed+=(cmake)
command -v ninja >/dev/null || needed+=(ninja-build)
command -v g++ >/dev/null || needed+=(g++)
[ -f /usr/include/gtest/gtest.h ] || needed+=(libgtest-dev)
[ -f /usr/include/benchmark/benchmark.h ] || needed+=(libbenchmark-dev)
command -v clang++ >/dev/null || needed+=(clang)
compgen -G '/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a' >/dev/null ||
  needed+=(libclang-rt-14-dev)
command -v pkg-config >/dev/null || needed+=(pkg-config)
command -v clang-format-14 >/dev/null || needed+=(clang-format-14)
command -v clang-tidy-14 >/dev/null || needed+=(clang-tidy-14)  # its static analyser
command -v clang-tidy-22 >/dev/null || needed+=(clang-tidy-22)  # its checks
command -v groff >/dev/null || needed+=(groff-base)           # the manual pages' check
command -v dpkg-shlibdeps >/dev/null || needed+=(dpkg-dev)    # the Debian package's dependencies
command -v file >/dev/null || needed+=(file)                  # CPack finds the programs with it
# The page's build and browser tests.
command -v emcc >/dev/null || needed+=(emscripten)
[ -x /usr/bin/chromium ] || needed+=(chromium)
command -v node >/dev/null || needed+=(nodejs)
command -v npm >/dev/null || needed+=(npm)
if [ ${#needed[@]} -gt 0 ]; then
  echo "Installing ${needed[*]} from Debian's packages"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${needed[@]}"
fi
