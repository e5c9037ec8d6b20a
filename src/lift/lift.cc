// The implementation that `Lift` generates.
#include "src/lift/lift.h"

#include "platform/quote/parse_template.h"
#include "platform/quote/quote.h"
#include "platform/syntax/syntax.h"

namespace orvek {
namespace {

// The lift of field `position`, through the binding of that field.
TokenSeq field_lift_call(const MacroCall& call, const std::vector<FieldBinding>& bindings,
                         std::uint32_t position) {
  // The `?` is part of the generated code: the first field that cannot be lifted makes the whole
  // `lift_to_tcx` return `None`.
  static const Template kLift{"__tcx.lift(#b)?"};
  return kLift.expand(call.call_site(), {{"b", binding_name(call, bindings[position])}});
}

// The item's type and const parameters, in declaration order: the arguments after its
// lifetimes in the argument list.
std::vector<const GenericParamNode*> non_lifetime_params(const GenericsNode& generics) {
  // The pointers refer into `generics.params`, so the result is valid only while that list is
  // alive and unchanged.
  std::vector<const GenericParamNode*> params;
  for (const GenericParamNode& param : generics.params) {
    if (param.kind != GenericParamNode::Kind::Lifetime) params.push_back(&param);
  }
  return params;
}

}  // namespace

TokenSeq lifted_type(const MacroCall& call, const DeriveTargetItem& item,
                     const GenericParamNode& lifted_lifetime) {
  static const Template kLiftedMember{"::Lifted"};
  const SourceSpan call_site = call.call_site();
  TokenSeq out;
  interpolate_ident(out, item.name);
  if (item.generics.params.empty()) return out;

  Result<GenericArgsNode> parsed = parse_whole_input<GenericArgsNode>(
      item_type_arguments(call, item.generics), call_site, parse_angle_bracketed_args);
  const GenericArgsNode& args = parsed.value();
  const std::vector<const GenericParamNode*> others = non_lifetime_params(item.generics);
  const std::size_t lifetime_count = args.args.size() - others.size();
  // The separators and brackets between the arguments are copied as they are.
  const TokenSeq& written = *args.tokens.seq;
  std::uint32_t copied = args.tokens.begin;
  for (std::size_t i = 0; i < args.args.size(); ++i) {
    const GenericArgNode& arg = args.args[i];
    out.insert(out.end(), written.begin() + copied, written.begin() + arg.tokens.begin);
    copied = arg.tokens.end;
    if (arg.kind == GenericArgNode::Kind::Lifetime && arg.lifetime->name.text == "tcx") {
      print_syntax_node(out, lifted_lifetime);
    } else if (arg.kind == GenericArgNode::Kind::Type && i >= lifetime_count &&
               others[i - lifetime_count]->kind == GenericParamNode::Kind::Type) {
      print_syntax_node(out, arg);
      kLiftedMember.expand_into(out, call_site, {});
    } else {
      print_syntax_node(out, arg);  // another lifetime, or a const argument
    }
  }
  out.insert(out.end(), written.begin() + copied, written.begin() + args.tokens.end);
  return out;
}

TokenSeq generate_lift_impl(MacroCall& call, DeriveShape shape) {
  static const Template kTrait{"::orvek_middle::ty::Lift<'__lifted>"};
  static const Template kBody{
      "type Lifted = #lifted; "
      "fn lift_to_tcx(self, __tcx: ::orvek_middle::ty::TyCtxt<'__lifted>) -> Option<#lifted> "
      "{ Some(match self { #arms }) }"};
  const SourceSpan call_site = call.call_site();
  set_bounds_mode(shape, BoundsMode::TypeParamsOnly);
  set_binding_mode(shape, BindingMode::ByMove);
  static const Template kLiftedLifetime{"'__lifted"};
  GenericParamNode lifted_lifetime = parse_template<GenericParamNode>(kLiftedLifetime, call_site);
  TokenSeq lifted = lifted_type(call, derive_shape_input(shape), lifted_lifetime);
  TokenSeq arms = for_each_variant(call, shape, [&](const VariantShape& variant) {
    return construct_variant(call, variant, [&](const FieldNode&, std::uint32_t position) {
      return field_lift_call(call, variant_bindings(variant), position);
    });
  });
  add_impl_generic_param(shape, std::move(lifted_lifetime));
  return wrap_in_impl(
      call, shape, kTrait.expand(call_site, {}),
      kBody.expand(call_site, {{"lifted", std::move(lifted)}, {"arms", std::move(arms)}}));
}

}  // namespace orvek
