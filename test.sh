#!/usr/bin/env bash
# Checks that every include runs down the floors, then builds everything
# (benchmarks included, not run) and runs every test, first in the plain build,
# then in the sanitizer build, beside the fuzz targets run over their corpora
# and a short run from a fixed seed each. ZELSAL_SKIP_ASAN=1 skips the
# sanitizer build and ZELSAL_SKIP_FUZZ=1 its fuzz runs, for quick local runs;
# CI always runs them.
#
# The plain build is the Release configuration a packager makes, built
# without the test-only fault hooks (ZELSAL_FAIL_WRITES): its run shows that
# the suite passes in what is shipped, where the hooks are not compiled in
# and the tests that set them are left out, and its install test installs it
# and starts it. Both builds compile the test files in batches
# (ZELSAL_UNITY_TESTS, on by default, so as a package's build does): in the
# sanitizer build that halves the time its test files take. The sanitizer
# build, made by Clang (its sanitized code compiles several times faster
# than GCC's), compiles the hooks in, so those tests run there (and not in
# a local run that skips it). The fuzz targets,
# which need Clang too, are built in the same tree: its library, instrumented
# for the fuzzer as well, is compiled once for the suite and for them. The
# tree names Clang, so a tree an earlier run made with GCC is made again.
# tools/debug-check compiles what GCC warns of at -O0.
#
# While the plain tree's tests run, the sanitizer tree is built beside them
# at the lowest priority, on what they leave idle (waits on locks, on other
# processes, on the window manager). The sanitizer tree's tests leave little
# and are slowed more by a build beside them than the build gains, so the
# Debug check follows them.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps
tools/check-layers
jobs=$(nproc)
clang=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)

# Both trees are linked by LLD (installed above), several times quicker.
build_tree() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DZELSAL_LLD=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

run_tests() {
  local dir=$1; shift
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 300 "$@"
}

build_tree build -DCMAKE_BUILD_TYPE=Release -DZELSAL_TEST_FAULTS=OFF
if [ -n "${CI:-}" ] || [ -z "${ZELSAL_SKIP_ASAN:-}" ]; then
  # The build beside the tests runs in its own process group (job control),
  # so that a run that stops early stops it too; its output is shown when it fails.
  set -m
  log=build/beside-tests.log
  ( renice -n 19 -p "$BASHPID" >/dev/null
    build_tree build-asan "${clang[@]}" -DZELSAL_SANITIZE=ON -DZELSAL_FUZZ=ON -DZELSAL_BENCH=OFF \
      -DZELSAL_TEST_FAULTS=ON
  ) >"$log" 2>&1 &
  beside=$!
  trap 'kill -- "-$beside" 2>/dev/null || true' EXIT
  run_tests build
  wait "$beside" || { cat "$log" >&2; echo "test.sh: the sanitizer tree's build failed (above)" >&2; exit 1; }
  trap - EXIT
  if [ -n "${CI:-}" ] || [ -z "${ZELSAL_SKIP_FUZZ:-}" ]; then
    run_tests build-asan
  else
    run_tests build-asan -E '^fuzz\.'
  fi
else
  run_tests build
fi
tools/debug-check build-debug
