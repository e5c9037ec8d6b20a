//! The bridge in the IDE: the toolchain's own procedural-macro server
//! (`$(rustc --print sysroot)/libexec/rust-analyzer-proc-macro-srv`) loads it and expands one
//! use of each macro family over its JSON protocol, a `fluent_messages!` with a relative path
//! (the server gives no source file, so the package's `src/lib.rs` stands in), and three
//! malformed inputs, whose errors must come back as `compile_error!` at their spans: the server
//! drops diagnostics emitted through the compiler's unstable interface.

use std::io::{BufRead, BufReader, Write};
use std::path::{Path, PathBuf};
use std::process::{Child, ChildStdin, ChildStdout, Command, ExitCode, Stdio};

use flat_tree::Token;
use json::{quote, Json};
use toolchain::{newest_bridge, rustc};

mod flat_tree;
mod json;
mod toolchain;

struct Server {
    child: Child,
    input: ChildStdin,
    output: BufReader<ChildStdout>,
    bridge: PathBuf,
    /// The package whose `src/lib.rs` the `fluent_messages!` uses stand in.
    package: PathBuf,
}

/// A macro call and what its expansion must hold.
struct Expansion {
    name: &'static str,
    input: &'static str,
    /// Texts that the printed output contains.
    contains: &'static [&'static str],
}

/// A malformed call: its output must be exactly one `compile_error!` with `message`, at the
/// span of the input token that `at` names: its text, and how many tokens of that text come
/// before it.
struct Malformed {
    name: &'static str,
    input: &'static str,
    message: &'static str,
    at: (&'static str, usize),
}

const EXPANSIONS: &[Expansion] = &[
    Expansion {
        name: "HashStable",
        input: "struct P { a: u32 }",
        contains: &["impl < '__ctx >", "for P", "fn hash_stable", "StableHashingContext < '__ctx >"],
    },
    Expansion {
        name: "Encodable",
        input: "enum Shape { Unit, Pair(u32) }",
        contains: &["fn encode ( & self , __encoder : & mut __E , )", "emit_fieldless_enum_variant"],
    },
    Expansion {
        name: "TypeFoldable",
        input: "struct W<'tcx> { t: Ty<'tcx> }",
        contains: &["fn try_fold_with < __F : :: orvek_middle :: ty :: fold :: FallibleTypeFolder < 'tcx >> ( self"],
    },
    Expansion {
        name: "Lift",
        input: "struct L<'tcx> { t: Ty<'tcx> }",
        contains: &["type Lifted = L < '__lifted >", "fn lift_to_tcx"],
    },
    Expansion {
        name: "SessionDiagnostic",
        input: "#[diag(typeck::mismatch)] struct M { #[primary_span] span: Span }",
        contains: &["fn into_diagnostic", "orvek_errors :: fluent :: typeck :: mismatch"],
    },
    Expansion {
        name: "SessionSubdiagnostic",
        input: "#[label(typeck::removed)] struct R { #[primary_span] span: Span }",
        contains: &["impl orvek_errors :: AddSubdiagnostic for R", "fn add_to_diagnostic"],
    },
    Expansion {
        name: "symbols",
        input: "Keywords { As: \"as\", } Symbols { Ord, }",
        contains: &["pub const As : Symbol = Symbol :: new ( 0u32 ) ;", "pub const Ord : Symbol = Symbol :: new ( 1u32 ) ;"],
    },
    Expansion {
        name: "newtype_index",
        input: "pub struct ItemIdx { ORD_IMPL = custom }",
        contains: &["pub struct ItemIdx", "const fn from_u32 ( value : u32 ) -> Self"],
    },
    Expansion {
        name: "orvek_queries",
        input: "query type_of(key: u32) -> u32 { desc { \"the type\" } }",
        contains: &["macro_rules ! orvek_query_append", "macro_rules ! orvek_query_description"],
    },
    Expansion {
        name: "fluent_messages",
        input: "typeck => \"../messages/typeck.ftl\"",
        contains: &[
            "DEFAULT_LOCALE_RESOURCES : & 'static [ & 'static str ] = & [ include_str ! ( \"../messages/typeck.ftl\" ) , ]",
            "pub mod typeck { pub const field_missing : crate :: DiagnosticMessage",
        ],
    },
];

const MALFORMED: &[Malformed] = &[
    Malformed {
        name: "SessionDiagnostic",
        input: "#[diag(typeck::mismatch)] struct M { #[primary_span] span: Span, #[lable] other: Span }",
        message: "`#[lable]` is not a valid attribute\\nhelp: only `skip_arg`, `primary_span`, `label`, `note`, `help` and `subdiagnostic` are valid field attributes",
        at: ("#", 2),
    },
    Malformed {
        name: "fluent_messages",
        input: "broken => \"../../../cases/fluent/broken.ftl\"",
        message: "could not parse Fluent resource\\nhelp: see additional errors emitted",
        at: ("../../../cases/fluent/broken.ftl", 0),
    },
    Malformed {
        name: "fluent_messages",
        input: "missing => \"../messages/missing.ftl\"",
        message: "could not open Fluent resource\\nnote: No such file or directory (os error 2); the path tried was $PACKAGE/src/../messages/missing.ftl",
        at: ("../messages/missing.ftl", 0),
    },
];

fn main() -> ExitCode {
    let sysroot = Command::new(rustc())
        .args(["--print", "sysroot"])
        .output()
        .expect("rustc runs");
    let sysroot = String::from_utf8(sysroot.stdout).expect("a UTF-8 sysroot");
    let program = Path::new(sysroot.trim()).join("libexec/rust-analyzer-proc-macro-srv");
    if !program.is_file() {
        println!(
            "ide server: skipped, the toolchain has no {}",
            program.display()
        );
        return ExitCode::SUCCESS;
    }
    let deps_dir = std::env::current_exe().expect("the runner's path");
    let mut server = Server::start(&program, newest_bridge(deps_dir.parent().unwrap()));

    let mut failures = Vec::new();
    let version = server.request("{\"ApiVersionCheck\":{}}");
    if version.get("ApiVersionCheck").is_none() {
        failures.push(format!("no version answer: {version:?}"));
    }
    for expansion in EXPANSIONS {
        let output = flat_tree::print(&server.expand(expansion.name, expansion.input));
        // Spacing and jointness are the server's own where it lexes text: compare tokens only.
        let squeezed: String = output.split_whitespace().collect();
        for text in expansion.contains {
            let wanted: String = text.split_whitespace().collect();
            if !squeezed.contains(&wanted) || output.contains("compile_error") {
                failures.push(format!(
                    "{} {:?}: the output lacks {text:?}, or has an error:\n{output}",
                    expansion.name, expansion.input
                ));
            }
        }
    }
    let package = server.package.to_string_lossy().into_owned();
    for malformed in MALFORMED {
        let output = server.expand(malformed.name, malformed.input);
        let message = malformed.message.replace("$PACKAGE", &package);
        let input = flat_tree::lex(malformed.input);
        let span = flat_tree::walk(&input)
            .into_iter()
            .filter(|token| text_of(token) == malformed.at.0)
            .nth(malformed.at.1)
            .map(Token::span);
        let is_error_at_span = match output.as_slice() {
            [Token::Ident { text, span: at }, Token::Punct { char: '!', .. }, Token::Group { tokens, .. }] => {
                text == "compile_error"
                    && Some(*at) == span
                    && matches!(tokens.as_slice(), [Token::Literal { text, .. }] if *text == message)
            }
            _ => false,
        };
        if !is_error_at_span {
            failures.push(format!(
                "{} {:?}: expected only `compile_error! {{ \"{message}\" }}` at span {span:?}, got {output:?}",
                malformed.name, malformed.input
            ));
        }
    }
    server.stop();

    for failure in &failures {
        eprintln!("FAILED: {failure}");
    }
    println!(
        "ide server: {} expansions, {} failed",
        EXPANSIONS.len() + MALFORMED.len(),
        failures.len()
    );
    if failures.is_empty() {
        ExitCode::SUCCESS
    } else {
        ExitCode::FAILURE
    }
}

fn text_of(token: &Token) -> &str {
    match token {
        Token::Ident { text, .. } | Token::Literal { text, .. } => text,
        Token::Punct { char: '#', .. } => "#",
        _ => "",
    }
}

impl Server {
    fn start(program: &Path, bridge: PathBuf) -> Server {
        let mut child = Command::new(program)
            .env("RUST_ANALYZER_INTERNALS_DO_NOT_USE", "this is unstable")
            .stdin(Stdio::piped())
            .stdout(Stdio::piped())
            .spawn()
            .unwrap_or_else(|error| panic!("cannot start {}: {error}", program.display()));
        let input = child.stdin.take().unwrap();
        let output = BufReader::new(child.stdout.take().unwrap());
        let package = Path::new(env!("CARGO_MANIFEST_DIR"))
            .join("../fluent")
            .canonicalize()
            .expect("the fluent test package");
        Server {
            child,
            input,
            output,
            bridge,
            package,
        }
    }

