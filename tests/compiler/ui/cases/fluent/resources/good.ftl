good_first = the first message
    .label = a label
    .some-attr = an attribute with a dash
good-dashed = a message with a dash
other_thing = a message without the prefix
-shared = a term
