#!/usr/bin/env bash
# Installs what is needed, builds Listowiec and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=Release -DLISTOWIEC_TESTS=OFF
cmake --build build-run -j"$(nproc)"
if [[ -x build-run/ui/listowiec ]]; then
  exec build-run/ui/listowiec
fi
echo "Built. The desktop program is not part of this build yet."
