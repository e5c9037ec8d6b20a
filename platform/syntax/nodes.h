// Syntax nodes. Every node keeps `tokens`, the run of tokens it was read from, so printing a
// node back appends exactly what was written, with its own spans. The structured members are
// what the macros inspect; nothing is ever rebuilt from them.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/syntax/reader.h"
#include "platform/tokens/tokens.h"

namespace orvek {

struct TypeNode;
struct ExprNode;
struct AttrMeta;

// ----- literals ---------------------------------------------------------------------------

// A literal token, or `true` / `false`.
struct LiteralNode {
  TokenSlice tokens;
  std::variant<LiteralToken, IdentToken> token;  // IdentToken: `true` or `false`

  [[nodiscard]] const LiteralToken* literal() const { return std::get_if<LiteralToken>(&token); }
};

// A string literal, plain or raw.
struct StrLiteralNode {
  TokenSlice tokens;
  LiteralToken token;
};

// ----- lifetimes, paths -------------------------------------------------------------------

struct LifetimeNode {
  TokenSlice tokens;  // `'` and the name
  IdentToken name;    // the identifier after `'`
  SourceSpan apostrophe;
};

struct GenericArgsNode;

struct PathSegmentNode {
  TokenSlice tokens;
  IdentToken ident;
  std::shared_ptr<const GenericArgsNode> args;  // null when the segment has none
};

struct PathNode {
  TokenSlice tokens;
  bool leading_colon = false;
  std::vector<PathSegmentNode> segments;
};

// A bound in `T: A + 'b + ?Sized + for<'x> F(&'x u8)`.
struct TypeParamBoundNode {
  TokenSlice tokens;
  enum class Kind : std::uint8_t { Trait, Lifetime } kind = Kind::Trait;
  std::optional<PathNode> trait_path;    // Trait
  std::optional<LifetimeNode> lifetime;  // Lifetime
};

struct GenericArgNode {
  TokenSlice tokens;
  enum class Kind : std::uint8_t {
    Lifetime,    // 'a
    Type,        // T
    Const,       // 3, { N + 1 }, -1
    Binding,     // Item = T, Item<'a> = T
    Constraint,  // Item: Bound
  } kind = Kind::Type;
  std::optional<LifetimeNode> lifetime;              // Lifetime
  std::shared_ptr<const TypeNode> type;              // Type, Binding
  std::shared_ptr<const ExprNode> value;             // Const
  std::optional<IdentToken> name;                    // Binding, Constraint
  std::shared_ptr<const GenericArgsNode> name_args;  // Binding, Constraint: `Item<'a>`
  std::vector<TypeParamBoundNode> bounds;            // Constraint
};

struct GenericArgsNode {
  TokenSlice tokens;  // from `::` (turbofish) or `<` / `(` to the end
  enum class Kind : std::uint8_t { AngleBracketed, Parenthesized } kind = Kind::AngleBracketed;
  bool turbofish = false;
  std::vector<GenericArgNode> args;        // AngleBracketed
  std::vector<TypeNode> inputs;            // Parenthesized: `Fn(A, B)`
  std::shared_ptr<const TypeNode> output;  // Parenthesized: `-> C`, else null
};

// ----- types ------------------------------------------------------------------------------

struct MacroCallNode {
  TokenSlice tokens;  // the path, `!` and the group
  PathNode path;
  DelimitedGroup group;
};

struct TypeNode {
  TokenSlice tokens;
  enum class Kind : std::uint8_t {
    Path,         // T, a::B<C>, <T as Trait>::X
    Reference,    // &'a mut T
    Pointer,      // *const T
    Slice,        // [T]
    Array,        // [T; N]
    Tuple,        // (), (A,), (A, B)
    Paren,        // (T)
    BareFn,       // unsafe extern "C" fn(A) -> B, for<'a> fn(&'a u8)
    ImplTrait,    // impl A + B
    TraitObject,  // dyn A + 'b, or a bare bound list
    Never,        // !
    Infer,        // _
    Macro,        // m!(...)
    Group,        // an invisible group around a type
  } kind = Kind::Path;

