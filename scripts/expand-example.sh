#!/usr/bin/env bash
# Builds the library and orvek-expand, then expands the bundled example.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >&2
cmake --build --preset default --target orvek-expand orvek_macros >&2
exec build/default/tools/orvek-expand/orvek-expand examples/compiler_crate.rs
