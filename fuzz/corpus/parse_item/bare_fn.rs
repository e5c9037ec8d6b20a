for<'a> unsafe extern "C" fn(a: &'a u8, _: *const i8, ...) -> impl Iterator<Item = u8>
