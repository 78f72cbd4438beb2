/*
 * Turns script source into a flat list of tokens in one left-to-right pass, ending with an Eof
 * token. The main loop skips blanks and comments, then reads one token at a time, handing numbers,
 * strings and single-quoted templates to routines of their own. A template is split into text
 * pieces and embedded expressions, and the code inside ${...} goes back through the same token
 * reader, so templates can nest. The first error ends the pass by throwing.
 */
#include "hscript/Lexer.hpp"

#include "core/Std.hpp"
#include "core/StringTools.hpp"

#include <cstring>

namespace hscript {

namespace {

bool isIdentStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isIdentChar(char c) {
    return isIdentStart(c) || isDigit(c);
}
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Template strings nest (a ${'...'} inside a template); deeper than this is refused.
constexpr int maxTemplateNesting = 64;

// Longest operators first so ">>>=" wins over ">>" and ">".
constexpr const char* operators[] = {
    ">>>=", "<<=", ">>=", ">>>", "&&", "||", "==", "!=", "<=", ">=", "+=", "-=",
    "*=",   "/=",  "%=",  "&=",  "|=", "^=", "++", "--", "<<", ">>", "??", "+",
    "-",    "*",   "/",   "%",   "&",  "|",  "^",  "~",  "!",  "<",  ">",  "="};

// Holds a view of the source, so the text must outlive the object; the tokens own copies of their
// text and may outlive both. One object serves one run(), which moves the token list out.
class Lexer {
  public:
    explicit Lexer(std::string_view src) : s_(src) {}

    std::vector<Token> run() {
        while (true) {
            skipSpace();
            if (pos_ >= s_.size()) break;
            lexToken();
        }
        // The Eof token closes the list even for empty source; the parser's peek() and next() rest
        // on it being the last entry when they look past the end.
        Token eof = make(Tok::Eof);
        out_.push_back(eof);
        return std::move(out_);
    }

  private:
    // Takes the position as it stands, so it must be called before the token's characters are
    // consumed. With lineStart_ 10 and pos_ 12 the column is 3.
    Token make(Tok k) const {
        Token t;
        t.kind = k;
        t.line = line_;
        t.col = static_cast<int>(pos_ - lineStart_) + 1;
        return t;
    }
    [[noreturn]] void fail(int line, int col, std::string text) const {
        throw SyntaxError{line, col, std::move(text)};
    }
    char peek(std::size_t ahead = 0) const { return pos_ + ahead < s_.size() ? s_[pos_ + ahead] : '\0'; }
    // Keeps line_ and lineStart_ in step with newlines. Code that moves pos_ directly does so on
    // bytes it knows are not newlines; a new path that can cross one has to come through here, or
    // later positions would be off.
    void advance() {
        if (s_[pos_] == '\n') {
            ++line_;
            lineStart_ = pos_ + 1;
        }
        ++pos_;
    }

    void skipSpace() {
        while (pos_ < s_.size()) {
            char c = s_[pos_];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                advance();
            } else if (c == '/' && peek(1) == '/') {
                while (pos_ < s_.size() && s_[pos_] != '\n')
                    ++pos_;
            } else if (c == '/' && peek(1) == '*') {
                // Remembered so that an unterminated comment is reported where it opens and not at
                // the end of the source. Both opening characters are skipped before the search, so
                // the star of the opening cannot also serve as the star of the closing.
                Token start = make(Tok::Eof);
                pos_ += 2;
                while (pos_ < s_.size() && !(s_[pos_] == '*' && peek(1) == '/'))
                    advance();
                if (pos_ >= s_.size()) fail(start.line, start.col, "Unterminated comment");
                pos_ += 2;
            } else {
                break;
            }
        }
    }

