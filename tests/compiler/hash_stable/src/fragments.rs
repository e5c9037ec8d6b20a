//! The derives on items that `macro_rules!` macros write from fragments, which reach the derive
//! in invisible groups: each hashes as the same item written out.

use orvek_macros::{HashStable, HashStable_Generic};

/// A struct with a lifetime parameter, a bound, a visibility and field types from fragments.
macro_rules! borrowed_pair {
    ($name:ident, $vis:vis, $l:lifetime, $bound:path, $t:ty, $len:expr) => {
        #[derive(HashStable)]
        $vis struct $name<$l, T: $bound> {
            pub label: &$l str,
            pub values: [$t; $len],
            pub value: T,
        }
    };
}

borrowed_pair!(MadePair, pub, 'a, Copy, u8, 2);

#[derive(HashStable)]
pub struct WrittenPair<'a, T: Copy> {
    pub label: &'a str,
    pub values: [u8; 2],
    pub value: T,
}

macro_rules! generic_enum {
    ($name:ident, $t:ty, $l:lifetime) => {
        #[derive(HashStable_Generic)]
        pub enum $name<$l, T> {
            Empty,
            Full(&$l T, $t),
        }
    };
}

generic_enum!(MadeChoice, Option<u8>, 'b);

#[derive(HashStable_Generic)]
pub enum WrittenChoice<'b, T> {
    Empty,
    Full(&'b T, Option<u8>),
}
