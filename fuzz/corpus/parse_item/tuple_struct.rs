pub(in crate::a) struct P<T>(pub (A, B), crate::C, T) where T: for<'a> Fn(&'a u8) -> u8 + Send;
