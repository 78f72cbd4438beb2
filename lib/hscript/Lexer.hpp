#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace hscript {

enum class Tok : std::uint8_t {
    Eof,
    Int,
    Float,
    String,
    Ident,
    Op, // operators, text in `text`
    LParen,
    RParen,
    LBrace,
    RBrace,
    LBracket,
    RBracket,
    Comma,
    Semicolon,
    Colon,
    Dot,
    Question,
    Arrow,    // ->
    FatArrow, // =>
    Ellipsis, // ...
    At,       // @ of metadata
    // Single-quoted strings with $name / ${expr} arrive as
    // TplOpen (String | TplExprOpen tokens TplExprClose)* TplClose.
    TplOpen,
    TplClose,
    TplExprOpen,
    TplExprClose,
};

struct Token {
    Tok kind = Tok::Eof;
    std::string text;
    std::int32_t ival = 0;
    double fval = 0.0;
    int line = 1;
    int col = 1;
};

// A parse or lex error with its position in the source.
struct SyntaxError {
    int line;
    int col;
    std::string text;
};

// Splits source text into tokens, each with its line and column (columns count bytes from 1).
// Throws SyntaxError for an unterminated string or comment and for characters outside the
// language.
std::vector<Token> tokenize(std::string_view source);

// How a token reads in an error message.
std::string describe(const Token& t);

} // namespace hscript
