// Without a slug no implementation is generated, only the placeholder; the field's own error
// comes first. The placeholder `{ unreachable!(); }` is no item; with the `compile_error!`
// fallback the errors stand in place of the output, so they are reported all the same.
use orvek_macros::*;

pub struct Span;

#[derive(SessionDiagnostic)]
#[note]
pub struct NoSlug {
    #[primary_span]
    count: u32,
}

#[derive(LintDiagnostic)]
pub struct NoLintSlug {
    span: Span,
}