    /// Sends one request line and reads the one line of its answer.
    fn request(&mut self, request: &str) -> Json {
        writeln!(self.input, "{request}").expect("the server reads");
        let mut line = String::new();
        self.output
            .read_line(&mut line)
            .expect("the server answers");
        json::parse(&line).unwrap_or_else(|error| panic!("{error}: {line}"))
    }

    /// The tokens that `name` expands `input` to, in the server's working directory `/`, with
    /// CARGO_MANIFEST_DIR naming the package as cargo would.
    fn expand(&mut self, name: &str, input: &str) -> Vec<Token> {
        let bridge = quote(&self.bridge.to_string_lossy());
        let package = quote(&self.package.to_string_lossy());
        let request = format!(
            "{{\"ExpandMacro\":{{\"lib\":{bridge},\"env\":[[\"CARGO_MANIFEST_DIR\",{package}]],\
             \"current_dir\":\"/\",\"macro_body\":{},\"macro_name\":{},\"attributes\":null,\
             \"has_global_spans\":{{\"def_site\":0,\"call_site\":1,\"mixed_site\":0}}}}}}",
            flat_tree::encode(flat_tree::lex(input)),
            quote(name)
        );
        let answer = self.request(&request);
        match answer
            .get("ExpandMacro")
            .and_then(|result| result.get("Ok"))
        {
            Some(tree) => flat_tree::decode(tree),
            None => panic!("{name}: {answer:?}"),
        }
    }

    fn stop(mut self) {
        drop(self.input);
        let _ = self.child.wait();
    }
}
