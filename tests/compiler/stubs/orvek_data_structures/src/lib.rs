//! The stable-hashing trait that the stable-hashing derives implement.

pub mod stable_hasher {
    use std::hash::{Hash, Hasher};
    use std::mem::Discriminant;

    /// A 64-bit FNV-1a hash of the bytes fed in: the same value for the same input in every
    /// build and run.
    pub struct StableHasher {
        state: u64,
    }

    impl StableHasher {
        pub fn new() -> Self {
            StableHasher {
                state: 0xcbf2_9ce4_8422_2325,
            }
        }
    }

    impl Hasher for StableHasher {
        fn write(&mut self, bytes: &[u8]) {
            for &byte in bytes {
                self.state = (self.state ^ byte as u64).wrapping_mul(0x0100_0000_01b3);
            }
        }

        fn finish(&self) -> u64 {
            self.state
        }
    }

    pub trait HashStable<CTX> {
        fn hash_stable(&self, hcx: &mut CTX, hasher: &mut StableHasher);
    }

    macro_rules! via_hash {
        ($($t:ty),*) => {$(
            impl<CTX> HashStable<CTX> for $t {
                fn hash_stable(&self, _: &mut CTX, hasher: &mut StableHasher) {
                    Hash::hash(self, hasher);
                }
            }
        )*};
    }

    via_hash!(u8, u32, u64, usize, bool, str, String);

    impl<T, CTX> HashStable<CTX> for Discriminant<T> {
        fn hash_stable(&self, _: &mut CTX, hasher: &mut StableHasher) {
            Hash::hash(self, hasher);
        }
    }

    impl<T: HashStable<CTX> + ?Sized, CTX> HashStable<CTX> for &T {
        fn hash_stable(&self, hcx: &mut CTX, hasher: &mut StableHasher) {
            (**self).hash_stable(hcx, hasher);
        }
    }

    impl<T: HashStable<CTX>, CTX> HashStable<CTX> for [T] {
        fn hash_stable(&self, hcx: &mut CTX, hasher: &mut StableHasher) {
            self.len().hash_stable(hcx, hasher);
            for item in self {
                item.hash_stable(hcx, hasher);
            }
        }
    }

    impl<T: HashStable<CTX>, CTX> HashStable<CTX> for Vec<T> {
        fn hash_stable(&self, hcx: &mut CTX, hasher: &mut StableHasher) {
            self.as_slice().hash_stable(hcx, hasher);
        }
    }

    impl<T: HashStable<CTX>, CTX> HashStable<CTX> for Option<T> {
        fn hash_stable(&self, hcx: &mut CTX, hasher: &mut StableHasher) {
            match self {
                None => 0u8.hash_stable(hcx, hasher),
                Some(value) => {
                    1u8.hash_stable(hcx, hasher);
                    value.hash_stable(hcx, hasher);
                }
            }
        }
    }
}
