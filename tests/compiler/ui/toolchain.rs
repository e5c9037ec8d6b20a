//! The tools that the runners of this crate drive: the compiler and the bridge that cargo built.

use std::env;
use std::fs;
use std::path::{Path, PathBuf};
use std::time::SystemTime;

/// The compiler that cargo runs: $RUSTC, else the `rustc` beside $CARGO, else the one on PATH.
pub fn rustc() -> PathBuf {
    if let Some(rustc) = env::var_os("RUSTC") {
        return rustc.into();
    }
    let beside_cargo = env::var_os("CARGO").map(|cargo| Path::new(&cargo).with_file_name("rustc"));
    beside_cargo
        .filter(|rustc| rustc.is_file())
        .unwrap_or_else(|| "rustc".into())
}

/// The bridge that cargo built with this runner: the newest `liborvek_macros-*.so` beside it.
pub fn newest_bridge(deps_dir: &Path) -> PathBuf {
    let modified = |path: &Path| {
        fs::metadata(path)
            .and_then(|m| m.modified())
            .unwrap_or(SystemTime::UNIX_EPOCH)
    };
    fs::read_dir(deps_dir)
        .unwrap_or_else(|error| panic!("{}: {error}", deps_dir.display()))
        .map(|entry| entry.unwrap().path())
        .filter(|path| {
            let name = path.file_name().unwrap().to_string_lossy();
            name.starts_with("liborvek_macros-") && name.ends_with(".so")
        })
        .max_by_key(|path| modified(path))
        .unwrap_or_else(|| panic!("no liborvek_macros-*.so in {}", deps_dir.display()))
}
