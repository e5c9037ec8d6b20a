typeck_field_missing = the field `{$field}` is missing
    .label = missing here
    .suggestion = add it

# A comment, and a term: neither gives a constant.
-crate-term = the crate

typeck_add_semicolon = add a semicolon
    .label = here
