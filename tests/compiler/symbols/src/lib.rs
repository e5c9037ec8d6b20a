//! `symbols`: the keyword and symbol constants index the interner's strings, numbered in input
//! order with the ten digits after them.

use std::collections::HashMap;

#[derive(Clone, Copy, PartialEq, Eq, Hash, Debug)]
pub struct Symbol(u32);

impl Symbol {
    pub const fn new(n: u32) -> Self {
        Symbol(n)
    }
}

/// A symbol interner: a string per symbol, and the symbol of each string.
pub struct Interner {
    strings: Vec<&'static str>,
    symbols: HashMap<&'static str, Symbol>,
}

impl Interner {
    fn prefill(init: &[&'static str]) -> Self {
        let mut interner = Interner {
            strings: Vec::new(),
            symbols: HashMap::new(),
        };
        for string in init {
            interner.intern(string);
        }
        interner
    }

    pub fn intern(&mut self, string: &str) -> Symbol {
        if let Some(&symbol) = self.symbols.get(string) {
            return symbol;
        }
        let symbol = Symbol::new(self.strings.len() as u32);
        let string: &'static str = Box::leak(string.into());
        self.strings.push(string);
        self.symbols.insert(string, symbol);
        symbol
    }

    pub fn get(&self, symbol: Symbol) -> &'static str {
        self.strings[symbol.0 as usize]
    }
}

/// Two of the strings come through a `macro_rules!` macro, which hands each `$x:literal` over
/// in an invisible group: they intern as when written out.
macro_rules! symbols_with {
    ($raw:literal, $plus:literal) => {
        orvek_macros::symbols! {
            Keywords {
                Empty: "",
                As: "as",
                Fn: "fn",
                SelfUpper: "Self",
                Raw: $raw,
            }
            Symbols {
                Ord,
                a,
                add: $plus,
                b: "B",
                lowercase,
            }
        }
    };
}

symbols_with!(r"raw\n", "+");

pub mod kw {
    pub use super::kw_generated::*;
}

pub mod sym {
    pub use super::sym_generated::*;
}

pub fn fresh_interner() -> Interner {
    Interner::fresh()
}

/// The symbol of a decimal digit.
pub fn digit(n: u32) -> Symbol {
    assert!(n < 10);
    Symbol::new(SYMBOL_DIGITS_BASE + n)
}

pub const PREINTERNED: u32 = PREINTERNED_SYMBOLS_COUNT;

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn constants_index_the_interners_strings() {
        let interner = fresh_interner();
        let cases = [
            (kw::Empty, ""),
            (kw::As, "as"),
            (kw::Fn, "fn"),
            (kw::SelfUpper, "Self"),
            (kw::Raw, "raw\\n"),
            (sym::Ord, "Ord"),
            (sym::a, "a"),
            (sym::add, "+"),
            (sym::b, "B"),
            (sym::lowercase, "lowercase"),
        ];
        for (n, (symbol, text)) in cases.into_iter().enumerate() {
            assert_eq!(
                symbol,
                Symbol::new(n as u32),
                "{text:?} numbered in input order"
            );
            assert_eq!(interner.get(symbol), text);
        }
        for n in 0..10 {
            assert_eq!(interner.get(digit(n)), n.to_string());
        }
        assert_eq!(SYMBOL_DIGITS_BASE, 10);
        assert_eq!(PREINTERNED, 20);
    }

    #[test]
    fn interning_finds_the_preinterned_symbols() {
        let mut interner = fresh_interner();
        assert_eq!(interner.intern("as"), kw::As);
        assert_eq!(interner.intern("B"), sym::b);
        assert_eq!(interner.intern("7"), digit(7));
        assert_eq!(interner.intern("new"), Symbol::new(PREINTERNED));
    }
}
