#[stable_hasher(ignore, project(name))]
enum E<T> {
    A,
    #[note("x")] B(T, u8),
    C { x: Vec<Vec<u8>> } = 3,
    D = 1 << 2,
}
