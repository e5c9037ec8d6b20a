pub(self) struct S(pub(super) u8, pub(crate) (A,), pub(in a::b) [T]);