  // Path: the qualified self of `<T as Trait>::X` (null without one), where `qself_position`
  // counts the leading segments of `path` that belong to the trait; the path's tokens are then
  // the whole `<T as Trait>::X`.
  std::shared_ptr<const TypeNode> qself;
  std::uint32_t qself_position = 0;
  std::optional<PathNode> path;
  // Reference, Pointer, Slice, Array, Paren, Group: `elems[0]`; Tuple: the elements;
  // BareFn: the parameter types.
  std::vector<TypeNode> elems;
  std::optional<LifetimeNode> lifetime;    // Reference
  bool mutable_ = false;                   // Reference, Pointer (`*mut`)
  std::shared_ptr<const ExprNode> length;  // Array
  std::shared_ptr<const TypeNode> output;  // BareFn: the return type, null for none
  std::vector<TypeParamBoundNode> bounds;  // ImplTrait, TraitObject
  std::optional<MacroCallNode> macro;      // Macro
};

// `-> T`, as written.
struct ReturnTypeNode {
  TokenSlice tokens;  // `->` and the type
  TypeNode type;
};

// ----- attributes ---------------------------------------------------------------------------

enum class AttrStyle : std::uint8_t { Outer, Inner };

// `#[path ...]` or `#![path ...]`. The content after the path is kept as tokens; read it as a
// meta item with `attribute_meta`.
struct AttributeNode {
  TokenSlice tokens;  // from `#` to the bracket group
  AttrStyle style = AttrStyle::Outer;
  SourceSpan pound;
  DelimitedGroup brackets;
  PathNode path;
  TokenSlice args;  // the tokens after the path, inside the brackets
};

// A nested item of a meta list: a meta item or a literal.
struct NestedArg {
  TokenSlice tokens;
  std::shared_ptr<const AttrMeta> meta;  // null for a literal
  std::optional<LiteralNode> literal;
};

struct AttrMeta {
  TokenSlice tokens;
  enum class Form : std::uint8_t { Path, List, NameValue } form = Form::Path;
  PathNode path;
  DelimitedGroup group;              // List: the group around the nested items
  SeparatedList<NestedArg> nested;   // List
  std::optional<LiteralNode> value;  // NameValue
};

// ----- expressions, patterns, statements, blocks ---------------------------------------------

// The operators of unary, reference, binary, compound-assignment and range expressions (range
// patterns use the three range forms). `expr_op_spelling` (syntax.h) gives each one's text.
// clang-format off
enum class ExprOp : std::uint8_t {
  None,
  Neg, Not, Deref,                       // -  !  *
  Ref, RefMut, RawConst, RawMut,         // &  &mut  &raw const  &raw mut
  Mul, Div, Rem, Add, Sub, Shl, Shr,     // *  /  %  +  -  <<  >>
  BitAnd, BitXor, BitOr,                 // &  ^  |
  Eq, Ne, Lt, Le, Gt, Ge,                // ==  !=  <  <=  >  >=
  And, Or,                               // &&  ||
  MulAssign, DivAssign, RemAssign, AddAssign, SubAssign, ShlAssign, ShrAssign,
  BitAndAssign, BitXorAssign, BitOrAssign,  // *=  /=  %=  +=  -=  <<=  >>=  &=  ^=  |=
  RangeHalfOpen, RangeClosed, RangeDots,    // ..  ..=  ...
};
// clang-format on

// A field of a struct or tuple value: a name, or a tuple index such as `0`.
using MemberToken = std::variant<IdentToken, LiteralToken>;

struct StmtNode;

struct BlockNode {
  TokenSlice tokens;  // the brace group (with `unsafe` / labels only where an ExprNode says so)
  DelimitedGroup group;
  std::vector<AttributeNode> attrs;  // inner attributes `#![...]` at the start
  std::vector<StmtNode> stmts;
};

struct ExprNode;
struct FieldPatternNode;

struct PatternNode {
  TokenSlice tokens;
  enum class Kind : std::uint8_t {
    Ident,
    Wild,
    Rest,
    Literal,
    Range,
    Path,
    Tuple,
    TupleStruct,
    Struct,
    Slice,
    Reference,
    Or,
    Macro,
    Paren,
    Group,
    Const
  } kind = Kind::Wild;
  std::optional<IdentToken> ident;  // Ident: `ref mut name @ sub`
  // Ident: the subpattern after `@`; Range: the ends written (see `range_has_start`); Tuple,
  // TupleStruct, Slice, Or: the elements; Reference, Paren, Group: the one inside.
  std::vector<PatternNode> children;
  bool by_ref = false;    // Ident: `ref`
  bool mutable_ = false;  // Ident: `mut`; Reference: `&mut`
  // Literal: the literal or its negation (`-1`) as an expression; Path, TupleStruct, Struct:
  // the path as a Path expression (qualified `<T as Trait>::C` included); Const: the block.
  std::shared_ptr<const ExprNode> expr;
  ExprOp range_limits = ExprOp::None;    // Range: RangeHalfOpen, RangeClosed or RangeDots
  bool range_has_start = false;          // Range: children[0] is the start
  std::optional<MacroCallNode> macro;    // Macro
  std::vector<FieldPatternNode> fields;  // Struct
  bool rest = false;                     // Struct: ends with `..`
};

// `name: pattern`, `0: pattern` or the shorthand `ref mut name` of a struct pattern.
struct FieldPatternNode {
  TokenSlice tokens;
  std::vector<AttributeNode> attrs;
  MemberToken member;
  PatternNode pattern;  // a shorthand's pattern is its binding
  bool shorthand = false;
};

// A closure parameter: `pattern` or `pattern: Type`.
struct ClosureParamNode {
  TokenSlice tokens;
  std::vector<AttributeNode> attrs;
  PatternNode pattern;
  std::shared_ptr<const TypeNode> type;  // null without `: Type`
};

struct MatchArmNode;
struct FieldValueNode;

struct ExprNode {
  TokenSlice tokens;
  enum class Kind : std::uint8_t {
    Literal,
    Path,
    Call,
    MethodCall,
    Field,
    Index,
    Unary,
    Binary,
    Assign,
    CompoundAssign,
    Cast,
    Range,
    Closure,
    Block,
    If,
    Match,
    While,
    Loop,
    ForLoop,
    Struct,
    Array,
    Repeat,
    Tuple,
    Paren,
    Macro,
    Try,
    Reference,
    Return,
    Break,
    Continue,
    Let,
    Await,
    Async,
    Const,
    Unsafe,
    Group,
    Underscore,
    Yield
  } kind = Kind::Literal;
  // Operands and sub-expressions in source order: Call: the callee, then the arguments;
  // MethodCall: the receiver, then the arguments; If: the condition and the `else` branch (an
  // If or a Block) if any; While: the condition; ForLoop: the iterated expression; Match: the
  // scrutinee; Let: the scrutinee; Closure: the body; Struct: the base after `..` if any;
  // Range: the ends written (see `range_has_start`).
  std::vector<ExprNode> children;
  std::optional<LiteralNode> literal;  // Literal
  std::optional<PathNode> path;        // Path, Struct
  std::optional<MacroCallNode> macro;  // Macro

