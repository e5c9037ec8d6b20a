struct S<T> where T: Iterator<Item: Clone>, 'a: 'b + 'c, for<'x> &'x T: A, {}