    void lexToken() {
        char c = s_[pos_];
        Token t = make(Tok::Eof);
        if (isIdentStart(c)) {
            std::size_t b = pos_;
            while (pos_ < s_.size() && isIdentChar(s_[pos_]))
                ++pos_;
            t.kind = Tok::Ident;
            t.text.assign(s_.substr(b, pos_ - b));
            out_.push_back(std::move(t));
            return;
        }
        if (isDigit(c) || (c == '.' && isDigit(peek(1)))) return lexNumber(t);
        if (c == '"') return lexString(t);
        if (c == '\'') return lexTemplate(t);
        auto single = [&](Tok k, std::size_t len) {
            t.kind = k;
            t.text.assign(s_.substr(pos_, len));
            pos_ += len;
            out_.push_back(std::move(t));
        };
        switch (c) {
        case '(':
            return single(Tok::LParen, 1);
        case ')':
            return single(Tok::RParen, 1);
        case '{':
            // Inside ${...} the top of braces_ counts the braces the expression itself has opened,
            // so the "}" of a block or object there is told from the one that ends the expression.
            if (!braces_.empty()) ++braces_.back();
            return single(Tok::LBrace, 1);
        case '}':
            if (!braces_.empty()) {
                // With no inner brace open, this "}" ends the embedded expression. For ${ {a: 1} }
                // the count goes 0, 1, 0, so the first "}" is an RBrace and the second a
                // TplExprClose.
                if (braces_.back() == 0) return single(Tok::TplExprClose, 1);
                --braces_.back();
            }
            return single(Tok::RBrace, 1);
        case '[':
            return single(Tok::LBracket, 1);
        case ']':
            return single(Tok::RBracket, 1);
        case ',':
            return single(Tok::Comma, 1);
        case ';':
            return single(Tok::Semicolon, 1);
        case ':':
            return single(Tok::Colon, 1);
        case '?':
            if (peek(1) == '?') return single(Tok::Op, 2);
            // With a digit after the dot, "c ?.5 : 1" is a ternary with the number .5, not a field
            // access.
            if (peek(1) == '.' && !isDigit(peek(2))) return single(Tok::Op, 2); // ?.: null-safe field
            return single(Tok::Question, 1);
        case '@':
            return single(Tok::At, 1);
        case '.':
            if (peek(1) == '.' && peek(2) == '.') return single(Tok::Ellipsis, 3);
            return single(Tok::Dot, 1);
        case '-':
            if (peek(1) == '>') return single(Tok::Arrow, 2);
            break;
        case '=':
            if (peek(1) == '>') return single(Tok::FatArrow, 2);
            break;
        default:
            break;
        }
        for (const char* op : operators) {
            std::size_t len = std::strlen(op);
            if (s_.substr(pos_, len) == op) return single(Tok::Op, len);
        }
        std::string shown = static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F
                                ? "character " + std::to_string(static_cast<unsigned char>(c))
                                : "\"" + std::string(1, c) + "\"";
        fail(t.line, t.col, "Unexpected " + shown);
    }

