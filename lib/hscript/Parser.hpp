#pragma once

#include "hscript/Ast.hpp"
#include "hscript/Lexer.hpp"

#include <string_view>

namespace hscript {

// Deeper nesting of expressions and blocks than this is a syntax error, so no text can
// exhaust the native stack while parsing or evaluating.
inline constexpr int maxNesting = 256;

// Parses a whole script into `program`. Locals get frame slots while parsing: every name
// declared with var, a parameter, a loop variable, a catch variable or a pattern binding is a
// slot of its function's frame; declarations directly at the top level are script variables.
// Throws SyntaxError. `steps`, when given, receives the work done (tokens read plus
// productions entered), which stays within a fixed multiple of the number of tokens.
void parse(std::string_view source, Program& program, std::size_t* steps = nullptr);

} // namespace hscript
