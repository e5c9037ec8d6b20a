broken_fine = this one parses
broken_missing =
broken_unclosed = { "open
