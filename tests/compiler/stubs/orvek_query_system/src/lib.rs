//! The query system's hashing context, which the `HashStable` derive fixes as its context.

pub mod ich {
    use std::marker::PhantomData;

    #[derive(Default)]
    pub struct StableHashingContext<'a> {
        marker: PhantomData<&'a ()>,
    }
}
