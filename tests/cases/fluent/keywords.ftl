keywords-fn = A
    .self = B
keywords_ok = C
    .fn = D
    .self = E
match = F