  std::vector<AttributeNode> attrs;  // outer attributes before it; Match: then the inner ones
  ExprOp op = ExprOp::None;          // Unary, Reference, Binary, CompoundAssign, Range
  bool range_has_start = false;      // Range: children[0] is the start
  bool move_ = false;                // Closure, Async: `move`
  bool async_ = false;               // Closure: `async`
  // Path, Struct: the qualified self of `<T as Trait>::f` (null without one), where
  // `qself_position` counts the leading segments of `path` that belong to the trait.
  std::shared_ptr<const TypeNode> qself;
  std::uint32_t qself_position = 0;
  std::optional<MemberToken> member;                 // Field, MethodCall: the name or index
  std::shared_ptr<const GenericArgsNode> turbofish;  // MethodCall: `x.f::<T>()`, else null
  std::shared_ptr<const TypeNode> type;       // Cast: the type; Closure: the return type, else null
  std::shared_ptr<const LifetimeNode> label;  // Block, Loop, While, ForLoop, Break, Continue
  // Block, Unsafe, Async, Const, Loop, While, ForLoop: the body; If: the `then` branch.
  std::shared_ptr<const BlockNode> block;
  std::vector<PatternNode> patterns;     // Let, ForLoop: the one pattern
  std::vector<ClosureParamNode> params;  // Closure
  std::vector<MatchArmNode> arms;        // Match
  std::vector<FieldValueNode> fields;    // Struct
  bool rest = false;                     // Struct: `..` (with or without a base)

