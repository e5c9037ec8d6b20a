// Variant errors of a subdiagnostic: a variant without a kind, a label without a primary span,
// a suggestion without code, an attribute that is no kind, and the enum's own attribute.
use orvek_macros::*;

pub struct Span;

#[derive(SessionSubdiagnostic)]
#[allow(dead_code)]
pub enum Hint {
    Bare { span: Span },
    #[label(typeck::label)]
    Unlabelled { name: String },
    #[suggestion(typeck::fix)]
    NoCode {
        #[primary_span]
        span: Span,
    },
    #[suggestion_part(typeck::fix)]
    NotAKind,
    #[note(typeck::note, code = "x")]
    CodeOnNote,
}
