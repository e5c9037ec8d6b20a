// The stable-hashing derives `HashStable` and `HashStable_Generic`.
#pragma once

#include <optional>

#include "platform/host/host.h"
#include "platform/structure/structure.h"

namespace orvek {

// What a field's `stable_hasher` attributes ask for.
struct StableHasherOptions {
  bool ignore = false;                // `#[stable_hasher(ignore)]`: not hashed
  std::optional<IdentToken> project;  // `#[stable_hasher(project(name))]`: hash `name` instead
};

// Reads every `stable_hasher` attribute of `field`; aborts the call with "error parsing
// stable_hasher" on one that names neither `ignore` nor an accepted `project(name)`.
[[nodiscard]] StableHasherOptions read_stable_hasher_options(const FieldNode& field);

// `HashStable<StableHashingContext<'__ctx>>` for the item.
[[nodiscard]] TokenSeq generate_hash_stable_impl(MacroCall& call, DeriveShape shape);
// `HashStable<__CTX>` for the item, with `__CTX: crate::HashStableContext`.
[[nodiscard]] TokenSeq generate_hash_stable_generic_impl(MacroCall& call, DeriveShape shape);

}  // namespace orvek
