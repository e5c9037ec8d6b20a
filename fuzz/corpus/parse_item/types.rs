HashMap<<T as Tr<U>>::X, Box<dyn Fn(&u8) -> Vec<u8> + Send + 'static>>
