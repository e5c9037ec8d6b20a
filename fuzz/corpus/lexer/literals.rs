fn literals() {
    let _ = (1, 1_000i64, 0xFFu32, 1e5, 2.5E-3f64, 1., 1..2, x.0.1);
    let _ = ('a', '\n', '\u{1F600}', b'x', b'\xFF', '\'');
    let _ = ("s\t\"q\"", r#"raw "q""#, b"bytes", br"raw", c"c\x01", cr#"rc"#);
    let _ = "line \
        continued";
}
