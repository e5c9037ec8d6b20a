//! Crate docs.
#![allow(unused)]

/// A point.
#[derive(Debug)]
pub struct Point<'a, T: Clone> { x: &'a T, y: [u8; 4] }

impl<'a, T: Clone> Point<'a, T> {
    /** Builds one. */
    pub fn new(x: &'a T) -> Self { Self { x, y: [0u8, 0x1F, 0o7, 0b1] } }
}
