//! Where liborvek_macros.so comes from: the directory that ORVEK_MACROS_LIB_DIR names (CTest
//! sets it to the CMake build's library directory), else a CMake build of the repository made
//! here, inside OUT_DIR.

use std::env;
use std::io::ErrorKind;
use std::path::{Path, PathBuf};
use std::process::Command;

use crate::fail;

const SHARED_OBJECT: &str = "liborvek_macros.so";
const HASH_FILE: &str = "orvek_macros.hash";
const PREBUILT_VARIABLE: &str = "ORVEK_MACROS_LIB_DIR";

pub struct Library {
    pub dir: PathBuf,
    /// The crate hash of the table's symbol name: 16 lower-case hexadecimal digits.
    pub hash: String,
}

impl Library {
    pub fn shared_object(&self) -> PathBuf {
        self.dir.join(SHARED_OBJECT)
    }
}

pub fn find_or_build(out_dir: &Path) -> Library {
    println!("cargo::rerun-if-env-changed={PREBUILT_VARIABLE}");
    let dir = match env::var_os(PREBUILT_VARIABLE) {
        Some(dir) if !dir.is_empty() => {
            let dir = prebuilt_dir(PathBuf::from(dir));
            // A rebuilt library changes what the macros expand to: everything that uses them
            // rebuilds. A library built here changes only with its sources, watched below.
            for watched in [SHARED_OBJECT, HASH_FILE] {
                println!("cargo::rerun-if-changed={}", dir.join(watched).display());
            }
            dir
        }
        _ => build_with_cmake(out_dir),
    };
    let shared_object = dir.join(SHARED_OBJECT);
    if !shared_object.is_file() {
        fail(&format!("{} does not exist", shared_object.display()));
    }
    let hash_file = dir.join(HASH_FILE);
    let hash = std::fs::read_to_string(&hash_file)
        .unwrap_or_else(|error| fail(&format!("cannot read {}: {error}", hash_file.display())));
    let hash = hash.trim().to_owned();
    let well_formed =
        hash.len() == 16 && hash.bytes().all(|b| matches!(b, b'0'..=b'9' | b'a'..=b'f'));
    if !well_formed {
        fail(&format!(
            "{} does not hold a 16-digit crate hash",
            hash_file.display()
        ));
    }
    Library { dir, hash }
}

/// The prebuilt library's directory, made absolute. Cargo runs build scripts in the package's
/// directory, so a relative path is taken from the directory cargo was started in, which the
/// shell leaves in PWD.
fn prebuilt_dir(dir: PathBuf) -> PathBuf {
    let (resolved, base) = if dir.is_absolute() {
        (dir.clone(), None)
    } else {
        println!("cargo::rerun-if-env-changed=PWD");
        let base = env::var_os("PWD")
            .map(PathBuf::from)
            .filter(|pwd| pwd.is_absolute())
            .or_else(|| env::current_dir().ok())
            .unwrap_or_default();
        (base.join(&dir), Some(base))
    };
    resolved.canonicalize().unwrap_or_else(|error| {
        let taken_from = match base {
            Some(base) => format!(" (relative, taken from {})", base.display()),
            None => String::new(),
        };
        fail(&format!(
            "{PREBUILT_VARIABLE}={}{taken_from}: {} is unusable: {error}",
            dir.display(),
            resolved.display()
        ))
    })
}

/// Configures and builds the `orvek_macros` target of the repository around the bridge; gives
/// the build's library directory. A configure that failed leaves nothing behind, so that the
/// next build configures afresh.
fn build_with_cmake(out_dir: &Path) -> PathBuf {
    let manifest_dir = PathBuf::from(env::var_os("CARGO_MANIFEST_DIR").expect("set by cargo"));
    let root = manifest_dir.join("..");
    for watched in ["CMakeLists.txt", "cmake", "platform", "src"] {
        println!("cargo::rerun-if-changed={}", root.join(watched).display());
    }
    println!("cargo::rerun-if-env-changed=CMAKE");
    let cmake = env::var_os("CMAKE").unwrap_or_else(|| "cmake".into());
    let build_dir = out_dir.join("cmake");
    let configured = build_dir.join("CMakeCache.txt").is_file()
        && ["build.ninja", "Makefile"]
            .iter()
            .any(|generated| build_dir.join(generated).is_file());
    if !configured {
        let _ = std::fs::remove_dir_all(&build_dir);
        let mut configure = Command::new(&cmake);
        configure.arg("-S").arg(&root).arg("-B").arg(&build_dir);
        configure.args([
            "-DCMAKE_BUILD_TYPE=Release",
            "-DORVEK_BENCH=OFF",
            "-DORVEK_TESTS=OFF",
        ]);
        if Command::new("ninja").arg("--version").output().is_ok() {
            configure.args(["-G", "Ninja"]);
        }
        if let Err(message) = run(&mut configure) {
            let _ = std::fs::remove_dir_all(&build_dir);
            fail(&message);
        }
    }
    let mut build = Command::new(&cmake);
    build
        .arg("--build")
        .arg(&build_dir)
        .args(["--target", "orvek_macros"]);
    if let Ok(jobs) = env::var("NUM_JOBS") {
        build.args(["--parallel", &jobs]);
    }
    run(&mut build).unwrap_or_else(|message| fail(&message));
    build_dir.join("lib")
}

/// Runs `command` with its output captured (cargo reads the build script's standard output
/// as instructions), and shows that output only when the command fails.
fn run(command: &mut Command) -> Result<(), String> {
    let output = command.output().map_err(|error| {
        if error.kind() == ErrorKind::NotFound {
            format!(
                "cannot run {:?}: it is not installed. The bridge builds liborvek_macros.so with \
                 CMake (3.25 or newer), Ninja or Make, and a C++20 compiler: install them \
                 (Debian: `apt-get install cmake ninja-build g++`), or set {PREBUILT_VARIABLE} \
                 to a directory holding a prebuilt {SHARED_OBJECT} and {HASH_FILE} (a CMake \
                 build's lib/)",
                command.get_program()
            )
        } else {
            format!("cannot run {command:?}: {error}")
        }
    })?;
    if !output.status.success() {
        eprintln!("{}", String::from_utf8_lossy(&output.stdout));
        eprintln!("{}", String::from_utf8_lossy(&output.stderr));
        return Err(format!("{command:?} failed with {}", output.status));
    }
    Ok(())
}
