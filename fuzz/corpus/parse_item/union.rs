#[repr(C)] union U<T: Copy> { a: u32, b: T }
