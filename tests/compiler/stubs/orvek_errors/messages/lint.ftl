lint_unused_thing = unused `{$name}`
