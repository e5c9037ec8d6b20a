//! Diagnostics of the library, handed to the compiler. With the unstable diagnostic interface
//! each one is emitted at once with its level, spans and children. Without it, or in a host
//! that would drop what is emitted so, an error becomes a `compile_error!` invocation at its
//! first span, whose message carries the children's texts; such invocations then stand in
//! place of the macro's output. Any other diagnostic is printed on the standard error stream.

use proc_macro::Span;

use crate::abi::{
    raw_slice, OrvekDiagnosticPart, ORVEK_LEVEL_ERROR, ORVEK_LEVEL_HELP, ORVEK_LEVEL_NOTE,
    ORVEK_LEVEL_WARNING,
};
use crate::spans::SpanTable;

#[derive(Clone, Copy, PartialEq, Eq)]
pub enum Level {
    Error,
    Warning,
    Note,
    Help,
}

/// One diagnostic or one of its children, in the compiler's terms.
pub struct Part {
    pub level: Level,
    pub message: String,
    pub spans: Vec<Span>,
}

/// The diagnostic that `parts` spell (abi.h: part 0 is the diagnostic, the rest its children
/// in pre-order): the diagnostic, then its children. The compiler nests no deeper, so deeper
/// parts become children of the diagnostic too.
///
/// # Safety
/// `parts` points to `count` parts whose pointers are valid as abi.h describes.
pub unsafe fn read_parts(
    parts: *const OrvekDiagnosticPart,
    count: u64,
    spans: &SpanTable,
) -> Result<Vec<Part>, String> {
    if parts.is_null() || count == 0 {
        return Err("a diagnostic without parts".into());
    }
    std::slice::from_raw_parts(parts, count as usize)
        .iter()
        .map(|part| {
            let level = match part.level {
                ORVEK_LEVEL_ERROR => Level::Error,
                ORVEK_LEVEL_WARNING => Level::Warning,
                ORVEK_LEVEL_NOTE => Level::Note,
                ORVEK_LEVEL_HELP => Level::Help,
                other => return Err(format!("unknown diagnostic level {other}")),
            };
            let message = String::from_utf8_lossy(raw_slice(part.message, part.message_len));
            let spans = raw_slice(part.spans, part.span_count)
                .iter()
                .map(|&span| {
                    spans
                        .resolve(span)
                        .ok_or_else(|| format!("unknown span {span:?}"))
                })
                .collect::<Result<_, _>>()?;
            Ok(Part {
                level,
                message: message.into_owned(),
                spans,
            })
        })
        .collect()
}

/// Hands `parts` to the compiler, or adds their `compile_error!` form to `fallback_output`.
pub fn emit(parts: Vec<Part>, fallback_output: &mut Vec<proc_macro::TokenTree>) {
    #[cfg(orvek_unstable_api)]
    if host_shows_emitted_diagnostics() {
        return emit_to_compiler(parts);
    }
    emit_as_compile_error(parts, fallback_output);
}

/// The IDE's macro server implements the interface itself and drops emitted diagnostics; it
/// is the host that gives no source file for the call site.
#[cfg(orvek_unstable_api)]
fn host_shows_emitted_diagnostics() -> bool {
    Span::call_site().local_file().is_some()
}

#[cfg(orvek_unstable_api)]
fn emit_to_compiler(parts: Vec<Part>) {
    use proc_macro::{Diagnostic, Level as CompilerLevel};
    let level = |level: Level| match level {
        Level::Error => CompilerLevel::Error,
        Level::Warning => CompilerLevel::Warning,
        Level::Note => CompilerLevel::Note,
        Level::Help => CompilerLevel::Help,
    };
    let mut parts = parts.into_iter();
    let Some(root) = parts.next() else { return };
    let mut diagnostic = if root.spans.is_empty() {
        Diagnostic::new(level(root.level), root.message)
    } else {
        Diagnostic::spanned(root.spans, level(root.level), root.message)
    };
    for child in parts {
        let spanned = !child.spans.is_empty();
        diagnostic = match (child.level, spanned) {
            (Level::Error, false) => diagnostic.error(child.message),
            (Level::Error, true) => diagnostic.span_error(child.spans, child.message),
            (Level::Warning, false) => diagnostic.warning(child.message),
            (Level::Warning, true) => diagnostic.span_warning(child.spans, child.message),
            (Level::Note, false) => diagnostic.note(child.message),
            (Level::Note, true) => diagnostic.span_note(child.spans, child.message),
            (Level::Help, false) => diagnostic.help(child.message),
            (Level::Help, true) => diagnostic.span_help(child.spans, child.message),
        };
    }
    diagnostic.emit();
}

fn emit_as_compile_error(parts: Vec<Part>, fallback_output: &mut Vec<proc_macro::TokenTree>) {
    use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, TokenTree};
    let mut parts = parts.into_iter();
    let Some(root) = parts.next() else { return };
    let mut text = root.message;
    for child in parts {
        text.push_str(&format!(
            "\n{}: {}{}",
            level_name(child.level),
            child.message,
            location(&child.spans)
        ));
    }
    if root.level != Level::Error {
        eprintln!(
            "{}: {text}{}",
            level_name(root.level),
            location(&root.spans)
        );
        return;
    }
    let span = root.spans.first().copied().unwrap_or_else(Span::call_site);
    let mut bang = Punct::new('!', Spacing::Alone);
    bang.set_span(span);
    let mut message = Literal::string(&text);
    message.set_span(span);
    let mut group = Group::new(Delimiter::Brace, TokenTree::Literal(message).into());
    group.set_span(span);
    fallback_output.extend([
        TokenTree::Ident(Ident::new("compile_error", span)),
        TokenTree::Punct(bang),
        TokenTree::Group(group),
    ]);
}

fn level_name(level: Level) -> &'static str {
    match level {
        Level::Error => "error",
        Level::Warning => "warning",
        Level::Note => "note",
        Level::Help => "help",
    }
}

/// ` (at file:line:column)` for the first of `spans`, nothing when there is none.
fn location(spans: &[Span]) -> String {
    match spans.first() {
        Some(span) => format!(" (at {}:{}:{})", span.file(), span.line(), span.column()),
        None => String::new(),
    }
}
