//! The compiler's own attributes that `newtype_index` puts on its struct, as attribute macros
//! that accept them and leave the item as it is: a crate that invokes `newtype_index` imports
//! both.

extern crate proc_macro;

use proc_macro::TokenStream;

/// The largest valid value of the struct's only field.
#[proc_macro_attribute]
pub fn orvek_layout_scalar_valid_range_end(_max: TokenStream, item: TokenStream) -> TokenStream {
    item
}

/// The type is passed by value.
#[proc_macro_attribute]
pub fn orvek_pass_by_value(_: TokenStream, item: TokenStream) -> TokenStream {
    item
}