    void lexNumber(Token& t) {
        std::size_t b = pos_;
        if (s_[pos_] == '0' && (peek(1) == 'x' || peek(1) == 'X')) {
            pos_ += 2;
            std::uint64_t v = 0;
            std::size_t digits = 0;
            while (pos_ < s_.size() && hexValue(s_[pos_]) >= 0) {
                v = (v << 4) | static_cast<std::uint64_t>(hexValue(s_[pos_]));
                ++pos_;
                ++digits;
            }
            if (digits == 0) fail(t.line, t.col, "Invalid number");
            t.kind = Tok::Int;
            // Wraps to 32 bits: 0xFFFFFFFF becomes -1, and of a longer literal the last eight
            // digits count.
            t.ival = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
            t.text.assign(s_.substr(b, pos_ - b));
            out_.push_back(std::move(t));
            return;
        }
        bool isFloat = false;
        while (pos_ < s_.size() && isDigit(s_[pos_]))
            ++pos_;
        // The dot belongs to the number unless another dot or a name follows: "1.5" and "1." are
        // Floats, "0...5" is Int, Ellipsis, Int, and "1.foo" is Int, Dot, Ident.
        if (peek() == '.' && peek(1) != '.' && !isIdentStart(peek(1))) {
            isFloat = true;
            ++pos_;
            while (pos_ < s_.size() && isDigit(s_[pos_]))
                ++pos_;
        }
        if (peek() == 'e' || peek() == 'E') {
            std::size_t save = pos_;
            ++pos_;
            if (peek() == '+' || peek() == '-') ++pos_;
            if (isDigit(peek())) {
                isFloat = true;
                while (pos_ < s_.size() && isDigit(s_[pos_]))
                    ++pos_;
            } else {
                pos_ = save;
            }
        }
        t.text.assign(s_.substr(b, pos_ - b));
        if (isFloat) {
            t.kind = Tok::Float;
            std::size_t used = 0; // the text is a whole number already, in the script's own notation
            t.fval = core::Std::scanFloat(t.text, used);
        } else {
            std::uint64_t v = 0;
            // Unsigned arithmetic wraps without undefined behaviour and the low 32 bits are kept,
            // so 2147483648 becomes -2147483648. The parser's folding of a leading minus relies on
            // this to read the smallest Int.
            for (char d : t.text)
                v = v * 10 + static_cast<std::uint64_t>(d - '0');
            t.kind = Tok::Int;
            t.ival = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
        }
        out_.push_back(std::move(t));
    }

    // Reads an escape after the backslash into `out`.
    void escape(std::string& out, const Token& start) {
        if (pos_ >= s_.size()) fail(start.line, start.col, "Unterminated string");
        char e = s_[pos_];
        ++pos_;
        switch (e) {
        case 'n':
            out += '\n';
            return;
        case 't':
            out += '\t';
            return;
        case 'r':
            out += '\r';
            return;
        case '0':
            out += '\0';
            return;
        case '\\':
            out += '\\';
            return;
        case '"':
            out += '"';
            return;
        case '\'':
            out += '\'';
            return;
        case '$':
            out += '$';
            return;
        case 'x': {
            int h1 = hexValue(peek()), h2 = hexValue(peek(1));
            if (h1 < 0 || h2 < 0) fail(line_, static_cast<int>(pos_ - lineStart_), "Invalid escape sequence");
            pos_ += 2;
            // The two digits name a code point, not a raw byte: \xE9 adds the two UTF-8 bytes of
            // U+00E9.
            core::StringTools::appendUtf8(out, static_cast<std::uint32_t>(h1 * 16 + h2));
            return;
        }
        case 'u': {
            std::uint32_t code = 0;
            bool braced = peek() == '{';
            if (braced) ++pos_;
            int n = 0;
            while (hexValue(peek()) >= 0 && n < (braced ? 6 : 4)) {
                code = code * 16 + static_cast<std::uint32_t>(hexValue(peek()));
                ++pos_;
                ++n;
            }
            if (n == 0 || (braced && peek() != '}'))
                fail(line_, static_cast<int>(pos_ - lineStart_), "Invalid escape sequence");
            if (braced) ++pos_;
            core::StringTools::appendUtf8(out, code);
            return;
        }
        default:
            fail(line_, static_cast<int>(pos_ - lineStart_),
                 "Invalid escape sequence \\" + std::string(1, e));
        }
    }

    void lexString(Token& t) {
        advance(); // the quote
        std::string text;
        while (true) {
            if (pos_ >= s_.size()) fail(t.line, t.col, "Unterminated string");
            char c = s_[pos_];
            if (c == '"') {
                ++pos_;
                break;
            }
            if (c == '\\') {
                ++pos_;
                escape(text, t);
                continue;
            }
            text += c;
            advance();
        }
        t.kind = Tok::String;
        t.text = std::move(text);
        out_.push_back(std::move(t));
    }

