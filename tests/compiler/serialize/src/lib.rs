//! The six encoding and decoding derives on structs and enums of many shapes: encoding and
//! then decoding gives the value back, variants are numbered by position, and a bad tag panics.

// The derives wrap each implementation in a named hidden constant.
#![allow(non_local_definitions)]

use std::marker::PhantomData;

use orvek_macros::{
    Decodable, Encodable, MetadataDecodable, MetadataEncodable, TyDecodable, TyEncodable,
};
use orvek_middle::ty::{Ty, TyCtxt};
use orvek_serialize::{Decoder, Encoder, MemDecoder, MemEncoder};
use orvek_type_ir::codec::{TyDecoder, TyEncoder};

#[derive(Encodable, Decodable, PartialEq, Debug)]
pub struct Unit;

#[derive(Encodable, Decodable, PartialEq, Debug)]
pub struct NoFields {}

#[derive(Encodable, Decodable, PartialEq, Debug)]
pub struct Named {
    pub a: u32,
    pub b: String,
    pub c: Vec<u8>,
}

#[derive(Encodable, Decodable, PartialEq, Debug)]
pub struct Tuple(pub u8, pub bool, pub char);

#[derive(Encodable, Decodable, PartialEq, Debug)]
pub struct Generic<'a, T, const N: usize>
where
    T: Clone,
{
    pub items: Vec<T>,
    pub first: Option<T>,
    pub fixed: [u16; N],
    pub marker: PhantomData<&'a ()>,
}

#[derive(Encodable, Decodable, PartialEq, Debug)]
pub enum Never {}

#[derive(Encodable, Decodable, PartialEq, Debug)]
pub enum One {
    Only(u32),
}

#[derive(Encodable, Decodable, PartialEq, Debug)]
pub enum Many {
    Unit,
    Tuple(u32, String),
    Named { flag: bool, inner: Box<Many> },
    EmptyTuple(),
    EmptyBraces {},
}

#[derive(Encodable, Decodable, PartialEq, Debug)]
pub enum Discriminants {
    A = 5,
    B = 1,
    C = 9,
}

/// The type context's encoder and decoder, named as the metadata derives expect them.
pub struct EncodeContext<'a, 'tcx> {
    pub opaque: &'a mut MemEncoder,
    pub tcx: TyCtxt<'tcx>,
}

pub struct DecodeContext<'a, 'tcx> {
    pub opaque: MemDecoder<'a>,
    pub tcx: TyCtxt<'tcx>,
}

impl Encoder for EncodeContext<'_, '_> {
    fn emit_raw_bytes(&mut self, bytes: &[u8]) {
        self.opaque.emit_raw_bytes(bytes);
    }
}

impl<'tcx> TyEncoder for EncodeContext<'_, 'tcx> {
    type I = TyCtxt<'tcx>;
}

impl Decoder for DecodeContext<'_, '_> {
    fn read_raw_bytes(&mut self, len: usize) -> &[u8] {
        self.opaque.read_raw_bytes(len)
    }
}

impl<'tcx> TyDecoder for DecodeContext<'_, 'tcx> {
    type I = TyCtxt<'tcx>;
    fn interner(&self) -> TyCtxt<'tcx> {
        self.tcx
    }
}

/// Declares `'tcx`, has reference fields (bound by move, decoded by `RefDecodable`).
#[derive(TyEncodable, TyDecodable, PartialEq, Debug)]
pub enum Kind<'tcx> {
    Empty,
    Pair(&'tcx [u32], Ty<'tcx>),
    Named { name: &'tcx str, ty: Ty<'tcx> },
}

/// Declares no `'tcx`: the derives add it.
#[derive(TyEncodable, TyDecodable, PartialEq, Debug)]
pub struct NoTcx<'a> {
    pub n: u64,
    pub marker: PhantomData<&'a ()>,
}

