#!/bin/sh
# The whole mailing run's rate (bench/run_throughput.cpp) from this tree and,
# when a revision is given, from that revision too, run in turns on the same
# machine: e.g. `bench/run_throughput.sh b155f80` shows what the results file
# and the rest of the newer run cost against that older one.
#   COUNT (2000) messages a run, ROUNDS (3) turns of RUNS (3) runs each.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BASE=${1:-}
COUNT=${COUNT:-2000}
RUNS=${RUNS:-3}
ROUNDS=${ROUNDS:-3}
BUILD=${BUILD:-$ROOT/build-run-bench}

build() { # source dir, build dir
    cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DLISTOWIEC_UI=OFF -DLISTOWIEC_TESTS=OFF -DLISTOWIEC_BENCH=ON >/dev/null
    cmake --build "$2" --target run_throughput >/dev/null
}
build "$ROOT" "$BUILD"

OLD=
if [ -n "$BASE" ]; then
    OLDSRC=$(mktemp -d)
    trap 'git -C "$ROOT" worktree remove --force "$OLDSRC" >/dev/null 2>&1 || rm -rf "$OLDSRC"' EXIT INT TERM
    git -C "$ROOT" worktree add --detach "$OLDSRC" "$BASE" >/dev/null 2>&1
    # The same benchmark source, built against the older code.
    cp "$ROOT/bench/run_throughput.cpp" "$ROOT/bench/Pomiary.h" "$OLDSRC/bench/"
    cp "$ROOT/tests/support/SzybkiSerwer.h" "$ROOT/tests/support/SzybkiSerwer.cpp" "$OLDSRC/tests/support/"
    grep -q run_throughput "$OLDSRC/bench/CMakeLists.txt" || cat >>"$OLDSRC/bench/CMakeLists.txt" <<'CMAKE'
add_executable(run_throughput run_throughput.cpp ${CMAKE_SOURCE_DIR}/tests/support/SzybkiSerwer.cpp)
target_link_libraries(run_throughput PRIVATE listowiec_core)
target_include_directories(run_throughput PRIVATE ${CMAKE_SOURCE_DIR}/tests)
CMAKE
    build "$OLDSRC" "$OLDSRC/build"
    OLD="$OLDSRC/build/bench/run_throughput"
fi

r=1
while [ $r -le "$ROUNDS" ]; do
    printf 'this tree:   '; "$BUILD/bench/run_throughput" --count "$COUNT" --runs "$RUNS" | tail -1
    if [ -n "$OLD" ]; then
        printf '%-12s ' "$BASE:"; "$OLD" --count "$COUNT" --runs "$RUNS" | tail -1
    fi
    r=$((r + 1))
done
