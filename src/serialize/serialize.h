// The decoding and encoding derives: `Decodable`, `TyDecodable`, `MetadataDecodable`,
// `Encodable`, `TyEncodable`, `MetadataEncodable`.
#pragma once

#include "platform/host/host.h"
#include "platform/structure/structure.h"

namespace orvek {

[[nodiscard]] TokenSeq generate_decodable_impl(MacroCall& call, DeriveShape shape);
[[nodiscard]] TokenSeq generate_ty_decodable_impl(MacroCall& call, DeriveShape shape);
[[nodiscard]] TokenSeq generate_metadata_decodable_impl(MacroCall& call, DeriveShape shape);
[[nodiscard]] TokenSeq generate_encodable_impl(MacroCall& call, DeriveShape shape);
[[nodiscard]] TokenSeq generate_ty_encodable_impl(MacroCall& call, DeriveShape shape);
[[nodiscard]] TokenSeq generate_metadata_encodable_impl(MacroCall& call, DeriveShape shape);

}  // namespace orvek
