#!/usr/bin/env python3
"""What the macros cost a user's build, as `cargo check` shows it.

Generates crates that hold the same items, structs and enums of several shapes (generics,
lifetimes, references, nested enums, many fields) deriving `Encodable`, `Decodable` and
`HashStable_Generic`:

  derived   the derives come from the bridge (orvek_macros);
  floor     the derives come from a proc-macro crate that only reads its input as the bridge
            does and hands back the finished output with `TokenStream::from_str`: what any
            derive costs at least;
  written   the derives' code is written out (what orvek-expand prints for the items);
  conventional  the derives come from a proc-macro crate written the conventional way, with
            syn, quote and synstructure, generating the same code; only when Debian's packages of
            those crates are installed (/usr/share/cargo/registry), which cargo reads offline.

In each round every crate is type-checked once, `touch src/lib.rs && cargo check` with
RUSTC_BOOTSTRAP=1, in an order that rotates from round to round; each round gives the ratio of
derived and of floor to written, and the script prints the lowest, median and highest ratio.
It measures cargo's default profile, where proc macros are built without optimisation as in
every user's build, and beside it a profile that builds them at opt-level 3. It fails when the
median ratio of the default profile exceeds --max-ratio.

    bench/compile_overhead.py --build-dir build/default [--items 2000] [--rounds 15]

The build directory must hold liborvek_macros.so and orvek-expand, built optimised (the
default preset's RelWithDebInfo, or Release); the bridge takes that library as prebuilt.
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
STUBS = ROOT / "tests" / "compiler" / "stubs"
DERIVES = ["Encodable", "Decodable", "HashStable_Generic"]
OPTIMISED_BUILD_TYPES = ("Release", "RelWithDebInfo", "MinSizeRel")
# cargo profile name -> how this script names it
PROFILES = {"dev": "default (proc macros unoptimised)", "opt-macros": "proc macros at opt-level 3"}

# Shared by every crate: what the generated code needs beside the stubs, and a leaf type that
# items hold by reference.
PRELUDE = """#![allow(non_local_definitions, dead_code)]
pub trait HashStableContext {}
pub struct Leaf(pub u32);
impl<E: ::orvek_serialize::Encoder> ::orvek_serialize::Encodable<E> for Leaf {
    fn encode(&self, e: &mut E) { ::orvek_serialize::Encodable::encode(&self.0, e) }
}
impl<CTX> ::orvek_data_structures::stable_hasher::HashStable<CTX> for Leaf {
    fn hash_stable(&self, hcx: &mut CTX, hasher: &mut ::orvek_data_structures::stable_hasher::StableHasher) {
        ::orvek_data_structures::stable_hasher::HashStable::hash_stable(&self.0, hcx, hasher)
    }
}
"""


def item(i):
    """Item `i`: one of seven shapes in turn, named `I{i}`, with the derives it takes."""
    all_three = DERIVES
    shape = i % 7
    if shape == 0:  # many fields
        fields = ["u32", "String", "Vec<u8>", "Option<u64>", "bool", "u64", "Vec<String>",
                  "Option<Vec<u32>>", "usize", "u8", "String", "Vec<Option<bool>>"]
        body = ", ".join(f"pub f{n}: {t}" for n, t in enumerate(fields))
        return all_three, f"pub struct I{i} {{ {body} }}"
    if shape == 1:  # generics
        return all_three, f"pub struct I{i}<T, U> {{ pub a: T, pub b: Vec<U>, pub c: Option<T>, pub d: u32 }}"
    if shape == 2:  # a tuple struct and a unit-like shape
        return all_three, f"pub struct I{i}(pub u32, pub String, pub Option<u64>);"
    if shape == 3:  # an enum of every variant form
        return all_three, (f"pub enum I{i} {{ A, B(u32, String), C {{ x: u64, y: bool, z: Vec<u32> }}, "
                           f"D(Option<String>) }}")
    if shape == 4:  # a nested enum, generic
        return all_three, (f"pub enum I{i}<T> {{ Leaf(T), Inner(Vec<I{i}<T>>), "
                           f"Pair {{ left: Option<T>, right: Vec<u64> }}, Empty }}")
    if shape == 5:  # lifetimes and references (no Decodable: a reference is no plain decode)
        return ["Encodable", "HashStable_Generic"], (
            f"pub struct I{i}<'a, T> {{ pub leaf: &'a Leaf, pub items: &'a [T], pub name: &'a str, pub n: u32 }}")
    # an enum of struct variants
    return all_three, f"pub enum I{i} {{ One {{ a: u32 }}, Two {{ a: u32, b: Vec<String> }}, Three(bool) }}"


def items_source(count, derives_of=lambda derives: derives):
    lines = []
    for i in range(count):
        derives, text = item(i)
        chosen = derives_of(derives)
        if chosen:
            lines.append(f"#[derive({', '.join(chosen)})]")
        lines.append(text)
    return "\n".join(lines) + "\n"


def build_type_of(build_dir):
    """CMAKE_BUILD_TYPE of the build directory, empty when it sets none."""
    for line in (build_dir / "CMakeCache.txt").read_text().splitlines():
        if line.startswith("CMAKE_BUILD_TYPE:"):
            return line.split("=", 1)[1]
    return ""


def tool(name):
    found = shutil.which(name) or str(Path.home() / ".cargo" / "bin" / name)
    if not Path(found).exists():
        sys.exit(f"compile_overhead: {name} not found on PATH or in ~/.cargo/bin")
    return found


def expand(orvek_expand, library, source_path):
    result = subprocess.run([str(orvek_expand), "--token-text", "--lib", str(library), str(source_path)],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if result.returncode != 0:
        sys.exit(f"compile_overhead: orvek-expand failed on {source_path}:\n{result.stderr.decode()}")
    return result.stdout.decode()


def floor_outputs(orvek_expand, library, work, count):
    """For each derive, the output text of each item (empty where the item does not take it)."""
    outputs = {}
    for derive in DERIVES:
        path = work / f"only_{derive}.rs"
        path.write_text(items_source(count, lambda derives: [derive] if derive in derives else []))
        texts = [""] * count
        current = -1
        # One top-level item a line: each item, then the output of its derive.
        for line in expand(orvek_expand, library, path).splitlines():
            if line.startswith(("pub struct I", "pub enum I")):
                current = int(line.split()[2].lstrip("I").split("<")[0].split("(")[0])
            elif line.strip():
                texts[current] += line + "\n"
        outputs[derive] = texts
    return outputs


def rust_string(text):
    return "r####\"" + text + "\"####"


FLOOR_DERIVE = """//! Derives that read their input as the bridge does and hand back the finished output.
extern crate proc_macro;
use proc_macro::{TokenStream, TokenTree};
use std::str::FromStr;

