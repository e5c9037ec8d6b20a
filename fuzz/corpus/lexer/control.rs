#!/usr/bin/env run
fn main() { 'outer: loop { match x { Some(v) if v >= 1 => break 'outer, _ => {} } } }
/* a /* nested */ comment */ // line
//// not doc
macro_rules! m { ($($t:tt)*) => { $($t)* }; }
fn r#match(r#type: u8) -> impl Fn() -> u8 + 'static { move || r#type << 2 >>= 1 }
