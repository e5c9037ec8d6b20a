#include "src/newtype/newtype_code.h"

#include <utility>

#include "platform/quote/quote.h"

namespace orvek::detail {
namespace {

// Encoding writes the raw `u32`, while decoding goes through `from_u32`, so a stored value above
// the maximum panics instead of creating an index outside its range.
const Template kSerialize{
    "impl<D: ::orvek_serialize::Decoder> ::orvek_serialize::Decodable<D> for #Name { "
    "fn decode(d: &mut D) -> Self { Self::from_u32(d.read_u32()) } } "
    "impl<E: ::orvek_serialize::Encoder> ::orvek_serialize::Encodable<E> for #Name { "
    "fn encode(&self, e: &mut E) { e.emit_u32(self.private); } }"};

// Distances and moves are computed on `usize`. Stepping back below zero gives `None`: from index 0
// by 1, `checked_sub` fails and `from_usize` is not reached.
const Template kStep{
    "impl ::std::iter::Step for #Name { "
    "#[inline] fn steps_between(start: &Self, end: &Self) -> Option<usize> { "
    "<usize as ::std::iter::Step>::steps_between(&Self::index(*start), &Self::index(*end),) } "
    "#[inline] fn forward_checked(start: Self, u: usize) -> Option<Self> { "
    "Self::index(start).checked_add(u).map(Self::from_usize) } "
    "#[inline] fn backward_checked(start: Self, u: usize) -> Option<Self> { "
    "Self::index(start).checked_sub(u).map(Self::from_usize) } } "
    "unsafe impl ::std::iter::TrustedStep for #Name {}"};

// `write!` needs its format as a literal token, so `#format` is filled with a string literal. With
// `"bb{}"`, index 7 prints as `bb7`.
const Template kDebug{
    "impl ::std::fmt::Debug for #Name { "
    "fn fmt(&self, fmt: &mut ::std::fmt::Formatter<'_>) -> ::std::fmt::Result { "
    "write!(fmt, #format, self.as_u32()) } }"};

// In `From< #Name>` the space keeps `<` from being joined to the `#` of the template.
const Template kNewtype{R"~(
#(#attrs)*
#[derive(Clone, Copy, PartialEq, Eq, Hash, #(#derives),*)]
#[orvek_layout_scalar_valid_range_end(#max)]
#[orvek_pass_by_value]
#vis struct #Name { private: u32, }

#consts

impl #Name {
  #[doc = r" Maximum value the index can take, as a `u32`."]
  #vis const MAX_AS_U32: u32 = #max;

  #[doc = r" Maximum value the index can take."]
  #vis const MAX: Self = Self::from_u32(#max);

  #[doc = r" Creates a new index from a given `usize`."]
  #[doc = r""]
  #[doc = r" # Panics"]
  #[doc = r""]
  #[doc = r" Will panic if `value` exceeds `MAX`."]
  #[inline]
  #vis const fn from_usize(value: usize) -> Self {
    assert!(value <= (#max as usize));
    unsafe { Self::from_u32_unchecked(value as u32) }
  }

  #[doc = r" Creates a new index from a given `u32`."]
  #[doc = r""]
  #[doc = r" # Panics"]
  #[doc = r""]
  #[doc = r" Will panic if `value` exceeds `MAX`."]
  #[inline]
  #vis const fn from_u32(value: u32) -> Self {
    assert!(value <= #max);
    unsafe { Self::from_u32_unchecked(value) }
  }

  #[doc = r" Creates a new index from a given `u32`."]
  #[doc = r""]
  #[doc = r" # Safety"]
  #[doc = r""]
  #[doc = r" The provided value must be less than or equal to the maximum value for the newtype."]
  #[doc = r" Providing a value outside this range is undefined due to layout restrictions."]
  #[doc = r""]
  #[doc = r" Prefer using `from_u32`."]
  #[inline]
  #vis const unsafe fn from_u32_unchecked(value: u32) -> Self { Self { private: value } }

  #[doc = r" Extracts the value of this index as a `usize`."]
  #[inline]
  #vis const fn index(self) -> usize { self.as_usize() }

  #[doc = r" Extracts the value of this index as a `u32`."]
  #[inline]
  #vis const fn as_u32(self) -> u32 { self.private }

  #[doc = r" Extracts the value of this index as a `usize`."]
  #[inline]
  #vis const fn as_usize(self) -> usize { self.as_u32() as usize }
}

impl std::ops::Add<usize> for #Name {
  type Output = Self;
  fn add(self, other: usize) -> Self { Self::from_usize(self.index() + other) }
}

impl orvek_index::vec::Idx for #Name {
  #[inline] fn new(value: usize) -> Self { Self::from_usize(value) }
  #[inline] fn index(self) -> usize { self.as_usize() }
}

#step

impl From<#Name> for u32 { #[inline] fn from(v: #Name) -> u32 { v.as_u32() } }
impl From<#Name> for usize { #[inline] fn from(v: #Name) -> usize { v.as_usize() } }
impl From<usize> for #Name { #[inline] fn from(value: usize) -> Self { Self::from_usize(value) } }
impl From<u32> for #Name { #[inline] fn from(value: u32) -> Self { Self::from_u32(value) } }

#serialize

#debug
)~"};

}  // namespace

