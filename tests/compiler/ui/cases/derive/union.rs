// Every derive rejects a union before its generator runs; the error spans the whole item.
use orvek_macros::*;

#[derive(HashStable)]
#[repr(C)]
pub union WithAttribute {
    a: u32,
    b: f32,
}

#[derive(HashStable_Generic)]
pub(crate) union WithVisibility {
    a: u32,
}

#[derive(Decodable)]
union Bare {
    a: u32,
}

#[derive(Encodable)]
pub union E1 {
    a: u32,
}

#[derive(TyDecodable)]
pub union E2 {
    a: u32,
}

#[derive(TyEncodable)]
pub union E3 {
    a: u32,
}

#[derive(MetadataDecodable)]
pub union E4 {
    a: u32,
}

#[derive(MetadataEncodable)]
pub union E5 {
    a: u32,
}

#[derive(TypeFoldable)]
pub union E6 {
    a: u32,
}

#[derive(TypeVisitable)]
pub union E7 {
    a: u32,
}

#[derive(Lift)]
pub union E8 {
    a: u32,
}

#[derive(SessionDiagnostic)]
pub union E9 {
    a: u32,
}

#[derive(LintDiagnostic)]
pub union E10 {
    a: u32,
}

#[derive(SessionSubdiagnostic)]
pub union E11 {
    a: u32,
}
