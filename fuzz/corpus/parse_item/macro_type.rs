struct S { a: mac!(u8), b: path::mac![x; 3], c: impl Sized + use<'a, T> }
