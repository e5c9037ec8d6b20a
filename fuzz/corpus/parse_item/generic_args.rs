Trait<'b, Item<'a> = &'a T, Assoc: Clone + 'a, -1, true, { N }, 'c'>
