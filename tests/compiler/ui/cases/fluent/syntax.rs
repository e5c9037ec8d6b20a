// A syntax error in the resource list is the whole output of `fluent_messages`.
orvek_macros::fluent_messages! {
    typeck = "typeck.ftl",
}

orvek_macros::fluent_messages! {
    typeck => "typeck.ftl"
    parser => "parser.ftl"
}

orvek_macros::fluent_messages! {
    typeck => typeck_ftl,
}
