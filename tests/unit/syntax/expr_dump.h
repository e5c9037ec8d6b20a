// Compact structural dumps of expressions, patterns and blocks for the expression, pattern and
// statement tests: operators as prefix trees, `(+ a (* b c))`, so a wrong precedence, a wrong
// split or a lost part changes the dump.
#pragma once

#include <string>

#include "tests/unit/syntax/item_fixture.h"

namespace orvek::testing {

// Tokens run together, with a space only between two words (`Vec::<u8>::new`, `<T as Tr>::f`).
std::string compact(const TokenSlice& tokens);

std::string dump_expr(const ExprNode& expr);
// Empty when the tokens of every sub-expression (children, arm bodies, field values) lie in
// their parent's, in source order and apart; else the offender's tokens. Nodes read from a
// sequence of their own (the inner fields of `x.0.1`) are not compared with their parent.
std::string misplaced_tokens(const ExprNode& expr);
std::string dump_pattern(const PatternNode& pattern);
// `{s1 s2 ...}`, each statement dumped: `(let pat: T = init else {..})`, an expression with `;`
// after it when it has one, `(item ...)`, `(macro ...)`, `;`.
std::string dump_block(const BlockNode& block);

}  // namespace orvek::testing
