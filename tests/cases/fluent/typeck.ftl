### Messages of the type checker.

# A comment above a message.
typeck_field_missing = missing field {$name}
    .label = here
    .a-b = first
typeck-field-unknown = unknown field
    .label = not here
    .a_b = second

-brand = Orvek
    .gender = neuter

## Other messages.
other_thing = { -brand.gender ->
   *[neuter] other
}
