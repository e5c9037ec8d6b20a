/// Docs.
#[derive(Clone)]
pub struct S<'a, T: Clone + 'a = u8, const N: usize = 3> where T: ?Sized {
    pub(crate) a: &'a T,
    b: [u8; N],
}
