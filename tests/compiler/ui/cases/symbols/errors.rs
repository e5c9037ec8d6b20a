// The checks' errors and a syntax error are reported after the generated code.

// The generated code names `Symbol` and `Interner` from the module around it.
macro_rules! symbol_types {
    () => {
        pub struct Symbol(u32);
        impl Symbol {
            pub const fn new(n: u32) -> Self {
                Symbol(n)
            }
        }
        pub struct Interner;
        impl Interner {
            fn prefill(_: &[&str]) -> Self {
                Interner
            }
        }
        pub fn fresh() -> Interner {
            Interner::fresh()
        }
    };
}

// Duplicate strings and misordered symbol names; keywords are not checked for order.
pub mod checks {
    symbol_types!();
    orvek_macros::symbols! {
        Keywords {
            As: "as",
            Zed: "z",
            Alpha: "a",
        }
        Symbols {
            b,
            a_sym,
            as_: "as",
            x,
            x_again: "x",
            zero: "0",
        }
    }
}

// The code is then generated from empty lists.
pub mod syntax {
    symbol_types!();
    orvek_macros::symbols! {
        Keywords { As: "as", Fn "fn" }
        Symbols { a }
    }
}
