#!/usr/bin/env bash
# BUILD_TESTING=OFF, as DEB_BUILD_OPTIONS=nocheck asks it: the tree
# configures with GoogleTest and Google Benchmark out of reach and has no
# test to build or run.
#
#   without_tests.sh CMAKE SOURCE
set -euo pipefail
cmake=$1
source=$2
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
"$cmake" -S "$source" -B "$tree" -G Ninja -DBUILD_TESTING=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >"$tree/configure.log" 2>&1 || {
  cat "$tree/configure.log"
  exit 1
}
targets=$(ninja -C "$tree" -t targets all)
grep -q '^cli/vkcat:' <<<"$targets" || { echo "without tests: vkcat is not built"; exit 1; }
if grep -E '_tests(:| )|vk_bench' <<<"$targets" | grep -q .; then
  echo "without tests: test targets are still made"
  exit 1
fi
[ ! -s "$tree/CTestTestfile.cmake" ] || ! grep -q add_test "$tree/CTestTestfile.cmake" ||
  { echo "without tests: tests are registered"; exit 1; }