#[derive(MetadataEncodable, MetadataDecodable, PartialEq, Debug)]
pub struct Metadata<'tcx> {
    pub ty: Ty<'tcx>,
    pub kinds: Vec<Kind<'tcx>>,
}

#[derive(MetadataEncodable, MetadataDecodable, PartialEq, Debug)]
pub enum MetadataEnum {
    First(u32),
    Second,
}

mod fragments;

#[cfg(test)]
mod tests {
    use super::*;
    use orvek_middle::ty::Interners;
    use orvek_serialize::{Decodable, Encodable};
    use std::fmt::Debug;

    fn encode<T: Encodable<MemEncoder>>(value: &T) -> Vec<u8> {
        let mut encoder = MemEncoder::default();
        value.encode(&mut encoder);
        encoder.data
    }

    fn round_trip<T>(value: T)
    where
        T: Encodable<MemEncoder> + for<'a> Decodable<MemDecoder<'a>> + PartialEq + Debug,
    {
        let bytes = encode(&value);
        let mut decoder = MemDecoder::new(&bytes);
        assert_eq!(T::decode(&mut decoder), value);
        assert_eq!(decoder.remaining(), 0, "{value:?} left bytes unread");
    }

    /// `usize` values as the encoder writes them.
    fn tags(values: &[usize]) -> Vec<u8> {
        values
            .iter()
            .flat_map(|v| (*v as u64).to_le_bytes())
            .collect()
    }

