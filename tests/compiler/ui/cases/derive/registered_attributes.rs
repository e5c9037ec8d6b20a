// Each derive registers the inert attributes of its table entry, and no others. The items are
// unions, so that no generator runs and only the attributes are judged.
use orvek_macros::*;

#[derive(HashStable, HashStable_Generic)]
pub union Hashing {
    #[stable_hasher(ignore)]
    a: u32,
    #[lift]
    b: u32,
}

#[derive(TypeFoldable, TypeVisitable, Lift)]
pub union Folding {
    #[type_foldable(identity)]
    #[type_visitable(ignore)]
    #[lift]
    a: u32,
    #[stable_hasher]
    b: u32,
}

#[derive(SessionDiagnostic, LintDiagnostic)]
pub union Diagnostic {
    #[diag]
    #[help]
    #[note]
    #[warning]
    #[skip_arg]
    #[primary_span]
    #[label]
    #[subdiagnostic]
    #[suggestion]
    #[suggestion_short]
    #[suggestion_hidden]
    #[suggestion_verbose]
    a: u32,
    #[applicability]
    b: u32,
}

#[derive(SessionSubdiagnostic)]
pub union Subdiagnostic {
    #[label]
    #[help]
    #[note]
    #[warning]
    #[suggestion]
    #[suggestion_short]
    #[suggestion_hidden]
    #[suggestion_verbose]
    #[multipart_suggestion]
    #[multipart_suggestion_short]
    #[multipart_suggestion_hidden]
    #[multipart_suggestion_verbose]
    #[skip_arg]
    #[primary_span]
    #[suggestion_part]
    #[applicability]
    a: u32,
    #[diag]
    #[subdiagnostic]
    b: u32,
}

#[derive(Decodable, Encodable)]
pub union Serializing {
    #[stable_hasher]
    a: u32,
}
