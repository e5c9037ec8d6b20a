//! A piece of a compiler crate that uses the orvek macros; `orvek-expand` expands it.

use orvek_macros::{
    Decodable, Encodable, HashStable, Lift, SessionDiagnostic, SessionSubdiagnostic, TypeFoldable,
    TypeVisitable,
};

newtype_index! {
    /// Identifies a local variable within a function body.
    pub struct LocalId {
        derive [HashStable_Generic]
        DEBUG_FORMAT = "_{}"
        const RETURN_PLACE = 0,
    }
}

symbols! {
    Keywords {
        Empty: "",
        As: "as",
        Fn: "fn",
    }
    Symbols {
        Clone,
        Copy,
        integer: "i32",
    }
}

/// Where a value lives.
#[derive(Clone, Debug, Encodable, Decodable, HashStable)]
pub struct Place<'tcx> {
    pub local: LocalId,
    pub projection: &'tcx List<PlaceElem<'tcx>>,
    #[stable_hasher(ignore)]
    pub cached_hash: Option<u64>,
}

mod ty {
    /// A type, in the compiler's own context.
    #[derive(Copy, Clone, PartialEq, TypeFoldable, TypeVisitable, Lift)]
    pub enum Kind<'tcx> {
        Bool,
        Int(IntTy),
        Ref(Region<'tcx>, Ty<'tcx>, Mutability),
        Tuple(&'tcx List<Ty<'tcx>>),
    }
}

orvek_queries! {
    /// The type of an item.
    query type_of(key: DefId) -> Ty<'tcx> {
        desc { |tcx| "computing the type of `{}`", tcx.def_path_str(key) }
        cache_on_disk_if { key.is_local() }
    }
    /// The crate's name.
    query crate_name(_: CrateNum) -> Symbol {
        eval_always
        desc { "fetching what a crate is named" }
    }
}

fluent_messages! {
    example => "locales/example.ftl",
}

// Reported when a local variable is never read (a doc comment here would be rejected).
#[derive(SessionDiagnostic)]
#[diag(example::unused_variable, code = "E0001")]
pub struct UnusedVariable {
    #[primary_span]
    #[label]
    pub span: Span,
    pub name: Symbol,
    #[subdiagnostic]
    pub hint: UnderscoreHint,
}

// Suggests a leading underscore for a variable that is meant to go unused.
#[derive(SessionSubdiagnostic)]
#[suggestion(example::help, code = "_{name}", applicability = "machine-applicable")]
pub struct UnderscoreHint {
    #[primary_span]
    pub span: Span,
    pub name: Symbol,
}