    void lexTemplate(Token& t) {
        // Each open ${...} has an entry in braces_ and adds a level of lexTemplate() and
        // lexToken() calls, so this bound also limits the native stack used.
        if (static_cast<int>(braces_.size()) >= maxTemplateNesting)
            fail(t.line, t.col, "Strings nested too deeply");
        advance();
        t.kind = Tok::TplOpen;
        out_.push_back(t);
        std::string text;
        Token piece = make(Tok::String);
        // Emits the collected text as one String token and skips empty text, so '$a$b' has no
        // String between its two expressions. `piece` carries the position where the text began.
        auto flush = [&]() {
            if (!text.empty()) {
                piece.text = std::move(text);
                out_.push_back(piece);
                text.clear();
            }
        };
        while (true) {
            if (pos_ >= s_.size()) fail(t.line, t.col, "Unterminated string");
            char c = s_[pos_];
            if (c == '\'') {
                flush();
                Token close = make(Tok::TplClose);
                ++pos_;
                out_.push_back(close);
                return;
            }
            if (c == '\\') {
                ++pos_;
                escape(text, t);
                continue;
            }
            // A doubled dollar stands for one and stops what follows from being read as an
            // expression: '$$x' is the text $x. A dollar followed by, say, a space falls through
            // as plain text.
            if (c == '$' && peek(1) == '$') {
                text += '$';
                pos_ += 2;
                continue;
            }
            if (c == '$' && isIdentStart(peek(1))) {
                flush();
                // $name is given the same token shape as ${name}, so the parser has one form to
                // read. Just the bare name is taken: '$a.b' is the value of a followed by the text
                // .b.
                out_.push_back(make(Tok::TplExprOpen));
                ++pos_;
                Token id = make(Tok::Ident);
                std::size_t b = pos_;
                while (pos_ < s_.size() && isIdentChar(s_[pos_]))
                    ++pos_;
                id.text.assign(s_.substr(b, pos_ - b));
                out_.push_back(std::move(id));
                out_.push_back(make(Tok::TplExprClose));
                piece = make(Tok::String);
                continue;
            }
            if (c == '$' && peek(1) == '{') {
                flush();
                Token open = make(Tok::TplExprOpen);
                pos_ += 2;
                out_.push_back(open);
                braces_.push_back(0);
                while (true) {
                    skipSpace();
                    if (pos_ >= s_.size()) fail(t.line, t.col, "Unterminated string");
                    std::size_t before = out_.size();
                    lexToken();
                    // Stops at the "}" that belongs to this expression. A template nested inside
                    // ends its own token run with TplClose, so its inner TplExprClose is not
                    // mistaken for this one.
                    if (out_.size() > before && out_.back().kind == Tok::TplExprClose && braces_.back() == 0)
                        break;
                }
                braces_.pop_back();
                piece = make(Tok::String);
                continue;
            }
            if (text.empty()) piece = make(Tok::String);
            text += c;
            advance();
        }
    }

    std::string_view s_;
    std::size_t pos_ = 0;
    int line_ = 1;
    std::size_t lineStart_ = 0;
    std::vector<Token> out_;
    std::vector<int> braces_; // open braces inside each ${...} being read
};

} // namespace

std::vector<Token> tokenize(std::string_view source) {
    // Editors on some systems start a UTF-8 file with a byte-order mark; it is no part of the code.
    if (source.starts_with("\xEF\xBB\xBF")) source.remove_prefix(3);
    return Lexer(source).run();
}

// Eof and the template marks need fixed wording because the lexer can leave their text empty; most
// other kinds are quoted from `text`. A string is named by its kind, so a long literal does not
// fill the message.
std::string describe(const Token& t) {
    switch (t.kind) {
    case Tok::Eof:
        return "end of file";
    case Tok::String:
        return "string";
    case Tok::TplOpen:
    case Tok::TplClose:
        return "\"'\"";
    case Tok::TplExprOpen:
        return "\"${\"";
    case Tok::TplExprClose:
        return "\"}\"";
    default:
        return "\"" + t.text + "\"";
    }
}

} // namespace hscript
