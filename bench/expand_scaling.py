#!/usr/bin/env python3
"""orvek-expand on large inputs: its peak memory, and how the function-like macros scale.

Memory: the peak resident size of the orvek-expand process, against the size of its input, on
plain code (functions, no macro) and on derive-heavy code (structs and enums deriving
`Encodable`, `Decodable` and `HashStable`). The target is at most 10 times the input.

Scaling: one call of `symbols!`, `orvek_queries!` and `fluent_messages!` with 1x, 4x and 16x
entries. Each size runs --runs times, the sizes in turn; the script prints each size's median
wall time with its spread (lowest to highest run), user and system time, and the ratio of the
4x and 16x medians to the 1x median, which is 4 and 16 for a macro that is linear. Wall time
also pays for page faults and cache misses, which grow with the memory a call holds; with
--instructions each size also runs once under callgrind (valgrind), whose count of executed
instructions measures the work alone.

    bench/expand_scaling.py --build-dir build/default [--runs 5] [--plain-mb 20] [--instructions]

Both use --token-text: rustfmt would format the output in a process of its own.
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path


def plain_code(megabytes):
    """Functions and impls without macros, about `megabytes` MB."""
    parts, size, i = [], 0, 0
    while size < megabytes * 1_000_000:
        part = (
            f"/// Function {i}.\n"
            f"pub fn function_{i}<'a, T: Clone>(items: &'a [T], limit: usize) -> Option<&'a T> {{\n"
            f"    let mut count = 0usize;\n"
            f"    for item in items.iter() {{\n"
            f"        if count >= limit {{ return Some(item); }}\n"
            f"        count += {i % 7} + 1;\n"
            f"    }}\n"
            f"    items.first()\n"
            f"}}\n"
        )
        parts.append(part)
        size += len(part)
        i += 1
    return "".join(parts)


def derive_code(items):
    """`items` structs and enums of mixed shapes, each deriving three traits."""
    derive = "#[derive(Encodable, Decodable, HashStable)]\n"
    shapes = [
        "pub struct S{i} {{ pub a: u32, pub b: String, pub c: Vec<u8>, pub d: Option<u64> }}\n",
        "pub enum E{i} {{ A, B(u32, String), C {{ x: u64, y: bool, z: Vec<u32> }} }}\n",
        "pub struct G{i}<'a, T> {{ pub items: &'a [T], pub count: usize }}\n",
        "pub struct T{i}(pub u8, pub i64, pub Box<[u16]>);\n",
    ]
    return "".join(derive + shapes[i % len(shapes)].format(i=i) for i in range(items))


def symbols_input(count):
    keywords = "".join(f'        Kw{i:07d}: "kw{i:07d}",\n' for i in range(count // 2))
    symbols = "".join(f'        sym_{i:07d}: "text_{i}",\n' if i % 3 == 0 else f"        sym_{i:07d},\n"
                      for i in range(count - count // 2))
    return {"in.rs": f"symbols! {{\n    Keywords {{\n{keywords}    }}\n    Symbols {{\n{symbols}    }}\n}}\n"}


def queries_input(count):
    queries = []
    for i in range(count):
        doc = f"    /// Computes query {i}.\n" if i % 2 == 0 else ""
        cache = "        cache_on_disk_if { key.is_local() }\n" if i % 3 == 0 else ""
        queries.append(f"{doc}    query query_{i}(key: DefId) -> Ty<'tcx> {{\n"
                       f"        desc {{ |tcx| \"computing `{{}}`\", tcx.def_path_str(key) }}\n{cache}    }}\n")
    return {"in.rs": "orvek_queries! {\n" + "".join(queries) + "}\n"}


def fluent_input(count):
    messages = "".join(f"typeck_message_{i} = message {{$name}} number {i}\n    .label = label {i}\n"
                       for i in range(count))
    return {"typeck.ftl": messages, "in.rs": 'fluent_messages! { typeck => "typeck.ftl", }\n'}


# GNU time reports the peak resident size of the process alone. (A child of this script would
# count the script's own peak: the kernel keeps the larger of the sizes before and after exec.)
TIME = "/usr/bin/time"


def run_once(command):
    """Wall seconds, user seconds, system seconds and peak resident bytes of one run."""
    start = time.perf_counter()
    result = subprocess.run([TIME, "-f", "%U %S %M", *command], stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE)
    wall = time.perf_counter() - start
    lines = result.stderr.decode().splitlines()
    if result.returncode != 0 or not lines:
        sys.exit(f"expand_scaling: {' '.join(command)} failed:\n{result.stderr.decode()}")
    user, system, peak_kb = lines[-1].split()
    return wall, float(user), float(system), int(peak_kb) * 1024


def instructions(command):
    """The instructions that one run executes, counted by callgrind."""
    result = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", *command],
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    for line in result.stderr.decode().splitlines():
        if "Collected :" in line:
            return int(line.split(":")[-1])
    sys.exit(f"expand_scaling: callgrind failed on {' '.join(command)}:\n{result.stderr.decode()}")


def write_files(directory, files):
    for name, text in files.items():
        (directory / name).write_text(text)
    return directory / "in.rs"


def memory(expand, work, runs, plain_mb, derive_items):
    print("peak resident size against input size (target: at most 10x)")
    for name, text in (("plain code", plain_code(plain_mb)), ("derive-heavy code", derive_code(derive_items))):
        source = write_files(work, {"in.rs": text})
        peaks = [run_once([*expand, str(source)])[3] for _ in range(runs)]
        size = len(text.encode())
        peak = statistics.median(peaks)
        print(f"  {name:18} input {size / 1e6:7.1f} MB  peak {peak / 1e6:7.1f} MB "
              f"({min(peaks) / 1e6:.1f}-{max(peaks) / 1e6:.1f})  ratio {peak / size:5.2f}")


def scaling(expand, work, runs, families, count_instructions):
    print("one call at 1x, 4x and 16x: median wall time (lowest-highest), user, system; ratio to 1x")
    for name, make, base in families:
        sources = {}
        for factor in (1, 4, 16):
            directory = work / f"{name}-{factor}"
            directory.mkdir(exist_ok=True)
            sources[factor] = write_files(directory, make(base * factor))
        timings = {factor: [] for factor in sources}
        for _ in range(runs):  # the sizes in turn, so that a slow moment spreads over all of them
            for factor, source in sources.items():
                timings[factor].append(run_once([*expand, str(source)]))
        medians = {factor: statistics.median(t[0] for t in runs_) for factor, runs_ in timings.items()}
        for factor, runs_ in timings.items():
            walls = [t[0] for t in runs_]
            print(f"  {name:16} {factor:2}x ({base * factor:7} entries) {medians[factor]:7.3f} s "
                  f"({min(walls):.3f}-{max(walls):.3f})  user {statistics.median(t[1] for t in runs_):6.3f}"
                  f"  sys {statistics.median(t[2] for t in runs_):6.3f}  ratio {medians[factor] / medians[1]:5.2f}")
        if count_instructions:
            counts = {factor: instructions([*expand, str(source)]) for factor, source in sources.items()}
            print(f"  {name:16} instructions " + "  ".join(
                f"{factor}x {counts[factor] / 1e9:.3f} G (ratio {counts[factor] / counts[1]:5.2f})" for factor in counts))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build-dir", type=Path, required=True, help="CMake build directory")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--plain-mb", type=float, default=20)
    parser.add_argument("--derive-items", type=int, default=20000)
    parser.add_argument("--symbols", type=int, default=20000, help="symbols at 1x")
    parser.add_argument("--queries", type=int, default=2500, help="queries at 1x")
    parser.add_argument("--messages", type=int, default=20000, help="Fluent messages at 1x")
    parser.add_argument("--only", choices=("memory", "scaling"))
    parser.add_argument("--instructions", action="store_true", help="also count instructions with callgrind")
    args = parser.parse_args()

    if not os.access(TIME, os.X_OK):
        sys.exit(f"expand_scaling: {TIME} is missing (Debian package `time`)")
    build_dir = args.build_dir.resolve()
    expand = [str(build_dir / "tools" / "orvek-expand" / "orvek-expand"), "--token-text",
              "--lib", str(build_dir / "lib" / "liborvek_macros.so")]
    with tempfile.TemporaryDirectory(prefix="expand-scaling-") as temporary:
        work = Path(temporary)
        if args.only != "scaling":
            memory(expand, work, args.runs, args.plain_mb, args.derive_items)
        if args.only != "memory":
            scaling(expand, work, args.runs, [("symbols!", symbols_input, args.symbols),
                                              ("orvek_queries!", queries_input, args.queries),
                                              ("fluent_messages!", fluent_input, args.messages)],
                    args.instructions)
    return 0


if __name__ == "__main__":
    sys.exit(main())
