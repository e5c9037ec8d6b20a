// Compact structural dumps of paths and types for the path and type tests: every node shows
// its kind and parts, so a wrong split (`>>`, `->`, `+`) changes the dump.
#pragma once

#include <string>

#include "tests/unit/syntax/item_fixture.h"

namespace orvek::testing {

// Declared ahead because the dumpers call one another in a circle: dump_path needs dump_args,
// whose arguments lead to dump_type, which comes back to dump_path.
std::string dump_type(const TypeNode& type);
std::string dump_args(const GenericArgsNode& args);

inline std::string dump_path(const PathNode& path) {
  std::string out = path.leading_colon ? "::" : "";
  for (std::size_t i = 0; i < path.segments.size(); ++i) {
    if (i > 0) out += "::";
    out += path.segments[i].ident.text;
    // Arguments belong to their own segment, so `A<T>::B` keeps them in the middle of the path:
    // `A<path(T)>::B`.
    if (path.segments[i].args) out += dump_args(*path.segments[i].args);
  }
  return out;
}

inline std::string dump_bound(const TypeParamBoundNode& bound) {
  // A lifetime bound is answered first, because the lines below read trait_path.
  if (bound.kind == TypeParamBoundNode::Kind::Lifetime) return "'" + bound.lifetime->name.text;
  const TokenSlice& path = bound.trait_path->tokens;
  // Begin positions can be compared only within one token sequence. A path in another sequence
  // than its bound stands inside a parenthesis group, so the whole bound is shown as raw tokens:
  // `(Fn(A))` gives `paren[( Fn ( A ) )]`.
  if (path.seq != bound.tokens.seq) return "paren[" + text(bound.tokens) + "]";
  std::string modifiers;
  // What stands between the start of the bound and its path is the modifiers, so `?Sized` gives
  // `[?]Sized`. Without modifiers both positions are equal and no brackets appear.
  if (path.begin != bound.tokens.begin) {
    modifiers = "[" + text(TokenSlice{path.seq, bound.tokens.begin, path.begin}) + "]";
  }
  return modifiers + dump_path(*bound.trait_path);
}

inline std::string join_bounds(const std::vector<TypeParamBoundNode>& bounds) {
  std::string out;
  for (std::size_t i = 0; i < bounds.size(); ++i)
    out += (i > 0 ? " + " : "") + dump_bound(bounds[i]);
  return out;
}

inline std::string dump_arg(const GenericArgNode& arg) {
  switch (arg.kind) {
    case GenericArgNode::Kind::Lifetime:
      return "'" + arg.lifetime->name.text;
    case GenericArgNode::Kind::Type:
      return dump_type(*arg.type);
    case GenericArgNode::Kind::Const:
      return "const " + text_of(*arg.value);
    case GenericArgNode::Kind::Binding:
      // A binding holds a type or else a const value; the word `const` keeps the two apart in the
      // dump.
      return arg.name->text + (arg.name_args ? dump_args(*arg.name_args) : "") + " = " +
             (arg.type ? dump_type(*arg.type) : "const " + text_of(*arg.value));
    case GenericArgNode::Kind::Constraint:
      return arg.name->text + (arg.name_args ? dump_args(*arg.name_args) : "") + ": " +
             join_bounds(arg.bounds);
  }
  return "?";
}

inline std::string dump_args(const GenericArgsNode& args) {
  std::string out;
  if (args.kind == GenericArgsNode::Kind::Parenthesized) {
    out = "(";
    for (std::size_t i = 0; i < args.inputs.size(); ++i) {
      out += (i > 0 ? ", " : "") + dump_type(args.inputs[i]);
    }
    out += ")";
    // A missing output adds nothing, so `Fn(A)` and `Fn(A) -> ()` stay different.
    if (args.output) out += " -> " + dump_type(*args.output);
    return out;
  }
  // The turbofish is kept, so `V::<T>` and `V<T>` do not dump alike.
  out = args.turbofish ? "::<" : "<";
  for (std::size_t i = 0; i < args.args.size(); ++i) {
    out += (i > 0 ? ", " : "") + dump_arg(args.args[i]);
  }
  return out + ">";
}

inline std::string join_types(const std::vector<TypeNode>& types) {
  std::string out;
  for (std::size_t i = 0; i < types.size(); ++i) out += (i > 0 ? ", " : "") + dump_type(types[i]);
  return out;
}

inline std::string dump_type(const TypeNode& type) {
  using Kind = TypeNode::Kind;
  switch (type.kind) {
    case Kind::Path:
      if (type.qself) {
        // The number is qself_position, the count of leading path segments that name the trait:
        // `<T as a::Tr<U>>::X<V>` shows 2 and `<T>::X` shows 0.
        return "qpath(" + dump_type(*type.qself) + " as " + std::to_string(type.qself_position) +
               " " + dump_path(*type.path) + ")";
      }
      return "path(" + dump_path(*type.path) + ")";
    case Kind::Reference:
      return "ref(" + (type.lifetime ? "'" + type.lifetime->name.text + " " : "") +
             (type.mutable_ ? "mut " : "") + dump_type(type.elems[0]) + ")";
    case Kind::Pointer:
      // The std::string comes first because two character pointers cannot be added.
      return std::string("ptr(") + (type.mutable_ ? "mut " : "const ") + dump_type(type.elems[0]) +
             ")";
    case Kind::Slice:
      return "slice(" + dump_type(type.elems[0]) + ")";
    case Kind::Array:
      return "array(" + dump_type(type.elems[0]) + "; " + text_of(*type.length) + ")";
    case Kind::Tuple:
      return "tuple(" + join_types(type.elems) + ")";
    case Kind::Paren:
      return "paren(" + dump_type(type.elems[0]) + ")";
    case Kind::BareFn:
      // Just the parameter types and the output are shown; parameter names, `unsafe`, the ABI,
      // `for<'a>` and a trailing `...` leave no trace in the dump.
      return "fn(" + join_types(type.elems) + ")" +
             (type.output ? " -> " + dump_type(*type.output) : "");
    case Kind::ImplTrait:
      return "impl(" + join_bounds(type.bounds) + ")";
    case Kind::TraitObject:
      // Bounds written without `dyn` get the same dump, so `Trait + Send` also reads `dyn(Trait +
      // Send)`.
      return "dyn(" + join_bounds(type.bounds) + ")";
    case Kind::Never:
      return "never";
    case Kind::Infer:
      return "infer";
    case Kind::Macro:
      // The macro's arguments are left out: `path::mac![u8; 3]` gives `macro(path::mac)`.
      return "macro(" + dump_path(type.macro->path) + ")";
    case Kind::Group:
      return "group(" + dump_type(type.elems[0]) + ")";
  }
  return "?";
}

}  // namespace orvek::testing
