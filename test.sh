#!/usr/bin/env bash
# Checks that every include runs down the floors, then builds everything
# (benchmarks included, not run) and runs every test, first in the plain build,
# then in the sanitizer build, then runs the fuzz targets over their corpora
# and a short run from a fixed seed each. ZELSAL_SKIP_ASAN=1 and
# ZELSAL_SKIP_FUZZ=1 skip those rounds for quick local runs; CI always runs
# them. The plain build is the Release configuration a packager makes, built
# without the test-only fault hooks (ZELSAL_FAIL_WRITES): its run shows that
# the suite passes in what is shipped, where the hooks are not compiled in
# and the tests that set them are left out, and its install test installs it
# and starts it. The sanitizer build, made by Clang (its sanitized code
# compiles several times faster than GCC's), compiles the hooks in, so those
# tests run there (and not in a local run that skips it); the fuzz targets
# need Clang too; both name it, so a tree an earlier run made with GCC is
# made again. tools/debug-check compiles what GCC warns of at -O0.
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

run_suite build -DCMAKE_BUILD_TYPE=Release -DZELSAL_TEST_FAULTS=OFF
tools/debug-check build-debug
if [ -n "${CI:-}" ] || [ -z "${ZELSAL_SKIP_ASAN:-}" ]; then
  run_suite build-asan -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DZELSAL_SANITIZE=ON -DZELSAL_BENCH=OFF -DZELSAL_TEST_FAULTS=ON
fi
if command -v clang++ >/dev/null && { [ -n "${CI:-}" ] || [ -z "${ZELSAL_SKIP_FUZZ:-}" ]; }; then
  run_suite build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DZELSAL_FUZZ=ON
fi
