//! The index trait that `newtype_index` types implement, and a vector indexed by them.

pub mod vec {
    use std::marker::PhantomData;
    use std::ops::Index;

    pub trait Idx: Copy + Eq + std::hash::Hash + 'static {
        fn new(idx: usize) -> Self;
        fn index(self) -> usize;
    }

    pub struct IndexVec<I: Idx, T> {
        raw: Vec<T>,
        marker: PhantomData<fn(&I)>,
    }

    impl<I: Idx, T> IndexVec<I, T> {
        pub fn new() -> Self {
            IndexVec {
                raw: Vec::new(),
                marker: PhantomData,
            }
        }

        /// Appends `value` and gives its index.
        pub fn push(&mut self, value: T) -> I {
            self.raw.push(value);
            I::new(self.raw.len() - 1)
        }

        pub fn iter_enumerated(&self) -> impl Iterator<Item = (I, &T)> {
            self.raw
                .iter()
                .enumerate()
                .map(|(i, value)| (I::new(i), value))
        }
    }

    impl<I: Idx, T> Index<I> for IndexVec<I, T> {
        type Output = T;
        fn index(&self, index: I) -> &T {
            &self.raw[index.index()]
        }
    }
}