include!("outputs.rs");

/// Walks every token as the bridge's encoder does: text, spans and nesting.
fn read(stream: TokenStream, spans: &mut Vec<proc_macro::Span>, bytes: &mut Vec<u8>) {
    for tree in stream {
        spans.push(tree.span());
        match tree {
            TokenTree::Group(group) => {
                spans.push(group.span_close());
                read(group.stream(), spans, bytes);
            }
            TokenTree::Ident(ident) => bytes.extend_from_slice(ident.to_string().as_bytes()),
            TokenTree::Punct(punct) => bytes.push(punct.as_char() as u8),
            TokenTree::Literal(literal) => bytes.extend_from_slice(literal.to_string().as_bytes()),
        }
    }
}

fn derive(input: TokenStream, which: usize) -> TokenStream {
    let mut spans = Vec::new();
    let mut bytes = Vec::new();
    read(input.clone(), &mut spans, &mut bytes);
    let mut name = None;
    let mut after_keyword = false;
    for tree in input {
        if let TokenTree::Ident(ident) = tree {
            let text = ident.to_string();
            if after_keyword {
                name = Some(text);
                break;
            }
            after_keyword = text == "struct" || text == "enum";
        }
    }
    let index: usize = name.expect("an item name")[1..].parse().expect("a numbered item");
    TokenStream::from_str(OUTPUTS[index][which]).expect("the output lexes")
}
"""


DEBIAN_REGISTRY = Path("/usr/share/cargo/registry")

CONVENTIONAL_DERIVE = """//! The three derives written with syn, quote and synstructure.
use quote::quote;
use synstructure::{decl_derive, AddBounds, BindStyle, Structure};

