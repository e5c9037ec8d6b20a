//! `HashStable` and `HashStable_Generic`: variants and field values give different hashes,
//! fields are hashed in declaration order after an enum's discriminant, and ignored fields
//! count for nothing.

// The derives wrap each implementation in a named hidden constant.
#![allow(non_local_definitions)]

use orvek_macros::{HashStable, HashStable_Generic};

/// What `HashStable_Generic` bounds its context with.
pub trait HashStableContext {}

impl HashStableContext for orvek_query_system::ich::StableHashingContext<'_> {}

#[derive(HashStable)]
pub struct Point {
    pub a: u32,
    #[stable_hasher(ignore)]
    pub b: u32,
}

pub struct Item {
    pub name: String,
    pub noise: u32,
}

#[derive(HashStable)]
pub struct Projected {
    #[stable_hasher(project(name))]
    pub item: Item,
    pub count: u32,
}

#[derive(HashStable)]
pub enum Shape<'a> {
    Unit,
    Tuple(u32),
    Named { x: u32, label: &'a str },
    Also(u32),
}

#[derive(HashStable)]
pub enum One {
    Only(u32),
}

#[derive(HashStable_Generic)]
pub struct Generic<T, const N: usize> {
    pub values: [u8; N],
    pub value: T,
    #[stable_hasher(ignore)]
    pub ignored: T,
    #[stable_hasher(ignore, project(x))]
    pub also_ignored: u32,
}

#[derive(HashStable_Generic)]
pub enum GenericEnum<T> {
    Nothing,
    Something(Option<T>),
}

mod fragments;

#[cfg(test)]
mod tests {
    use super::*;
    use orvek_data_structures::stable_hasher::{HashStable, StableHasher};
    use orvek_query_system::ich::StableHashingContext;
    use std::hash::Hasher;

    /// Feeds one value into a hasher.
    type Feed<'a> = &'a dyn Fn(&mut StableHashingContext<'_>, &mut StableHasher);

    /// The stable hash of `values`, fed one after another.
    fn hash_all(values: &[Feed<'_>]) -> u64 {
        let (mut hcx, mut hasher) = (StableHashingContext::default(), StableHasher::new());
        for value in values {
            value(&mut hcx, &mut hasher);
        }
        hasher.finish()
    }

    fn hash<T: for<'a> HashStable<StableHashingContext<'a>>>(value: &T) -> u64 {
        hash_all(&[&|hcx, hasher| value.hash_stable(hcx, hasher)])
    }

    /// A context of the invoking crate's own, for `HashStable_Generic`.
    struct OwnContext;
    impl HashStableContext for OwnContext {}

    fn hash_own<T: HashStable<OwnContext>>(value: &T) -> u64 {
        let mut hasher = StableHasher::new();
        value.hash_stable(&mut OwnContext, &mut hasher);
        hasher.finish()
    }

    #[test]
    fn fields_are_hashed_in_order_after_the_discriminant() {
        let shape = Shape::Named {
            x: 5,
            label: "five",
        };
        let expected = hash_all(&[
            &|hcx, hasher| std::mem::discriminant(&shape).hash_stable(hcx, hasher),
            &|hcx, hasher| 5u32.hash_stable(hcx, hasher),
            &|hcx, hasher| "five".hash_stable(hcx, hasher),
        ]);
        assert_eq!(hash(&shape), expected);
        // A struct hashes no discriminant; a one-variant enum does.
        assert_eq!(
            hash(&Point { a: 3, b: 0 }),
            hash_all(&[&|hcx, hasher| 3u32.hash_stable(hcx, hasher)])
        );
        assert_ne!(hash(&One::Only(3)), hash(&3u32));
    }

    #[test]
    fn variants_and_values_are_told_apart() {
        let hashes = [
            hash(&Shape::Unit),
            hash(&Shape::Tuple(1)),
            hash(&Shape::Tuple(2)),
            hash(&Shape::Also(1)),
            hash(&Shape::Named { x: 1, label: "a" }),
            hash(&Shape::Named { x: 1, label: "b" }),
        ];
        for (i, a) in hashes.iter().enumerate() {
            for b in &hashes[i + 1..] {
                assert_ne!(a, b);
            }
        }
        assert_eq!(hash(&Shape::Tuple(1)), hash(&Shape::Tuple(1)));
    }

    #[test]
    fn ignored_fields_count_for_nothing() {
        assert_eq!(hash(&Point { a: 1, b: 2 }), hash(&Point { a: 1, b: 3 }));
        assert_ne!(hash(&Point { a: 1, b: 2 }), hash(&Point { a: 2, b: 2 }));
        let generic = |value, ignored, also_ignored| Generic::<u32, 2> {
            values: [1, 2],
            value,
            ignored,
            also_ignored,
        };
        assert_eq!(hash_own(&generic(1, 2, 3)), hash_own(&generic(1, 9, 9)));
        assert_ne!(hash_own(&generic(1, 2, 3)), hash_own(&generic(2, 2, 3)));
        assert_eq!(hash_own(&generic(1, 2, 3)), hash(&generic(1, 2, 3)));
    }

    #[test]
    fn a_projected_field_hashes_its_member() {
        let projected = |name: &str, noise| Projected {
            item: Item {
                name: name.into(),
                noise,
            },
            count: 4,
        };
        assert_eq!(hash(&projected("x", 1)), hash(&projected("x", 2)));
        assert_ne!(hash(&projected("x", 1)), hash(&projected("y", 1)));
        assert_eq!(
            hash(&projected("x", 1)),
            hash_all(&[
                &|hcx, hasher| "x".hash_stable(hcx, hasher),
                &|hcx, hasher| 4u32.hash_stable(hcx, hasher)
            ])
        );
    }

    #[test]
    fn generic_contexts_and_parameters() {
        let nothing: GenericEnum<String> = GenericEnum::Nothing;
        assert_ne!(
            hash_own(&nothing),
            hash_own(&GenericEnum::Something(None::<String>))
        );
        assert_ne!(
            hash_own(&GenericEnum::Something(Some(1u32))),
            hash_own(&GenericEnum::Something(Some(2u32)))
        );
    }

    #[test]
    fn items_made_from_fragments_hash_as_written_out() {
        use crate::fragments::{MadeChoice, MadePair, WrittenChoice, WrittenPair};
        let made = MadePair {
            label: "x",
            values: [1, 2],
            value: 7u8,
        };
        let written = WrittenPair {
            label: "x",
            values: [1, 2],
            value: 7u8,
        };
        assert_eq!(hash(&made), hash(&written));
        let made = MadeChoice::Full(&3u32, Some(4));
        let written = WrittenChoice::Full(&3u32, Some(4));
        assert_eq!(hash_own(&made), hash_own(&written));
        assert_eq!(
            hash_own(&MadeChoice::<u32>::Empty),
            hash_own(&WrittenChoice::<u32>::Empty)
        );
        assert_ne!(hash_own(&made), hash_own(&MadeChoice::<u32>::Empty));
    }
}
