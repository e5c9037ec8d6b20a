//! Whether the compiler lets this crate use the unstable proc-macro diagnostic and span
//! interfaces (a nightly compiler, or RUSTC_BOOTSTRAP=1): a probe compile of exactly the calls
//! that the bridge makes with them.

use std::env;
use std::path::Path;
use std::process::{Command, Stdio};

const PROBE: &str = r#"
#![feature(proc_macro_diagnostic, proc_macro_span)]
extern crate proc_macro;
use proc_macro::{Diagnostic, Level, Span};
pub fn probe(a: Span, b: Span) {
    let joined: Option<Span> = a.join(b);
    Diagnostic::spanned(vec![a], Level::Error, "e")
        .span_note(vec![b], "n")
        .help("h")
        .emit();
    let _ = (joined, Level::Warning, Level::Note, Level::Help);
}
"#;

pub fn unstable_api_available(out_dir: &Path) -> bool {
    println!("cargo::rerun-if-env-changed=RUSTC_BOOTSTRAP");
    let rustc = env::var_os("RUSTC").unwrap_or_else(|| "rustc".into());
    let source = out_dir.join("unstable_api_probe.rs");
    if std::fs::write(&source, PROBE).is_err() {
        return false;
    }
    Command::new(rustc)
        .args([
            "--edition",
            "2021",
            "--crate-type",
            "lib",
            "--emit=metadata",
            "--out-dir",
        ])
        .arg(out_dir.join("unstable_api_probe"))
        .arg(&source)
        .stdout(Stdio::null())
        .stderr(Stdio::null())
        .status()
        .is_ok_and(|status| status.success())
}
