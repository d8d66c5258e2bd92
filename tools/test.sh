#!/usr/bin/env bash
# Installs what is needed, builds Listowiec with its tests and runs them all,
# makes its Debian package from that build and tries it (installed, used,
# removed); then builds everything again with AddressSanitizer and
# UndefinedBehaviorSanitizer (clang) and runs the whole suite there too, so
# that the fuzz corpora and every test are replayed under the sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh test
jobs="$(nproc)"
export QT_QPA_PLATFORM=offscreen
build="${LW_BUILD_DIR:-build}"
asan="${LW_ASAN_BUILD_DIR:-build-asan}"

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"$jobs"
ctest --test-dir "$build" --output-on-failure -j"$jobs"
# The Debian package made from that build, installed, used and removed.
bash tests/packaging/package_test.sh "$build"

# Any report of either sanitizer, leaks included, fails the test that caused it.
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# -O1 with line tables only: a quicker build that still gives the reports
# file and line.
CC=clang CXX=clang++ cmake -S . -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=None \
  -DCMAKE_CXX_FLAGS="-O1 -gline-tables-only" -DLISTOWIEC_SANITIZE=ON
cmake --build "$asan" -j"$jobs"
ctest --test-dir "$asan" --output-on-failure -j"$jobs"
