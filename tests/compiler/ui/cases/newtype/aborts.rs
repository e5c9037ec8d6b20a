// A second `DEBUG_FORMAT` or `MAX` aborts the macro, naming the first value.
orvek_macros::newtype_index! {
    struct TwoFormats { DEBUG_FORMAT = "a\nb{}" MAX = 7 DEBUG_FORMAT = "{}" }
}

orvek_macros::newtype_index! {
    struct CustomFirst { DEBUG_FORMAT = custom, DEBUG_FORMAT = "v{}" }
}

orvek_macros::newtype_index! {
    struct TwoMaxima { MAX = 0xFF, MAX = 1 }
}
