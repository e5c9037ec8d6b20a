//! The kind and suffix of a literal token, read from its text as the compiler wrote it (the
//! stable proc-macro interface gives a literal's text only). The number rules follow the
//! library's own lexer, so both hosts describe a literal alike.

/// Wire kinds of a literal (abi.h).
#[derive(Clone, Copy, Debug, PartialEq, Eq)]
#[repr(u8)]
pub enum LiteralKind {
    Integer = 0,
    Float = 1,
    Char = 2,
    Byte = 3,
    Str = 4,
    RawStr = 5,
    ByteStr = 6,
    RawByteStr = 7,
    CStr = 8,
    RawCStr = 9,
}

/// The literal's kind and the offset at which its suffix begins (`text.len()` when it has
/// none), or `None` for text that is no literal.
pub fn classify(text: &str) -> Option<(LiteralKind, usize)> {
    use LiteralKind::*;
    let bytes = text.as_bytes();
    match bytes {
        [b'"', ..] => quoted(text, Str, b'"'),
        [b'\'', ..] => quoted(text, Char, b'\''),
        [b'b', b'"', ..] => quoted(text, ByteStr, b'"'),
        [b'b', b'\'', ..] => quoted(text, Byte, b'\''),
        [b'c', b'"', ..] => quoted(text, CStr, b'"'),
        [b'r', b'"' | b'#', ..] => raw(text, RawStr, 1),
        [b'b', b'r', ..] => raw(text, RawByteStr, 2),
        [b'c', b'r', ..] => raw(text, RawCStr, 2),
        [b'0'..=b'9', ..] => Some(number(bytes)),
        _ => None,
    }
}

/// A suffix holds no quote, so the last quote closes the literal.
fn quoted(text: &str, kind: LiteralKind, quote: u8) -> Option<(LiteralKind, usize)> {
    let close = text
        .bytes()
        .rposition(|b| b == quote)
        .filter(|&at| at > 0)?;
    Some((kind, close + 1))
}

fn raw(text: &str, kind: LiteralKind, prefix: usize) -> Option<(LiteralKind, usize)> {
    let hashes = text.bytes().skip(prefix).take_while(|&b| b == b'#').count();
    let close = text.bytes().rposition(|b| b == b'"')?;
    let end = close + 1 + hashes;
    (close > prefix + hashes && end <= text.len()).then_some((kind, end))
}

fn number(bytes: &[u8]) -> (LiteralKind, usize) {
    let at = |i: usize| bytes.get(i).copied().unwrap_or(0);
    let skip_digits = |mut i: usize, hex: bool| {
        while at(i) == b'_' || at(i).is_ascii_digit() || (hex && at(i).is_ascii_hexdigit()) {
            i += 1;
        }
        i
    };
    let skip_exponent = |mut i: usize| {
        i += 1;
        if matches!(at(i), b'+' | b'-') {
            i += 1;
        }
        skip_digits(i, false)
    };
    let hex = bytes.starts_with(b"0x");
    let prefixed = hex || bytes.starts_with(b"0b") || bytes.starts_with(b"0o");
    let mut i = if prefixed {
        skip_digits(2, hex)
    } else {
        skip_digits(0, false)
    };
    let mut kind = LiteralKind::Integer;
    if at(i) == b'.' {
        kind = LiteralKind::Float;
        i = skip_digits(i + 1, false);
        if at(i) | 0x20 == b'e' {
            i = skip_exponent(i);
        }
    } else if at(i) | 0x20 == b'e' && !hex {
        kind = LiteralKind::Float;
        i = skip_exponent(i);
    }
    (kind, i)
}

#[cfg(test)]
mod tests {
    use super::LiteralKind::*;
    use super::*;

    #[test]
    fn kinds_and_suffixes() {
        let cases: &[(&str, LiteralKind, usize)] = &[
            ("\"a\"", Str, 3),
            ("\"a\\\"b\"suffix", Str, 6),
            ("'\\''", Char, 4),
            ("'x'c", Char, 3),
            ("b'x'", Byte, 4),
            ("b\"xy\"", ByteStr, 5),
            ("c\"x\"", CStr, 4),
            ("r\"a\"", RawStr, 4),
            ("r#\"a\"b\"#", RawStr, 8),
            ("r##\"\"#\"##sfx", RawStr, 9),
            ("br#\"x\"#", RawByteStr, 7),
            ("cr\"x\"", RawCStr, 5),
            ("7", Integer, 1),
            ("0usize", Integer, 1),
            ("1_000u32", Integer, 5),
            ("0xFFFF_FF00", Integer, 11),
            ("0x1f32", Integer, 6),
            ("0b1010i8", Integer, 6),
            ("1f32", Integer, 1),
            ("1.5", Float, 3),
            ("1.", Float, 2),
            ("2.5e10f64", Float, 6),
            ("1e5", Float, 3),
            ("1E-5_f64", Float, 5),
        ];
        for &(text, kind, suffix_start) in cases {
            assert_eq!(classify(text), Some((kind, suffix_start)), "{text}");
        }
    }

    #[test]
    fn not_literals() {
        for text in ["", "x", "-1", "\"", "r#"] {
            assert_eq!(classify(text), None, "{text}");
        }
    }
}
