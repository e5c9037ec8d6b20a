// Misused attributes are reported and the implementation is still generated: a replaced
// attribute name with its help, a second code noting the first, a primary span of another type,
// and a primary span on a lint.
use orvek_macros::*;

pub struct Span;

#[derive(SessionDiagnostic)]
#[diag(typeck::mismatch, code = "E0308", code = "E0309")]
#[error(typeck::old)]
pub struct Mismatch {
    #[primary_span]
    span: (Span, Span),
    #[label]
    #[skip_arg(x)]
    other: Span,
}

#[derive(LintDiagnostic)]
#[diag(lint::unused)]
pub struct Unused {
    #[primary_span]
    span: Span,
    #[suggestion(typeck::fix, code = "x", style = "y")]
    fix: String,
}
