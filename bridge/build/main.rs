//! Build script of the bridge: finds liborvek_macros.so (prebuilt, or built here with CMake),
//! links it with an rpath, writes the 18 macro entries from the library's own declaration
//! table, and turns on the compiler's unstable proc-macro interfaces when they are available.

#[allow(dead_code)]
#[path = "../src/abi.rs"]
mod abi;
mod entries;
mod library;
mod probe;

use std::path::PathBuf;

fn main() {
    let out_dir = PathBuf::from(std::env::var_os("OUT_DIR").expect("cargo sets OUT_DIR"));
    let library = library::find_or_build(&out_dir);
    println!("cargo::rustc-link-search=native={}", library.dir.display());
    println!("cargo::rustc-link-lib=dylib=orvek_macros");
    println!("cargo::rustc-link-arg=-Wl,-rpath,{}", library.dir.display());
    // Dependents' build scripts see it as DEP_ORVEK_MACROS_LIB_DIR.
    println!("cargo::metadata=lib_dir={}", library.dir.display());

    let declarations = entries::read_declarations(&library.shared_object(), &library.hash);
    let source = entries::entries_source(&library.hash, &declarations);
    std::fs::write(out_dir.join("entries.rs"), source)
        .unwrap_or_else(|error| fail(&format!("cannot write entries.rs: {error}")));

    println!("cargo::rustc-check-cfg=cfg(orvek_unstable_api)");
    let unstable_api = probe::unstable_api_available(&out_dir);
    if unstable_api {
        println!("cargo::rustc-cfg=orvek_unstable_api");
    }
    // DEP_ORVEK_MACROS_UNSTABLE_API: which form the diagnostics take.
    println!("cargo::metadata=unstable_api={}", unstable_api as u8);
}

/// Stops the build with `message`.
fn fail(message: &str) -> ! {
    eprintln!("error: {message}");
    std::process::exit(1)
}
