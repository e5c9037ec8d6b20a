//! The derives on items that `macro_rules!` macros write from fragments, which reach the derive
//! in invisible groups: each encodes, and decodes, as the same item written out.

use orvek_macros::{Decodable, Encodable, TyDecodable, TyEncodable};
use orvek_middle::ty::Ty;

macro_rules! discriminants {
    ($name:ident, $vis:vis, $a:expr, $b:literal) => {
        #[derive(Encodable, Decodable, PartialEq, Debug)]
        $vis enum $name {
            A = $a,
            B = $b,
        }
    };
}

discriminants!(MadeDiscriminants, pub, 2 + 3, 1);

#[derive(Encodable, Decodable, PartialEq, Debug)]
pub enum WrittenDiscriminants {
    A = 2 + 3,
    B = 1,
}

macro_rules! named {
    ($name:ident, $vis:vis, $t:ty, $p:path) => {
        #[derive(Encodable, Decodable, PartialEq, Debug)]
        $vis struct $name {
            $vis a: $t,
            $vis b: $p,
        }
    };
}

named!(MadeNamed, pub, Vec<u8>, std::string::String);

#[derive(Encodable, Decodable, PartialEq, Debug)]
pub struct WrittenNamed {
    pub a: Vec<u8>,
    pub b: std::string::String,
}

macro_rules! kind {
    ($name:ident, $l:lifetime, $t:ty) => {
        #[derive(TyEncodable, TyDecodable, PartialEq, Debug)]
        pub enum $name<$l> {
            Empty,
            Pair(&$l [u32], $t),
        }
    };
}

kind!(MadeKind, 'tcx, Ty<'tcx>);

#[derive(TyEncodable, TyDecodable, PartialEq, Debug)]
pub enum WrittenKind<'tcx> {
    Empty,
    Pair(&'tcx [u32], Ty<'tcx>),
}
