//! `orvek_queries`: `orvek_query_append` hands the query list to macros of this crate, and
//! `orvek_query_description` gives each query's description and caching functions.

use std::ops::Deref;

#[derive(Clone, Copy, Debug, PartialEq)]
pub struct DefId {
    pub krate: u32,
    pub index: u32,
}

impl DefId {
    pub fn is_local(self) -> bool {
        self.krate == 0
    }
}

#[derive(Clone, Copy)]
pub struct TyCtxt<'tcx> {
    pub crate_names: &'tcx [&'tcx str],
    pub cache_small_keys: bool,
}

impl TyCtxt<'_> {
    pub fn def_path_str(self, id: DefId) -> String {
        format!("{}::item{}", self.crate_names[id.krate as usize], id.index)
    }
}

pub struct QueryCtxt<'tcx>(pub TyCtxt<'tcx>);

impl<'tcx> Deref for QueryCtxt<'tcx> {
    type Target = TyCtxt<'tcx>;
    fn deref(&self) -> &TyCtxt<'tcx> {
        &self.0
    }
}

/// Some of the list comes through a `macro_rules!` macro, which hands each fragment over in an
/// invisible group: the queries behave as when written out.
macro_rules! queries_with {
    ($type_desc:literal, $ignored:pat, $name_key:ty, $name_desc:expr, $second:expr) => {
        orvek_macros::orvek_queries! {
            /// The type of an item.
            query type_of(key: DefId) -> &'tcx str {
                desc { |tcx| $type_desc, tcx.def_path_str(key) }
                cache_on_disk_if { key.is_local() }
            }
            query crate_name($ignored: $name_key) -> String {
                eval_always
                desc { $name_desc }
                fatal_cycle
            }
            query small(k: u32) {
                cache_on_disk_if(tcx) { tcx.cache_small_keys && *k < 10 }
                anon
                desc { "checking whether {} is small, {}", k, $second }
            }
        }
    };
}

queries_with!(
    "computing the type of `{}`",
    _,
    u32,
    "fetching the name of a crate",
    "twice"
);

/// What a query list entry reads like, for a macro of the compiler's own.
macro_rules! query_table {
    ($label:ident $($(#[doc = $doc:literal])* [$($modifiers:tt)*] fn $name:ident($K:ty) -> $V:ty,)*) => {
        pub const LABEL: &str = stringify!($label);
        pub const NAMES: &[&str] = &[$(stringify!($name)),*];
        pub const DOCS: &[&str] = &[$(concat!($($doc),*)),*];
        pub const MODIFIERS: &[&str] = &[$(stringify!($($modifiers)*)),*];
        pub mod keys {
            use super::*;
            $(#[allow(non_camel_case_types)] pub type $name = $K;)*
        }
        pub mod values {
            $(#[allow(non_camel_case_types)] pub type $name<'tcx> = $V;)*
        }
    };
}

orvek_query_append! { query_table! [table] }

pub trait QueryDescription<'tcx> {
    type Key;
    fn describe(tcx: QueryCtxt<'tcx>, key: Self::Key) -> String;
    fn cache_on_disk(tcx: TyCtxt<'tcx>, key: &Self::Key) -> bool;
}

macro_rules! describe_queries {
    ($($(#[$attr:meta])* [$($modifiers:tt)*] fn $name:ident($K:ty) -> $V:ty,)*) => {
        pub mod queries {
            $(#[allow(non_camel_case_types)] pub struct $name;)*
        }
        $(impl<'tcx> QueryDescription<'tcx> for queries::$name {
            type Key = $K;
            orvek_query_description! { $name }
        })*
    };
}

orvek_query_append! { describe_queries! }

#[cfg(test)]
mod tests {
    use super::*;

    const CRATES: &[&str] = &["crate", "core"];

    fn tcx(cache_small_keys: bool) -> TyCtxt<'static> {
        TyCtxt {
            crate_names: CRATES,
            cache_small_keys,
        }
    }

    #[test]
    fn the_list_reaches_a_macro_of_the_crate() {
        assert_eq!(LABEL, "table");
        assert_eq!(NAMES, ["type_of", "crate_name", "small"]);
        assert_eq!(
            DOCS,
            [
                " The type of an item.",
                "[query description - consider adding a doc-comment!] fetching the name of a crate",
                "[query description - consider adding a doc-comment!] checking whether  `k`  is small,  `\"twice\"` ",
            ]
        );
        assert_eq!(
            MODIFIERS,
            ["(cache)", "(fatal_cycle), (eval_always)", "(anon), (cache)"]
        );
        let _: (keys::type_of, keys::crate_name, keys::small) =
            (DefId { krate: 0, index: 0 }, 0u32, 0u32);
        let _: (
            values::type_of<'static>,
            values::crate_name<'static>,
            values::small<'static>,
        ) = ("", String::new(), ());
    }

    #[test]
    fn descriptions_format_their_arguments() {
        let local = DefId { krate: 0, index: 4 };
        assert_eq!(
            queries::type_of::describe(QueryCtxt(tcx(false)), local),
            "computing the type of `crate::item4`"
        );
        assert_eq!(
            queries::crate_name::describe(QueryCtxt(tcx(false)), 1),
            "fetching the name of a crate"
        );
        assert_eq!(
            queries::small::describe(QueryCtxt(tcx(false)), 3),
            "checking whether 3 is small, twice"
        );
    }

    #[test]
    fn caching_follows_cache_on_disk_if() {
        let foreign = DefId { krate: 1, index: 4 };
        assert!(queries::type_of::cache_on_disk(
            tcx(false),
            &DefId { krate: 0, index: 1 }
        ));
        assert!(!queries::type_of::cache_on_disk(tcx(false), &foreign));
        assert!(!queries::crate_name::cache_on_disk(tcx(true), &0));
        assert!(queries::small::cache_on_disk(tcx(true), &9));
        assert!(!queries::small::cache_on_disk(tcx(true), &10));
        assert!(!queries::small::cache_on_disk(tcx(false), &9));
    }
}
