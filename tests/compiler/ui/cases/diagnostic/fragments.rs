// Fragments that a `macro_rules!` macro hands over arrive in invisible groups: a slug, a code
// and a field type are read as written out, and an error at an unfit fragment stands at the
// tokens that the macro was given.
use orvek_macros::*;

pub struct Span;

macro_rules! labelled {
    ($name:ident, $slug:path, $code:literal, $span:ty, $label:literal) => {
        #[derive(SessionDiagnostic)]
        #[diag($slug, code = $code)]
        pub struct $name {
            #[primary_span]
            span: $span,
            #[label($label)]
            other: $span,
        }
    };
}

labelled!(Made, typeck::made, "E0001", Span, 1);
