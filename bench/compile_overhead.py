#!/usr/bin/env python3
"""What the macros cost the Rust compiler.

Generates a crate of structs and enums that derive `Encodable`, `Decodable` and `HashStable`
through the bridge, and a second crate holding the same items with the derives' code already
written out (what orvek-expand prints for the first). Both are type-checked with
`rustc --emit=metadata`, alternating, several times; the script prints the median time of each
and their ratio, and fails when the ratio exceeds --max-ratio.

    bench/compile_overhead.py --build-dir build/default [--items 2000] [--runs 7]

The build directory must hold liborvek_macros.so and orvek-expand, built optimised (the
default preset's RelWithDebInfo, or Release). The stub crates and the
bridge are built with cargo (offline, release profile, RUSTC_BOOTSTRAP=1 as for the compiler's
own crates) inside the build directory.
"""

import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
WORKSPACE = ROOT / "tests" / "compiler"
CRATES = ["orvek_macros", "orvek_serialize", "orvek_data_structures", "orvek_query_system"]

# The derives wrap their implementations in named constants.
HEADER = "#![allow(non_local_definitions)]\n"
DERIVE_IMPORT = "use orvek_macros::{Decodable, Encodable, HashStable};\n"


def items(count):
    """`count` items, structs and enums in turn, each deriving the three traits."""
    parts = []
    for i in range(count):
        derive = "#[derive(Encodable, Decodable, HashStable)]\n"
        if i % 2 == 0:
            parts.append(
                f"{derive}pub struct S{i} {{ pub a: u32, pub b: String, pub c: Vec<u8>, pub d: Option<u64> }}\n"
            )
        else:
            parts.append(
                f"{derive}pub enum E{i} {{ A, B(u32, String), C {{ x: u64, y: bool, z: Vec<u32> }} }}\n"
            )
    return "".join(parts)


OPTIMISED_BUILD_TYPES = ("Release", "RelWithDebInfo", "MinSizeRel")


def build_type_of(build_dir):
    """CMAKE_BUILD_TYPE of the build directory, empty when it sets none."""
    cache = (build_dir / "CMakeCache.txt").read_text()
    for line in cache.splitlines():
        if line.startswith("CMAKE_BUILD_TYPE:"):
            return line.split("=", 1)[1]
    return ""


def tool(name):
    found = shutil.which(name) or str(Path.home() / ".cargo" / "bin" / name)
    if not Path(found).exists():
        sys.exit(f"compile_overhead: {name} not found on PATH or in ~/.cargo/bin")
    return found


def build_crates(environment):
    """Builds the bridge and the stubs; gives the `--extern` arguments that name them."""
    externs = {}
    # cargo takes a package that is not a workspace member (the bridge) only on its own.
    for packages in (CRATES[:1], CRATES[1:]):
        command = [tool("cargo"), "build", "--offline", "--release", "--message-format=json"]
        for package in packages:
            command += ["-p", package]
        result = subprocess.run(command, cwd=WORKSPACE, env=environment, stdout=subprocess.PIPE, check=True)
        for line in result.stdout.decode().splitlines():
            message = json.loads(line)
            name = message.get("target", {}).get("name")
            if message.get("reason") == "compiler-artifact" and name in packages:
                wanted = ".so" if name == "orvek_macros" else ".rlib"
                externs[name] = next(f for f in message["filenames"] if f.endswith(wanted))
    deps = Path(externs["orvek_macros"]).parent / "deps"
    arguments = ["-L", f"dependency={deps}"]
    for name, path in sorted(externs.items()):
        arguments += ["--extern", f"{name}={path}"]
    return arguments


def check_crate(rustc, source, out_dir, externs, environment):
    """Seconds that rustc takes to type-check `source`."""
    command = [rustc, "--edition=2021", "--crate-type=lib", "--emit=metadata", "-C", "opt-level=0",
               "--out-dir", str(out_dir), *externs, str(source)]
    start = time.perf_counter()
    result = subprocess.run(command, env=environment, stderr=subprocess.PIPE)
    seconds = time.perf_counter() - start
    if result.returncode != 0:
        sys.exit(f"compile_overhead: rustc failed on {source}:\n{result.stderr.decode()}")
    return seconds


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build-dir", type=Path, required=True, help="CMake build directory")
    parser.add_argument("--items", type=int, default=2000)
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--max-ratio", type=float, default=1.2)
    args = parser.parse_args()

    build_dir = args.build_dir.resolve()
    build_type = build_type_of(build_dir)
    if build_type not in OPTIMISED_BUILD_TYPES:
        print(f"compile_overhead: warning: {build_dir} is a {build_type or 'plain'} build; the "
              "library is measured unoptimised (use a Release or RelWithDebInfo build)", file=sys.stderr)
    library_dir = build_dir / "lib"
    expand = build_dir / "tools" / "orvek-expand" / "orvek-expand"
    work = build_dir / "bench-compile-overhead"
    work.mkdir(parents=True, exist_ok=True)
    environment = dict(os.environ, RUSTC_BOOTSTRAP="1", ORVEK_MACROS_LIB_DIR=str(library_dir),
                       CARGO_TARGET_DIR=str(work / "cargo"))
    externs = build_crates(environment)

    body = items(args.items)
    (work / "items.rs").write_text(body)
    expanded = subprocess.run([str(expand), "--token-text", "--lib", str(library_dir / "liborvek_macros.so"), str(work / "items.rs")],
                              stdout=subprocess.PIPE, check=True).stdout.decode()
    derived = work / "derived.rs"
    written = work / "written_out.rs"
    derived.write_text(HEADER + DERIVE_IMPORT + body)
    written.write_text(HEADER + expanded)

    rustc = tool("rustc")
    timings = {derived: [], written: []}
    for run in range(args.runs + 1):
        for source in (derived, written):
            seconds = check_crate(rustc, source, work, externs, environment)
            if run > 0:  # the first round warms the caches
                timings[source].append(seconds)
    through_bridge = statistics.median(timings[derived])
    written_out = statistics.median(timings[written])
    ratio = through_bridge / written_out
    print(f"{args.items} items, {args.runs} runs each")
    print(f"derived through the bridge: {through_bridge:.3f} s (median)")
    print(f"written out:                {written_out:.3f} s (median)")
    print(f"ratio:                      {ratio:.3f} (at most {args.max_ratio})")
    return 0 if ratio <= args.max_ratio else 1


if __name__ == "__main__":
    sys.exit(main())