  ExprNode() = default;
  ExprNode(const ExprNode&) = default;
  ExprNode(ExprNode&&) = default;
  ExprNode& operator=(const ExprNode&) = default;
  ExprNode& operator=(ExprNode&&) = default;
  // Operator and postfix chains (`a + b + ...`, `x.f().g()...`) nest as deep as they are long;
  // this takes `children` apart in a loop, not by recursing once per link (expr.cc).
  ~ExprNode();
};

// `pattern if guard => body,` in a match.
struct MatchArmNode {
  TokenSlice tokens;  // attributes to the comma, if any
  std::vector<AttributeNode> attrs;
  PatternNode pattern;
  std::optional<ExprNode> guard;
  ExprNode body;
};

// `name: value`, `0: value` or the shorthand `name` of a struct literal.
struct FieldValueNode {
  TokenSlice tokens;
  std::vector<AttributeNode> attrs;
  MemberToken member;
  ExprNode value;  // a shorthand's value is the path of its name
  bool shorthand = false;
};

// One statement of a block.
struct StmtNode {
  TokenSlice tokens;  // attributes and the `;` included
  enum class Kind : std::uint8_t {
    Let,    // let pattern: Type = init else { ... };
    Item,   // fn, struct, use, impl, macro_rules! ... (kept as tokens only)
    Expr,   // an expression, with or without `;`
    Macro,  // a macro call standing alone: m!(...); or m! { ... }
    Empty,  // ;
  } kind = Kind::Empty;
  std::vector<AttributeNode> attrs;      // Let, Item (an expression keeps its own)
  std::optional<PatternNode> pattern;    // Let
  std::shared_ptr<const TypeNode> type;  // Let: `: Type`, else null
  std::optional<ExprNode> expr;          // Let: the initializer; Expr, Macro: the expression
  std::optional<BlockNode> else_block;   // Let: `else { ... }`
  bool semi = false;                     // Expr, Macro: ends with `;`
};

// ----- visibility, generics, fields, items ---------------------------------------------------

struct VisibilityNode {
  TokenSlice tokens;  // empty for an inherited visibility
  enum class Kind : std::uint8_t { Inherited, Public, Crate, Restricted } kind = Kind::Inherited;
  std::optional<PathNode> restriction;  // Restricted: `crate`, `self`, `super`, `in path`
};

struct GenericParamNode {
  TokenSlice tokens;  // attributes, name, bounds and default
  enum class Kind : std::uint8_t { Lifetime, Type, Const } kind = Kind::Type;
  std::vector<AttributeNode> attrs;
  IdentToken name;                              // without the `'` of a lifetime
  std::optional<LifetimeNode> lifetime;         // Lifetime
  TokenSlice head;                              // everything before the default: name and bounds,
                                                // or `const N : T`
  TokenSlice bounds;                            // after the `:`, empty without one
  std::vector<TypeParamBoundNode> type_bounds;  // Type
  TokenSlice default_value;                     // after the `=`, empty without one
};

struct WherePredicateNode {
  TokenSlice tokens;
};

struct WhereClauseNode {
  TokenSlice tokens;  // `where` and the predicates
  SeparatedList<WherePredicateNode> predicates;
};

struct GenericsNode {
  TokenSlice tokens;  // `<...>` (empty without parameters)
  std::vector<GenericParamNode> params;
  std::optional<WhereClauseNode> where_clause;
};

struct FieldNode {
  TokenSlice tokens;
  std::vector<AttributeNode> attrs;
  VisibilityNode vis;
  std::optional<IdentToken> name;  // none for a tuple field
  TypeNode type;
};

enum class FieldsForm : std::uint8_t { Named, Unnamed, Unit };

struct FieldsNode {
  TokenSlice tokens;  // the brace or parenthesis group, empty for unit fields
  FieldsForm form = FieldsForm::Unit;
  std::vector<FieldNode> fields;
};

struct VariantNode {
  TokenSlice tokens;
  std::vector<AttributeNode> attrs;
  IdentToken name;
  FieldsNode fields;
  std::optional<ExprNode> discriminant;  // after `=`
};

enum class ItemKind : std::uint8_t { Struct, Enum, Union };

// The item a derive is attached to.
struct DeriveTargetItem {
  TokenSlice tokens;
  std::vector<AttributeNode> attrs;
  VisibilityNode vis;
  ItemKind kind = ItemKind::Struct;
  SourceSpan keyword;  // `struct`, `enum` or `union`
  IdentToken name;
  GenericsNode generics;              // the where clause included
  FieldsNode fields;                  // Struct, Union
  std::vector<VariantNode> variants;  // Enum
  SourceSpan last_token;              // the body group, or the `;` of a tuple or unit struct
};

// ----- generic operations on nodes ----------------------------------------------------------

// Appends the node's tokens as written, with their own spans.
template <class Node>
void print_syntax_node(TokenSeq& out, const Node& node) {
  node.tokens.append_to(out);
}

// The span from the node's first token to its last; `fallback` for a node without tokens.
template <class Node>
[[nodiscard]] SourceSpan syntax_node_span(const Node& node, SourceSpan fallback) {
  if (node.tokens.empty()) return fallback;
  return join_spans(node.tokens[0].span(), node.tokens[node.tokens.size() - 1].span());
}

}  // namespace orvek