decl_derive!([Encodable] => encodable);
decl_derive!([Decodable] => decodable);
decl_derive!([HashStable_Generic] => hash_stable_generic);

fn is_enum(s: &Structure) -> bool {
    matches!(s.ast().data, syn::Data::Enum(_))
}

fn encodable(mut s: Structure) -> proc_macro2::TokenStream {
    s.add_bounds(AddBounds::Generics);
    // A reference is encoded itself, not through a reference to it.
    s.bind_with(|binding| match binding.ast().ty {
        syn::Type::Reference(_) => BindStyle::Move,
        _ => BindStyle::Ref,
    });
    let is_enum = is_enum(&s);
    let mut index = 0usize;
    let body = s.each_variant(|variant| {
        let fields = variant.bindings().iter().map(|binding| {
            quote! { ::orvek_serialize::Encodable::<__E>::encode(#binding, __encoder); }
        });
        let i = index;
        index += 1;
        if !is_enum {
            quote! { #(#fields)* }
        } else if variant.bindings().is_empty() {
            quote! { ::orvek_serialize::Encoder::emit_fieldless_enum_variant::<#i>(__encoder) }
        } else {
            quote! { ::orvek_serialize::Encoder::emit_enum_variant(__encoder, #i, |__encoder| { #(#fields)* }) }
        }
    });
    s.gen_impl(quote! {
        gen impl<__E: ::orvek_serialize::Encoder> ::orvek_serialize::Encodable<__E> for @Self {
            fn encode(&self, __encoder: &mut __E) { match *self { #body } }
        }
    })
}

fn decodable(mut s: Structure) -> proc_macro2::TokenStream {
    s.add_bounds(AddBounds::Generics);
    let decode = quote! { ::orvek_serialize::Decodable::decode(__decoder) };
    let body = if is_enum(&s) {
        let count = s.variants().len();
        let arms = s.variants().iter().enumerate().map(|(i, variant)| {
            let construct = variant.construct(|_, _| decode.clone());
            quote! { #i => { #construct } }
        });
        let message = format!(
            "invalid enum variant tag while decoding `{}`, expected 0..{}",
            s.ast().ident, count
        );
        quote! { match ::orvek_serialize::Decoder::read_usize(__decoder) { #(#arms)* _ => panic!(#message), } }
    } else {
        s.variants()[0].construct(|_, _| decode.clone())
    };
    s.gen_impl(quote! {
        gen impl<__D: ::orvek_serialize::Decoder> ::orvek_serialize::Decodable<__D> for @Self {
            fn decode(__decoder: &mut __D) -> Self { #body }
        }
    })
}

fn hash_stable_generic(mut s: Structure) -> proc_macro2::TokenStream {
    s.add_bounds(AddBounds::Generics);
    s.add_where_predicate(syn::parse_quote! { __CTX: crate::HashStableContext });
    let discriminant = if is_enum(&s) {
        quote! { ::std::mem::discriminant(self).hash_stable(__hcx, __hasher); }
    } else {
        quote! {}
    };
    let body = s.each(|binding| quote! { #binding.hash_stable(__hcx, __hasher); });
    s.gen_impl(quote! {
        gen impl<__CTX> ::orvek_data_structures::stable_hasher::HashStable<__CTX> for @Self {
            #[inline]
            fn hash_stable(&self, __hcx: &mut __CTX,
                           __hasher: &mut ::orvek_data_structures::stable_hasher::StableHasher) {
                #discriminant
                match *self { #body }
            }
        }
    })
}
"""


def conventional_available():
    return any(DEBIAN_REGISTRY.glob("synstructure-*"))


def write_crates(work, count, written_text, outputs):
    """The cargo workspace of the crates."""
    stub = lambda name: f'{name} = {{ path = "{STUBS / name}" }}\n'
    dependencies = "[dependencies]\n" + stub("orvek_serialize") + stub("orvek_data_structures")
    crates = {
        "derived": dependencies + f'orvek_macros = {{ path = "{ROOT / "bridge"}" }}\n',
        "floor": dependencies + 'floor_derive = { path = "../floor_derive" }\n',
        "written": dependencies,
    }
    derives = ", ".join(DERIVES)
    imports = {"derived": f"use orvek_macros::{{{derives}}};\n",
               "floor": f"use floor_derive::{{{derives}}};\n", "written": ""}
    members = ["derived", "floor", "floor_derive", "written"]
    if conventional_available():
        crates["conventional"] = dependencies + 'conventional_derive = { path = "../conventional_derive" }\n'
        imports["conventional"] = f"use conventional_derive::{{{derives}}};\n"
        members += ["conventional", "conventional_derive"]
        (work / "conventional_derive" / "src").mkdir(parents=True, exist_ok=True)
        (work / "conventional_derive" / "Cargo.toml").write_text(
            '[package]\nname = "conventional_derive"\nversion = "0.0.0"\nedition = "2021"\n\n'
            '[lib]\nproc-macro = true\n\n[dependencies]\nproc-macro2 = "1"\nquote = "1"\n'
            'syn = { version = "1", features = ["full"] }\nsynstructure = "0.12"\n')
        (work / "conventional_derive" / "src" / "lib.rs").write_text(CONVENTIONAL_DERIVE)
        (work / ".cargo").mkdir(exist_ok=True)
        (work / ".cargo" / "config.toml").write_text(
            f'[source.crates-io]\nreplace-with = "debian"\n\n[source.debian]\ndirectory = "{DEBIAN_REGISTRY}"\n')
    body = items_source(count)
    for name, deps in crates.items():
        (work / name / "src").mkdir(parents=True, exist_ok=True)
        (work / name / "Cargo.toml").write_text(
            f'[package]\nname = "{name}"\nversion = "0.0.0"\nedition = "2021"\n\n[lib]\ndoctest = false\n\n{deps}')
        (work / name / "src" / "lib.rs").write_text(
            PRELUDE + imports[name] + (written_text if name == "written" else body))

    (work / "floor_derive" / "src").mkdir(parents=True, exist_ok=True)
    (work / "floor_derive" / "Cargo.toml").write_text(
        '[package]\nname = "floor_derive"\nversion = "0.0.0"\nedition = "2021"\n\n[lib]\nproc-macro = true\n')
    table = ",\n".join("[" + ", ".join(rust_string(outputs[d][i]) for d in DERIVES) + "]" for i in range(count))
    (work / "floor_derive" / "src" / "outputs.rs").write_text(
        f"static OUTPUTS: [[&str; {len(DERIVES)}]; {count}] = [\n{table}\n];\n")
    entries = "".join(
        f"\n#[proc_macro_derive({d})]\npub fn derive_{n}(input: TokenStream) -> TokenStream {{ derive(input, {n}) }}\n"
        for n, d in enumerate(DERIVES))
    (work / "floor_derive" / "src" / "lib.rs").write_text(FLOOR_DERIVE + entries)

    (work / "Cargo.toml").write_text(
        f'[workspace]\nresolver = "2"\nmembers = {json.dumps(members)}\n\n'
        '[profile.opt-macros]\ninherits = "dev"\n\n[profile.opt-macros.build-override]\nopt-level = 3\n')
    return [name for name in crates if name != "written"] + ["written"]


def cargo_check(cargo, work, crate, profile, environment):
    """Seconds of `touch src/lib.rs && cargo check` of `crate`."""
    (work / crate / "src" / "lib.rs").touch()
    command = [cargo, "check", "--offline", "--quiet", "-p", crate, "--profile", profile]
    start = time.perf_counter()
    result = subprocess.run(command, cwd=work, env=environment, stderr=subprocess.PIPE)
    seconds = time.perf_counter() - start
    if result.returncode != 0:
        sys.exit(f"compile_overhead: cargo check of {crate} failed:\n{result.stderr.decode()}")
    return seconds


def spread(values):
    return f"{min(values):.3f} / {statistics.median(values):.3f} / {max(values):.3f}"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build-dir", type=Path, required=True, help="CMake build directory")
    parser.add_argument("--items", type=int, default=2000)
    parser.add_argument("--rounds", type=int, default=15, help="measured rounds per profile")
    parser.add_argument("--max-ratio", type=float, default=1.15)
    parser.add_argument("--profiles", default=",".join(PROFILES), help="cargo profiles to measure")
    args = parser.parse_args()

    build_dir = args.build_dir.resolve()
    build_type = build_type_of(build_dir)
    if build_type not in OPTIMISED_BUILD_TYPES:
        print(f"compile_overhead: warning: {build_dir} is a {build_type or 'plain'} build; the "
              "library is measured unoptimised (use a Release or RelWithDebInfo build)", file=sys.stderr)
    library_dir = build_dir / "lib"
    library = library_dir / "liborvek_macros.so"
    orvek_expand = build_dir / "tools" / "orvek-expand" / "orvek-expand"
    work = build_dir / "bench-compile-overhead"
    work.mkdir(parents=True, exist_ok=True)

    (work / "items.rs").write_text(items_source(args.items))
    written_text = expand(orvek_expand, library, work / "items.rs")
    crates = write_crates(work, args.items, written_text, floor_outputs(orvek_expand, library, work, args.items))

    environment = dict(os.environ, RUSTC_BOOTSTRAP="1", ORVEK_MACROS_LIB_DIR=str(library_dir),
                       CARGO_TARGET_DIR=str(work / "target"))
    cargo = tool("cargo")
    if "conventional" not in crates:
        print("compile_overhead: no conventional derive (Debian's syn, quote and synstructure are "
              "not installed)", file=sys.stderr)
    print(f"{args.items} items, {args.rounds} rounds per profile; ratios to written-out code, "
          "lowest / median / highest")
    failed = False
    for profile in args.profiles.split(","):
        for crate in crates:  # builds the dependencies, and warms the caches
            cargo_check(cargo, work, crate, profile, environment)
        seconds = {crate: [] for crate in crates}
        ratios = {crate: [] for crate in crates if crate != "written"}
        for round_index in range(args.rounds):
            shift = round_index % len(crates)
            taken = {crate: cargo_check(cargo, work, crate, profile, environment)
                     for crate in crates[shift:] + crates[:shift]}
            for crate in crates:
                seconds[crate].append(taken[crate])
            for crate in ratios:
                ratios[crate].append(taken[crate] / taken["written"])
        print(f"\nprofile {profile}: {PROFILES.get(profile, profile)}")
        for crate in crates:
            print(f"  {crate:12} seconds {spread(seconds[crate])}", end="")
            print(f"   ratio {spread(ratios[crate])}" if crate in ratios else "")
        median = statistics.median(ratios["derived"])
        if profile == "dev" and median > args.max_ratio:
            print(f"  median ratio {median:.3f} exceeds {args.max_ratio}")
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
