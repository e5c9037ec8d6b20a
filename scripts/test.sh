#!/usr/bin/env bash
# Builds everything and runs every test. PRESET=ci makes warnings errors.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${PRESET:-default}
bash scripts/setup.sh
cmake --preset "$preset"
cmake --build --preset "$preset"
ctest --preset "$preset"
