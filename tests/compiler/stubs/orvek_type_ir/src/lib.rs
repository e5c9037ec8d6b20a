//! The encoders and decoders of type contexts, which `TyEncodable` and `TyDecodable` require.

pub mod codec {
    use orvek_serialize::{Decoder, Encoder};

    /// An encoder inside the type context `I`.
    pub trait TyEncoder: Encoder {
        type I;
    }

    /// A decoder that rebuilds types in the type context that it gives.
    pub trait TyDecoder: Decoder {
        type I;
        fn interner(&self) -> Self::I;
    }
}
