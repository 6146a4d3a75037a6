#!/usr/bin/env bash
# Checks that every include runs down the floors, then builds everything
# (benchmarks included, not run) and runs every test, first in the plain build,
# then in the sanitizer build, then runs the fuzz targets built by Clang over
# their corpora and a short run from a fixed seed each. ZELSAL_SKIP_ASAN=1 and
# ZELSAL_SKIP_FUZZ=1 skip those rounds for quick local runs; CI always runs
# them. The plain build is made without the test-only fault hooks
# (ZELSAL_FAIL_WRITES), as a package is: its run shows that the suite passes
# where they are not compiled in, the tests that set them left out. The
# sanitizer build compiles them in, so those tests run there (and not in a
# local run that skips it). A Release build of what a packager makes (the two
# programs and the library; the tests' own code is built and run in the other
# trees) is built too, so a break that only optimisation shows is caught, and
# installed and started as the install test does, which checks that it
# ignores the hooks' variable; tools/debug-check compiles what -O0 warns of.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps
tools/check-layers
jobs=$(nproc)

build_tree() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

run_suite() {
  build_tree "$@"
  ctest --test-dir "$1" -j "$jobs" --output-on-failure --timeout 300
}

run_suite build -DZELSAL_TEST_FAULTS=OFF
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELSAL_BENCH=OFF -DZELSAL_TEST_FAULTS=OFF >/dev/null
cmake --build build-release -j "$jobs" --target Zelsal Zelsetup
tests/tools/install_test.sh build-release
tools/debug-check build-debug
if [ -n "${CI:-}" ] || [ -z "${ZELSAL_SKIP_ASAN:-}" ]; then
  run_suite build-asan -DZELSAL_SANITIZE=ON -DZELSAL_BENCH=OFF -DZELSAL_TEST_FAULTS=ON
fi
if command -v clang++ >/dev/null && { [ -n "${CI:-}" ] || [ -z "${ZELSAL_SKIP_FUZZ:-}" ]; }; then
  CC=clang CXX=clang++ run_suite build-fuzz -DZELSAL_FUZZ=ON
fi
