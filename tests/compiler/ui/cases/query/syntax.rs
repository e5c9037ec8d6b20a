// A syntax error in the query list is the whole output.
orvek_macros::orvek_queries! {
    query fine(k: u32) { desc { "fine" } }
    query no_desc(k: u32) { anon }
}

orvek_macros::orvek_queries! {
    /// Documented.
    #[inline]
    query attributed(k: u32) { desc { "x" } }
}

orvek_macros::orvek_queries! {
    query q(k: u32) { desc { "x" } anon, eval_always }
}