// Reads `values.vis` and `values.name`, so both must be set before the first constant is parsed.
// The constant takes the type's visibility. Its value passes through `from_u32` in a constant
// context, so one above the maximum fails at build time, even if `MAX` is given later in the
// input.
void append_constant_item(NewtypeValues& values, const std::vector<AttributeNode>& const_attrs,
                          const IdentToken& constant, const ExprNode& value, SourceSpan call_site) {
  static const Template kConstant{
      "#(#const_attrs)* #vis const #CONST: #Name = #Name::from_u32(#value);"};
  kConstant.expand_into(values.constant_items, call_site,
                        {{"const_attrs", QuoteValue::list(const_attrs)},
                         {"vis", values.vis},
                         {"CONST", constant},
                         {"Name", values.name},
                         {"value", value}});
}

TokenSeq generate_newtype(const NewtypeValues& values, SourceSpan call_site) {
  const QuoteValue name(values.name);

  std::vector<QuoteValue> derives;
  derives.reserve(values.extra_derives.size() + 2);
  for (const PathNode& path : values.extra_derives) derives.emplace_back(path);
  if (values.emit_ord) {
    derives.emplace_back(IdentToken{"Ord", false, call_site});
    derives.emplace_back(IdentToken{"PartialOrd", false, call_site});
  }

  TokenSeq step;
  if (values.emit_ord) kStep.expand_into(step, call_site, {{"Name", name}});
  TokenSeq serialize;
  if (values.emit_encodable) kSerialize.expand_into(serialize, call_site, {{"Name", name}});
  const DebugImplChoice debug_impl =
      values.debug_impl.value_or(DebugImplChoice{DebugImplChoice::Kind::Format, "{}"});
  TokenSeq debug;
  if (debug_impl.kind == DebugImplChoice::Kind::Format) {
    kDebug.expand_into(debug, call_site,
                       {{"Name", name}, {"format", QuoteValue::str(debug_impl.format)}});
  }

  return kNewtype.expand(
      call_site,
      {{"attrs", QuoteValue::list(values.attrs)},
       {"derives", QuoteValue(std::move(derives))},
       {"max", values.max_literal
                   ? QuoteValue(*values.max_literal)
                   : QuoteValue(make_literal(LiteralKind::Integer, "0xFFFF_FF00", 11, call_site))},
       {"vis", values.vis},
       {"Name", name},
       {"consts", values.constant_items},
       {"step", std::move(step)},
       {"serialize", std::move(serialize)},
       {"debug", std::move(debug)}});
}

}  // namespace orvek::detail
