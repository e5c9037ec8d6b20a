//! The trait that `#[derive(SessionDiagnostic)]` implements.

use orvek_errors::{DiagnosticBuilder, EmissionGuarantee, ErrorGuaranteed, Handler};

pub trait SessionDiagnostic<'a, G: EmissionGuarantee = ErrorGuaranteed> {
    /// Builds the diagnostic in `sess` without emitting it.
    #[must_use]
    fn into_diagnostic(self, sess: &'a Handler) -> DiagnosticBuilder<'a, G>;
}
