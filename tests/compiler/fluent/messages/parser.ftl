parser_unexpected_token = unexpected token: {$token}
    .note = expected one of {$expected}