    #[test]
    fn values_come_back() {
        round_trip(Unit);
        round_trip(NoFields {});
        round_trip(Named {
            a: 7,
            b: "seven".into(),
            c: vec![1, 2, 3],
        });
        round_trip(Tuple(200, true, 'ß'));
        round_trip(Generic::<'_, String, 3> {
            items: vec!["x".into(), "y".into()],
            first: Some("z".into()),
            fixed: [1, 2, 3],
            marker: PhantomData,
        });
        round_trip(One::Only(42));
        round_trip(Many::Unit);
        round_trip(Many::Tuple(9, "nine".into()));
        round_trip(Many::Named {
            flag: true,
            inner: Box::new(Many::Tuple(1, "a".into())),
        });
        round_trip(Many::EmptyTuple());
        round_trip(Many::EmptyBraces {});
        for value in [Discriminants::A, Discriminants::B, Discriminants::C] {
            round_trip(value);
        }
    }

    #[test]
    fn variants_are_numbered_by_position() {
        assert_eq!(encode(&Many::Unit), tags(&[0]));
        assert_eq!(
            encode(&Many::Named {
                flag: false,
                inner: Box::new(Many::EmptyBraces {})
            }),
            {
                let mut bytes = tags(&[2]);
                bytes.push(0);
                bytes.extend(tags(&[4]));
                bytes
            }
        );
        assert_eq!(encode(&Many::EmptyTuple()), tags(&[3]));
        // Discriminant values play no part.
        assert_eq!(encode(&Discriminants::A), tags(&[0]));
        assert_eq!(encode(&Discriminants::B), tags(&[1]));
        assert_eq!(encode(&Discriminants::C), tags(&[2]));
    }

    #[test]
    fn structs_and_single_variants_write_fields_only() {
        assert_eq!(encode(&Unit), Vec::<u8>::new());
        assert_eq!(encode(&One::Only(7)), 7u32.to_le_bytes());
        assert_eq!(encode(&Tuple(1, false, 'a')), [1, 0, b'a', 0, 0, 0]);
    }

    #[test]
    #[should_panic(expected = "invalid enum variant tag while decoding `Many`, expected 0..5")]
    fn a_bad_tag_panics() {
        let bytes = tags(&[5]);
        Many::decode(&mut MemDecoder::new(&bytes));
    }

    #[test]
    #[should_panic(expected = "invalid enum variant tag while decoding `Never`, expected 0..0")]
    #[allow(unreachable_code)]
    fn an_enum_without_variants_rejects_every_tag() {
        let bytes = tags(&[0]);
        Never::decode(&mut MemDecoder::new(&bytes));
    }

    fn encode_in<'tcx, T: for<'a> Encodable<EncodeContext<'a, 'tcx>>>(
        value: &T,
        tcx: TyCtxt<'tcx>,
    ) -> Vec<u8> {
        let mut opaque = MemEncoder::default();
        value.encode(&mut EncodeContext {
            opaque: &mut opaque,
            tcx,
        });
        opaque.data
    }

    fn decode_in<'tcx, T: for<'a> Decodable<DecodeContext<'a, 'tcx>>>(
        bytes: &[u8],
        tcx: TyCtxt<'tcx>,
    ) -> T {
        let mut decoder = DecodeContext {
            opaque: MemDecoder::new(bytes),
            tcx,
        };
        let value = T::decode(&mut decoder);
        assert_eq!(decoder.opaque.remaining(), 0);
        value
    }

    #[test]
    fn type_contexts_carry_types_and_references() {
        let (source, target) = (
            Interners::new(&["u32", "bool"]),
            Interners::new(&["bool", "u32"]),
        );
        let (source, target) = (TyCtxt::new(&source), TyCtxt::new(&target));
        let kinds = vec![
            Kind::Empty,
            Kind::Pair(&[1, 2, 3], source.mk_ty("u32")),
            Kind::Named {
                name: "flag",
                ty: source.mk_ty("bool"),
            },
        ];
        for kind in &kinds {
            let decoded: Kind<'_> = decode_in(&encode_in(kind, source), target);
            // Types compare by name; the decoded ones belong to the decoding context.
            assert_eq!(format!("{decoded:?}"), format!("{kind:?}"));
            if let Kind::Pair(_, ty) | Kind::Named { ty, .. } = decoded {
                assert!(ty.is_in(target) && !ty.is_in(source));
            }
        }
        let no_tcx = NoTcx {
            n: 1 << 40,
            marker: PhantomData,
        };
        assert_eq!(
            decode_in::<NoTcx<'_>>(&encode_in(&no_tcx, source), target),
            no_tcx
        );

        let metadata = Metadata {
            ty: source.mk_ty("bool"),
            kinds,
        };
        let decoded: Metadata<'_> = decode_in(&encode_in(&metadata, source), target);
        assert_eq!(format!("{decoded:?}"), format!("{metadata:?}"));
        for value in [MetadataEnum::First(3), MetadataEnum::Second] {
            assert_eq!(
                decode_in::<MetadataEnum>(&encode_in(&value, source), target),
                value
            );
        }
    }

    #[test]
    fn items_made_from_fragments_encode_as_written_out() {
        use crate::fragments::*;
        assert_eq!(
            encode(&MadeDiscriminants::A),
            encode(&WrittenDiscriminants::A)
        );
        let bytes = encode(&WrittenDiscriminants::B);
        assert_eq!(
            MadeDiscriminants::decode(&mut MemDecoder::new(&bytes)),
            MadeDiscriminants::B
        );

        let made = MadeNamed {
            a: vec![1, 2],
            b: "two".into(),
        };
        let bytes = encode(&WrittenNamed {
            a: vec![1, 2],
            b: "two".into(),
        });
        assert_eq!(encode(&made), bytes);
        assert_eq!(MadeNamed::decode(&mut MemDecoder::new(&bytes)), made);

        let interners = Interners::new(&["u32"]);
        let tcx = TyCtxt::new(&interners);
        let made = MadeKind::Pair(&[4, 5], tcx.mk_ty("u32"));
        let bytes = encode_in(&WrittenKind::Pair(&[4, 5], tcx.mk_ty("u32")), tcx);
        assert_eq!(encode_in(&made, tcx), bytes);
        let decoded: MadeKind<'_> = decode_in(&bytes, tcx);
        assert_eq!(format!("{decoded:?}"), format!("{made:?}"));
    }
}
