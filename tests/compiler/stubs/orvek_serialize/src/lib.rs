//! The serializer's traits as the encoding and decoding derives name them, with an encoder
//! that writes bytes and a decoder that reads them back.

use std::marker::PhantomData;

/// Writes values as bytes. Integers are little-endian with their full width.
pub trait Encoder {
    fn emit_raw_bytes(&mut self, bytes: &[u8]);

    fn emit_u8(&mut self, v: u8) {
        self.emit_raw_bytes(&[v]);
    }
    fn emit_u16(&mut self, v: u16) {
        self.emit_raw_bytes(&v.to_le_bytes());
    }
    fn emit_u32(&mut self, v: u32) {
        self.emit_raw_bytes(&v.to_le_bytes());
    }
    fn emit_u64(&mut self, v: u64) {
        self.emit_raw_bytes(&v.to_le_bytes());
    }
    fn emit_usize(&mut self, v: usize) {
        self.emit_u64(v as u64);
    }
    fn emit_str(&mut self, v: &str) {
        self.emit_usize(v.len());
        self.emit_raw_bytes(v.as_bytes());
    }

    /// A variant with fields: its index, then what `f` writes.
    fn emit_enum_variant<F>(&mut self, v_id: usize, f: F)
    where
        F: FnOnce(&mut Self),
    {
        self.emit_usize(v_id);
        f(self);
    }

    /// A variant without fields: its index alone.
    fn emit_fieldless_enum_variant<const ID: usize>(&mut self) {
        self.emit_usize(ID);
    }
}

/// Reads back what an `Encoder` wrote; running out of bytes panics.
pub trait Decoder {
    fn read_raw_bytes(&mut self, len: usize) -> &[u8];

    fn read_u8(&mut self) -> u8 {
        self.read_raw_bytes(1)[0]
    }
    fn read_u16(&mut self) -> u16 {
        u16::from_le_bytes(self.read_raw_bytes(2).try_into().unwrap())
    }
    fn read_u32(&mut self) -> u32 {
        u32::from_le_bytes(self.read_raw_bytes(4).try_into().unwrap())
    }
    fn read_u64(&mut self) -> u64 {
        u64::from_le_bytes(self.read_raw_bytes(8).try_into().unwrap())
    }
    fn read_usize(&mut self) -> usize {
        self.read_u64() as usize
    }
    fn read_str(&mut self) -> String {
        let len = self.read_usize();
        String::from_utf8(self.read_raw_bytes(len).to_vec()).expect("UTF-8 text")
    }
}

pub trait Encodable<E: Encoder> {
    fn encode(&self, e: &mut E);
}

pub trait Decodable<D: Decoder>: Sized {
    fn decode(d: &mut D) -> Self;
}

/// The bytes written so far.
#[derive(Default)]
pub struct MemEncoder {
    pub data: Vec<u8>,
}

impl Encoder for MemEncoder {
    fn emit_raw_bytes(&mut self, bytes: &[u8]) {
        self.data.extend_from_slice(bytes);
    }
}

pub struct MemDecoder<'a> {
    data: &'a [u8],
    position: usize,
}

impl<'a> MemDecoder<'a> {
    pub fn new(data: &'a [u8]) -> Self {
        MemDecoder { data, position: 0 }
    }

    /// The number of bytes not read yet.
    pub fn remaining(&self) -> usize {
        self.data.len() - self.position
    }
}

impl Decoder for MemDecoder<'_> {
    fn read_raw_bytes(&mut self, len: usize) -> &[u8] {
        let bytes = &self.data[self.position..self.position + len];
        self.position += len;
        bytes
    }
}

macro_rules! integers {
    ($($t:ty => $emit:ident, $read:ident;)*) => {$(
        impl<E: Encoder> Encodable<E> for $t {
            fn encode(&self, e: &mut E) {
                e.$emit(*self as _);
            }
        }
        impl<D: Decoder> Decodable<D> for $t {
            fn decode(d: &mut D) -> Self {
                d.$read() as $t
            }
        }
    )*};
}

integers! {
    u8 => emit_u8, read_u8;
    u16 => emit_u16, read_u16;
    u32 => emit_u32, read_u32;
    u64 => emit_u64, read_u64;
    usize => emit_usize, read_usize;
}

impl<E: Encoder> Encodable<E> for bool {
    fn encode(&self, e: &mut E) {
        e.emit_u8(*self as u8);
    }
}

impl<D: Decoder> Decodable<D> for bool {
    fn decode(d: &mut D) -> Self {
        d.read_u8() != 0
    }
}

impl<E: Encoder> Encodable<E> for char {
    fn encode(&self, e: &mut E) {
        e.emit_u32(*self as u32);
    }
}

impl<D: Decoder> Decodable<D> for char {
    fn decode(d: &mut D) -> Self {
        char::from_u32(d.read_u32()).expect("a char")
    }
}

impl<E: Encoder> Encodable<E> for str {
    fn encode(&self, e: &mut E) {
        e.emit_str(self);
    }
}

impl<E: Encoder> Encodable<E> for String {
    fn encode(&self, e: &mut E) {
        e.emit_str(self);
    }
}

impl<D: Decoder> Decodable<D> for String {
    fn decode(d: &mut D) -> Self {
        d.read_str()
    }
}

impl<E: Encoder, T: Encodable<E>> Encodable<E> for [T] {
    fn encode(&self, e: &mut E) {
        e.emit_usize(self.len());
        for item in self {
            item.encode(e);
        }
    }
}

impl<E: Encoder, T: Encodable<E>> Encodable<E> for Vec<T> {
    fn encode(&self, e: &mut E) {
        self.as_slice().encode(e);
    }
}

impl<D: Decoder, T: Decodable<D>> Decodable<D> for Vec<T> {
    fn decode(d: &mut D) -> Self {
        let len = d.read_usize();
        (0..len).map(|_| T::decode(d)).collect()
    }
}

impl<E: Encoder, T: Encodable<E>> Encodable<E> for Option<T> {
    fn encode(&self, e: &mut E) {
        match self {
            None => e.emit_u8(0),
            Some(value) => {
                e.emit_u8(1);
                value.encode(e);
            }
        }
    }
}

impl<D: Decoder, T: Decodable<D>> Decodable<D> for Option<T> {
    fn decode(d: &mut D) -> Self {
        (d.read_u8() != 0).then(|| T::decode(d))
    }
}

impl<E: Encoder, T: Encodable<E> + ?Sized> Encodable<E> for Box<T> {
    fn encode(&self, e: &mut E) {
        (**self).encode(e);
    }
}

impl<D: Decoder, T: Decodable<D>> Decodable<D> for Box<T> {
    fn decode(d: &mut D) -> Self {
        Box::new(T::decode(d))
    }
}

impl<E: Encoder, T: Encodable<E>, const N: usize> Encodable<E> for [T; N] {
    fn encode(&self, e: &mut E) {
        for item in self {
            item.encode(e);
        }
    }
}

impl<D: Decoder, T: Decodable<D>, const N: usize> Decodable<D> for [T; N] {
    fn decode(d: &mut D) -> Self {
        std::array::from_fn(|_| T::decode(d))
    }
}

impl<E: Encoder, T: ?Sized> Encodable<E> for PhantomData<T> {
    fn encode(&self, _: &mut E) {}
}

impl<D: Decoder, T: ?Sized> Decodable<D> for PhantomData<T> {
    fn decode(_: &mut D) -> Self {
        PhantomData
    }
}
