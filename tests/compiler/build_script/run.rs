//! Builds the README's example crate from scratch, the way a new user would, and checks what the
//! bridge's build script does: the error without cmake, the recovery after a failed configure,
//! no rebuild when nothing changed, and a relative ORVEK_MACROS_LIB_DIR.

use std::env;
use std::fs;
use std::path::{Path, PathBuf};
use std::process::{Command, ExitCode, Output};

struct Scratch {
    root: PathBuf,
    /// Where cargo is started, and where a relative ORVEK_MACROS_LIB_DIR is taken from.
    work_dir: PathBuf,
    crate_dir: PathBuf,
}

fn main() -> ExitCode {
    let root = Path::new(env!("CARGO_MANIFEST_DIR")).join("../../..");
    let root = root.canonicalize().expect("the repository");
    let work_dir = PathBuf::from(env!("CARGO_TARGET_TMPDIR"));
    let scratch = Scratch {
        crate_dir: work_dir.join("readme_crate"),
        root,
        work_dir,
    };
    // Every run starts without a configured library: the first build is a user's first build.
    let _ = fs::remove_dir_all(&scratch.crate_dir);
    scratch.write_readme_crate();

    let mut failures = Vec::new();
    let mut check = |what: &str, ok: bool, output: &Output| {
        if !ok {
            failures.push(format!(
                "{what}\n--- stderr\n{}",
                String::from_utf8_lossy(&output.stderr)
            ));
        }
    };

    let no_cmake = scratch.cargo_build(&[("CMAKE", "/nonexistent/cmake")]);
    let text = stderr(&no_cmake);
    check(
        "without cmake, the error says what to install and names ORVEK_MACROS_LIB_DIR",
        !no_cmake.status.success()
            && text.contains("is not installed")
            && text.contains("apt-get install cmake")
            && text.contains("set ORVEK_MACROS_LIB_DIR"),
        &no_cmake,
    );

    let failed_configure = scratch.cargo_build(&[("CXX", "/nonexistent/c++")]);
    check(
        "a configure without a C++ compiler fails",
        !failed_configure.status.success() && stderr(&failed_configure).contains("failed with"),
        &failed_configure,
    );

    let recovered = scratch.cargo_build(&[]);
    check(
        "the next build configures afresh and succeeds",
        recovered.status.success(),
        &recovered,
    );

    let unchanged = scratch.cargo_build(&[]);
    check(
        "a second build with nothing changed compiles nothing",
        unchanged.status.success() && !stderr(&unchanged).contains("Compiling"),
        &unchanged,
    );

    let relative = scratch.built_library_dir();
    let relative = relative.to_string_lossy();
    let prebuilt = scratch.cargo_build(&[("ORVEK_MACROS_LIB_DIR", &relative)]);
    check(
        "a relative ORVEK_MACROS_LIB_DIR is taken from the directory cargo runs in",
        prebuilt.status.success(),
        &prebuilt,
    );

    let wrong = scratch.cargo_build(&[("ORVEK_MACROS_LIB_DIR", "no/such/dir")]);
    let taken_from = format!("(relative, taken from {})", scratch.work_dir.display());
    check(
        "a relative ORVEK_MACROS_LIB_DIR that names nothing says what it was taken from",
        !wrong.status.success() && stderr(&wrong).contains(&taken_from),
        &wrong,
    );

    for failure in &failures {
        eprintln!("FAILED: {failure}");
    }
    println!("build script: 6 checks, {} failed", failures.len());
    if failures.is_empty() {
        ExitCode::SUCCESS
    } else {
        ExitCode::FAILURE
    }
}

impl Scratch {
    /// The Cargo.toml and src/lib.rs of the README's section on using the macros, their path
    /// dependencies pointed at the bridge and the test stubs.
    fn write_readme_crate(&self) {
        let readme = fs::read_to_string(self.root.join("README.md")).expect("README.md");
        let section = &readme[readme
            .find("## Using the macros in a crate")
            .expect("the README's section on using the macros")..];
        let manifest: String = fenced_block(section, "toml")
            .lines()
            .map(|line| match line.split_once(" = { path = ") {
                Some((name, _)) => format!("{name} = {{ path = {:?} }}\n", self.dependency(name)),
                None => format!("{line}\n"),
            })
            .collect();
        fs::create_dir_all(self.crate_dir.join("src")).expect("the scratch crate");
        // Its own workspace, whatever lies around the scratch directory.
        fs::write(
            self.crate_dir.join("Cargo.toml"),
            manifest + "\n[workspace]\n",
        )
        .expect("Cargo.toml");
        fs::write(
            self.crate_dir.join("src/lib.rs"),
            fenced_block(section, "rust"),
        )
        .expect("src/lib.rs");
    }

    fn dependency(&self, name: &str) -> PathBuf {
        if name == "orvek_macros" {
            self.root.join("bridge")
        } else {
            self.root.join("tests/compiler/stubs").join(name)
        }
    }

    /// `cargo build` of the scratch crate, started in `work_dir` as from a shell there, with
    /// the bridge left to build its own library unless `vars` say otherwise.
    fn cargo_build(&self, vars: &[(&str, &str)]) -> Output {
        let cargo = env::var_os("CARGO").unwrap_or_else(|| "cargo".into());
        let mut command = Command::new(cargo);
        command
            .args(["build", "--offline", "--manifest-path"])
            .arg(self.crate_dir.join("Cargo.toml"))
            .current_dir(&self.work_dir)
            .env("PWD", &self.work_dir)
            .env("CARGO_TARGET_DIR", self.crate_dir.join("target"))
            .env_remove("ORVEK_MACROS_LIB_DIR")
            .env_remove("CMAKE")
            .env_remove("CXX");
        for (name, value) in vars {
            command.env(name, value);
        }
        command.output().expect("cargo runs")
    }

    /// The library that the build script made, relative to `work_dir`.
    fn built_library_dir(&self) -> PathBuf {
        let build = self.crate_dir.join("target/debug/build");
        fs::read_dir(&build)
            .into_iter()
            .flatten()
            .map(|entry| {
                entry
                    .expect("a build directory")
                    .path()
                    .join("out/cmake/lib")
            })
            .find(|lib| lib.join("liborvek_macros.so").is_file())
            .map(|lib| lib.strip_prefix(&self.work_dir).unwrap().to_path_buf())
            .unwrap_or_else(|| PathBuf::from("no/library/was/built"))
    }
}

/// The text of the first fenced block of `language` in `text`.
fn fenced_block<'a>(text: &'a str, language: &str) -> &'a str {
    let fence = format!("```{language}\n");
    let start = text.find(&fence).expect("a fenced block") + fence.len();
    let length = text[start..].find("```").expect("the end of the block");
    &text[start..start + length]
}

fn stderr(output: &Output) -> String {
    String::from_utf8_lossy(&output.stderr).into_owned()
}
