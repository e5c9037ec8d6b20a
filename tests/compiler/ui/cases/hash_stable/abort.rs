// A `stable_hasher` attribute that names neither `ignore` nor a usable `project` aborts the
// derive.
use orvek_macros::{HashStable, HashStable_Generic};

#[derive(HashStable)]
pub struct Other {
    #[stable_hasher(other)]
    pub a: u32,
}

#[derive(HashStable_Generic)]
pub struct Bare {
    pub a: u32,
    #[stable_hasher]
    pub b: u32,
}

#[derive(HashStable)]
pub enum ProjectLiteral {
    V(#[stable_hasher(project("name"))] u32),
}
