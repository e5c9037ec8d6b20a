// A syntax error in the input is the whole output of `newtype_index`.
orvek_macros::newtype_index! {
    pub struct Commas { MAX = 10,, }
}

orvek_macros::newtype_index! {
    struct Parens { derive(Clone) }
}

orvek_macros::newtype_index! {
    struct Encodable { ENCODABLE = "custom" }
}

orvek_macros::newtype_index! {
    struct Trailing {} extra
}

orvek_macros::newtype_index! {}
