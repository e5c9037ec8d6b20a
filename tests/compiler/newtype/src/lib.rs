//! `newtype_index`: the index types convert, add, compare, format, encode and index vectors.
//!
//! With the default ordering the macro implements the standard library's `Step` with its
//! former signature of `steps_between`, which today's compiler rejects, so every type here
//! sets `ORD_IMPL = custom`; the golden cases cover the stepping code.

use orvek_builtin_attrs::{orvek_layout_scalar_valid_range_end, orvek_pass_by_value};

/// Most of `ItemIdx` comes through a `macro_rules!` macro, which hands each fragment over in
/// an invisible group: the type behaves as when written out.
macro_rules! item_index {
    ($vis:vis, $ord:path, $format:literal, $max:expr, $first:expr) => {
        orvek_macros::newtype_index! {
            /// An index of a test item.
            $vis struct ItemIdx {
                derive [PartialOrd, $ord]
                ORD_IMPL = custom
                DEBUG_FORMAT = $format
                MAX = $max,
                const FIRST = $first,
                #[doc = "The second."]
                const SECOND = 1
            }
        }
    };
}

item_index!(pub, Ord, "item{}", 0xFFFF, 0);

orvek_macros::newtype_index! {
    pub struct Plain { ORD_IMPL = custom }
}

orvek_macros::newtype_index! {
    pub(crate) struct Custom {
        ORD_IMPL = custom
        ENCODABLE = custom
        DEBUG_FORMAT = custom
    }
}

impl std::fmt::Debug for Custom {
    fn fmt(&self, f: &mut std::fmt::Formatter<'_>) -> std::fmt::Result {
        write!(f, "custom#{}", self.as_u32())
    }
}

#[cfg(test)]
mod tests {
    use super::*;
    use orvek_index::vec::{Idx, IndexVec};
    use orvek_serialize::{Decodable, Encodable, MemDecoder, MemEncoder};

    #[test]
    fn indices_convert() {
        let idx = ItemIdx::from_u32(3);
        assert_eq!((idx.as_u32(), idx.as_usize(), idx.index()), (3, 3, 3));
        assert_eq!(ItemIdx::from_usize(3), idx);
        assert_eq!((u32::from(idx), usize::from(idx)), (3, 3));
        assert_eq!((ItemIdx::from(3u32), ItemIdx::from(3usize)), (idx, idx));
        assert_eq!((<ItemIdx as Idx>::new(3), Idx::index(idx)), (idx, 3));
        // SAFETY: 3 is within the range.
        assert_eq!(unsafe { ItemIdx::from_u32_unchecked(3) }, idx);
    }

    #[test]
    fn constants_and_limits() {
        assert_eq!(
            (FIRST, SECOND),
            (ItemIdx::from_u32(0), ItemIdx::from_u32(1))
        );
        assert_eq!(
            (ItemIdx::MAX_AS_U32, ItemIdx::MAX),
            (0xFFFF, ItemIdx::from_u32(0xFFFF))
        );
        assert_eq!(Plain::MAX_AS_U32, 0xFFFF_FF00);
        assert_eq!(Custom::MAX.as_u32(), 0xFFFF_FF00);
    }

    #[test]
    #[should_panic(expected = "assertion failed")]
    fn from_u32_rejects_values_past_the_maximum() {
        let _ = ItemIdx::from_u32(0x1_0000);
    }

    #[test]
    #[should_panic(expected = "assertion failed")]
    fn from_usize_rejects_values_past_the_maximum() {
        let _ = ItemIdx::from_usize(0x1_0000);
    }

    #[test]
    fn indices_add_and_compare() {
        assert_eq!(ItemIdx::from_u32(2) + 3, ItemIdx::from_u32(5));
        assert!(FIRST < SECOND);
        assert_eq!(
            ItemIdx::from_u32(9).max(ItemIdx::from_u32(4)),
            ItemIdx::from_u32(9)
        );
        assert_ne!(Plain::from_u32(1), Plain::from_u32(2));
    }

    #[test]
    fn debug_formats() {
        assert_eq!(format!("{:?}", ItemIdx::from_u32(4)), "item4");
        assert_eq!(format!("{:?}", Plain::from_u32(4)), "4");
        assert_eq!(format!("{:?}", Custom::from_u32(4)), "custom#4");
    }

    #[test]
    fn indices_encode_as_u32() {
        let mut encoder = MemEncoder::default();
        ItemIdx::from_u32(0x0102).encode(&mut encoder);
        assert_eq!(encoder.data, [2, 1, 0, 0]);
        assert_eq!(
            ItemIdx::decode(&mut MemDecoder::new(&encoder.data)),
            ItemIdx::from_u32(0x0102)
        );
    }

    #[test]
    fn indices_index_vectors() {
        let mut names: IndexVec<Plain, &str> = IndexVec::new();
        let (a, b) = (names.push("a"), names.push("b"));
        assert_eq!((a, b), (Plain::from_u32(0), Plain::from_u32(1)));
        assert_eq!(names[b], "b");
        let all: Vec<_> = names
            .iter_enumerated()
            .map(|(i, name)| (i.as_u32(), *name))
            .collect();
        assert_eq!(all, [(0, "a"), (1, "b")]);
    }
}
