example_unused_variable = unused variable `{$name}`
    .label = this variable is never read
    .help = prefix it with an underscore

example_missing_semicolon = expected `;`
