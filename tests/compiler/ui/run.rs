//! The UI runner: compiles every `cases/**/*.rs` with rustc, the bridge given as
//! `--extern orvek_macros`, and compares its standard error with the `.stderr` file beside the
//! case. A bridge without the compiler's unstable diagnostic interface reports differently; a
//! case whose output then differs keeps that output in `.stable.stderr`.
//!
//! `ORVEK_BLESS=1` writes the expected files from what the compiler printed; arguments that do
//! not start with `-` select the cases whose path contains one of them.

use std::env;
use std::fs;
use std::path::{Path, PathBuf};
use std::process::{Command, ExitCode};
use std::sync::atomic::{AtomicUsize, Ordering};
use std::sync::Mutex;

use toolchain::{newest_bridge, rustc};

mod toolchain;

struct Runner {
    ui_dir: PathBuf,
    rustc: PathBuf,
    bridge: PathBuf,
    out_dir: PathBuf,
    unstable_api: bool,
    bless: bool,
}

fn main() -> ExitCode {
    let deps_dir = env::current_exe()
        .expect("the runner's path")
        .parent()
        .unwrap()
        .to_path_buf();
    let runner = Runner {
        ui_dir: PathBuf::from(env!("CARGO_MANIFEST_DIR")),
        rustc: rustc(),
        bridge: newest_bridge(&deps_dir),
        out_dir: deps_dir.join("ui-out"),
        unstable_api: env!("ORVEK_BRIDGE_UNSTABLE_API") == "1",
        bless: env::var_os("ORVEK_BLESS").is_some_and(|value| value == "1"),
    };
    let filters: Vec<String> = env::args()
        .skip(1)
        .filter(|arg| !arg.starts_with('-'))
        .collect();
    let mut cases = Vec::new();
    collect_cases(&runner.ui_dir.join("cases"), &mut cases);
    cases.retain(|case| {
        let case = case.to_string_lossy();
        filters.is_empty() || filters.iter().any(|filter| case.contains(filter.as_str()))
    });
    cases.sort();

    // Cases run in parallel; each compiles alone.
    let next = AtomicUsize::new(0);
    let failures = Mutex::new(Vec::new());
    let workers = std::thread::available_parallelism()
        .map_or(4, |n| n.get())
        .min(cases.len().max(1));
    std::thread::scope(|scope| {
        for _ in 0..workers {
            scope.spawn(|| {
                while let Some(case) = cases.get(next.fetch_add(1, Ordering::Relaxed)) {
                    if let Err(report) = runner.check(case) {
                        failures.lock().unwrap().push(report);
                    }
                }
            });
        }
    });
    let failures = failures.into_inner().unwrap();
    for report in &failures {
        eprintln!("{report}");
    }
    let mode = if runner.unstable_api {
        "unstable diagnostic interface"
    } else {
        "stable fallback"
    };
    println!(
        "ui ({mode}): {} cases, {} failed",
        cases.len(),
        failures.len()
    );
    if failures.is_empty() {
        ExitCode::SUCCESS
    } else {
        ExitCode::FAILURE
    }
}

impl Runner {
    /// Compiles `case` and compares (or, when blessing, writes) its expected standard error.
    fn check(&self, case: &Path) -> Result<(), String> {
        let relative = case.strip_prefix(&self.ui_dir).unwrap();
        let output = Command::new(&self.rustc)
            .current_dir(&self.ui_dir)
            .args([
                "--edition=2021",
                "--crate-type=lib",
                "--emit=metadata",
                "--color=never",
            ])
            .arg("--crate-name")
            .arg(
                case.file_stem()
                    .unwrap()
                    .to_string_lossy()
                    .replace('-', "_"),
            )
            .arg("--out-dir")
            .arg(self.out_dir.join(relative.with_extension("")))
            .arg("--extern")
            .arg(format!("orvek_macros={}", self.bridge.display()))
            .arg(relative)
            .output()
            .map_err(|error| {
                format!(
                    "{}: cannot run {}: {error}",
                    relative.display(),
                    self.rustc.display()
                )
            })?;
        let actual = normalise(&String::from_utf8_lossy(&output.stderr), &self.ui_dir);

        let expected_file = case.with_extension("stderr");
        let stable_file = case.with_extension("stable.stderr");
        let expected = fs::read_to_string(&expected_file).unwrap_or_default();
        if self.bless {
            let written = if self.unstable_api || !expected_file.exists() {
                fs::write(&expected_file, &actual)
            } else if actual == expected {
                fs::remove_file(&stable_file).or(Ok(()))
            } else {
                fs::write(&stable_file, &actual)
            };
            return written.map_err(|error| format!("{}: {error}", relative.display()));
        }
        let expected = match (self.unstable_api, fs::read_to_string(&stable_file)) {
            (false, Ok(stable)) => stable,
            _ => expected,
        };
        if actual == expected {
            Ok(())
        } else {
            Err(format!(
                "=== {} differs (ORVEK_BLESS=1 rewrites it)\n--- expected\n{expected}--- actual\n{actual}",
                relative.display()
            ))
        }
    }
}

/// The text with the case directory's absolute path made `$DIR`, so that the expected files
/// hold on every machine.
fn normalise(stderr: &str, ui_dir: &Path) -> String {
    stderr
        .replace("\r\n", "\n")
        .replace(&*ui_dir.to_string_lossy(), "$DIR")
}

fn collect_cases(dir: &Path, cases: &mut Vec<PathBuf>) {
    for entry in fs::read_dir(dir).unwrap_or_else(|error| panic!("{}: {error}", dir.display())) {
        let path = entry.unwrap().path();
        if path.is_dir() {
            collect_cases(&path, cases);
        } else if path.extension().is_some_and(|extension| extension == "rs") {
            cases.push(path);
        }
    }
}
