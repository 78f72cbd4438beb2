/*
 * Builds the syntax tree of a script from its tokens by recursive descent: routines for the
 * constructs read their tokens and call one another for the parts, and operators are grouped by
 * precedence climbing. Names are resolved on the way. A local becomes a slot number plus the count
 * of frames to go outward, while a name not found in an open scope is left for the interpreter to
 * look up. Nodes, functions, switch cases and catches are stored in the Program and linked by
 * pointers. Syntax errors are thrown as SyntaxError, leaving the Program partly filled.
 */
#include "hscript/Parser.hpp"

#include "core/ScriptNesting.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

namespace hscript {

namespace {

bool isAssignOp(const std::string& op) {
    return op == "=" || op == "+=" || op == "-=" || op == "*=" || op == "/=" || op == "%=" || op == "&=" ||
           op == "|=" || op == "^=" || op == "<<=" || op == ">>=" || op == ">>>=";
}

// Higher numbers bind tighter, and -1 means the token does not continue a binary expression. So
// "0...n - 1" (3 against 7) is a range up to n - 1, "a == b | c" (4 against 5) compares a with b |
// c, and "%" (9) groups before "*" (8).
int precedence(const Token& t) {
    if (t.kind == Tok::Ellipsis) return 3;
    if (t.kind != Tok::Op) return -1;
    const std::string& o = t.text;
    if (o == "??") return 0;
    if (o == "||") return 1;
    if (o == "&&") return 2;
    if (o == "==" || o == "!=" || o == "<" || o == "<=" || o == ">" || o == ">=") return 4;
    if (o == "|" || o == "&" || o == "^") return 5;
    if (o == "<<" || o == ">>" || o == ">>>") return 6;
    if (o == "+" || o == "-") return 7;
    if (o == "*" || o == "/") return 8;
    if (o == "%") return 9;
    return -1;
}

bool isModifier(const std::string& s) {
    return s == "static" || s == "public" || s == "private" || s == "inline" || s == "override" ||
           s == "dynamic" || s == "extern" || s == "macro";
}

// Works over a token list that keeps its length while parsing, so references to tokens stay valid
// across next(). The list must end with Eof, as tokenize() leaves it. One object parses one
// program; after an error it is in the middle of a construct and is not used again.
class Parser {
  public:
    Parser(std::vector<Token> toks, Program& p) : t_(std::move(toks)), p_(p) {
        auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
        std::size_t left = core::ScriptNesting::stackLeft();
        // The stack grows downward, so the floor is the lowest usable address plus the reserve.
        // With 1000 bytes left and a reserve of 300 it lies 700 below this frame; with 200 left,
        // min() puts it at this frame itself. If the stack cannot be measured the floor stays 0
        // and the address check in Depth does not fire.
        if (left != std::numeric_limits<std::size_t>::max())
            stackFloor_ = here - left + std::min(left, core::ScriptNesting::stackReserve);
    }

    void program() {
        scopes_.emplace_back();
        scopes_.back().top = true;
        // The outermost block of the top scope stays empty: names declared directly there become
        // interpreter variables, and those in inner blocks, which do take slots, go into blocks of
        // their own. topSlots therefore counts just the latter.
        scopes_.back().blocks.emplace_back();
        while (peek().kind != Tok::Eof) {
            Node* s = statement();
            if (s) p_.statements.push_back(s);
            endStatement(Tok::Eof);
        }
        p_.topSlots = scopes_.back().slots;
    }

    std::size_t steps = 0;

  private:
    // Mirrors one run-time frame: a function, a for loop or the program's top level. `blocks`
    // lists the visible names by nested block, innermost last; `slots` is the number handed out so
    // far; `loops` counts the loops open in this frame, so a function made inside a loop starts at
    // 0 and cannot break out of it.
    struct Scope {
        std::vector<std::vector<std::pair<std::string, int>>> blocks;
        int slots = 0;
        int loops = 0;
        bool top = false;
    };

    // ---- tokens ----
    const Token& peek(std::size_t ahead = 0) const {
        std::size_t i = pos_ + ahead;
        return i < t_.size() ? t_[i] : t_.back();
    }
    const Token& next() {
        ++steps;
        const Token& t = t_[pos_];
        // The position stays on Eof once it gets there, so repeated calls give Eof again. last_
        // lets endStatement() see whether the statement just read ended in "}".
        if (pos_ + 1 < t_.size()) ++pos_;
        last_ = t.kind;
        return t;
    }
    bool isOp(const char* op, std::size_t ahead = 0) const {
        const Token& t = peek(ahead);
        return t.kind == Tok::Op && t.text == op;
    }
    bool isWord(const char* w, std::size_t ahead = 0) const {
        const Token& t = peek(ahead);
        return t.kind == Tok::Ident && t.text == w;
    }
    [[noreturn]] void unexpected(const Token& t) const {
        if (t.kind == Tok::Eof) throw SyntaxError{t.line, t.col, "Unexpected end of file"};
        throw SyntaxError{t.line, t.col, "Unexpected " + describe(t)};
    }
    const Token& expect(Tok k) {
        if (peek().kind != k) unexpected(peek());
        return next();
    }
    std::string ident() {
        if (peek().kind != Tok::Ident) unexpected(peek());
        return next().text;
    }

    // Every production reads a token within a few steps; far more steps than tokens would mean a
    // loop that makes no progress, which ends as an error instead of a hang.
    void countStep(const Token& at) {
        // The limit scales with the source: 10 tokens including Eof allow 640 steps. Tokens read
        // and productions entered share the counter.
        if (++steps > stepBudget * t_.size()) throw SyntaxError{at.line, at.col, "Parser made no progress"};
    }
    static constexpr std::size_t stepBudget = 64;

    // ---- nodes and scopes ----
    Node* node(N kind, const Token& at) {
        // Nodes are linked by raw pointers while more are added, so p_.nodes has to be a container
        // that keeps its elements in place as it grows.
        Node& n = p_.nodes.emplace_back();
        n.kind = kind;
        n.line = at.line;
        n.col = at.col;
        return &n;
    }
    // Counts one level of nesting for as long as the object lives, so a recursive production
    // declares one on entry and the level is given back when it returns.
    struct Depth {
        Parser& p;
        explicit Depth(Parser& parser, const Token& at) : p(parser) {
            p.countStep(at);
            if (++p.depth_ > maxNesting) throw SyntaxError{at.line, at.col, "Nesting too deep"};
            // A parse started deep inside other script calls may have less native stack left than
            // the nesting limit needs.
            if (reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)) < p.stackFloor_)
                throw SyntaxError{at.line, at.col, core::ScriptNesting::overflowMessage};
        }
        ~Depth() { --p.depth_; }
    };
    Scope& scope() { return scopes_.back(); }
    int declare(const std::string& name) {
        Scope& s = scope();
        // Slots are not reused when a block closes. In { var a; } { var b; } a gets 0 and b gets
        // 1, and a second `var a` in one block gets a new slot, so a slot stands for one
        // declaration throughout the frame.
        int slot = s.slots++;
        s.blocks.back().emplace_back(name, slot);
        return slot;
    }
    bool atTopLevel() const { return scopes_.back().top && scopes_.back().blocks.size() == 1; }
    Node* reference(const std::string& name, const Token& at) {
        // Searches from the innermost scope and the latest declaration outward, so inner names
        // shadow outer ones. `up` is the number of frames to step out: with top level, function
        // and for loop open, a name of the function is at index 1 of 3 and gets 3 - 1 - 1 = 1.
        for (std::size_t i = scopes_.size(); i-- > 0;) {
            const Scope& s = scopes_[i];
            for (std::size_t b = s.blocks.size(); b-- > 0;)
                for (std::size_t k = s.blocks[b].size(); k-- > 0;)
                    if (s.blocks[b][k].first == name) {
                        Node* n = node(N::Local, at);
                        n->slot = s.blocks[b][k].second;
                        n->up = static_cast<int>(scopes_.size() - 1 - i);
                        n->name = name;
                        return n;
                    }
        }
        Node* n = node(N::Name, at);
        n->name = name;
        return n;
    }

    // ---- statements ----
    void endStatement(Tok closer) {
        bool ended = endedAtClose_;
        endedAtClose_ = false;
        if (peek().kind == Tok::Semicolon) {
            next();
            return;
        }
        // Without ";" a statement may end in "}", end with a do-while, or stand last before the
        // closer. So `var o = {a: 1}` needs no semicolon, while `a b` is an error at b.
        if (last_ == Tok::RBrace || ended || peek().kind == closer) return;
        unexpected(peek());
    }

    Node* statement() {
        const Token& t = peek();
        if (t.kind == Tok::LBrace) return looksLikeObject(false) ? expr() : block();
        if (endsAtItsBrace()) {
            // Read as the construct alone: what follows its "}" ("[", "(", "-", "++" on the next
            // line) starts the next statement instead of indexing, calling or subtracting it.
            Depth d(*this, t);
            return primary();
        }
        if (isWord("do") && peek(1).kind != Tok::Arrow) {
            // A do-while ends with the ")" of its condition: a "[" or "(" on the next line starts
            // the next statement.
            Depth d(*this, t);
            Node* loop = primary();
            // Set after the loop has been read, because the statements of a braced body go through
            // endStatement(), which clears the flag.
            endedAtClose_ = true;
            return loop;
        }
        return expr();
    }

    // Whether a statement starts with for, while, if, switch, try or a named function (after
    // any modifiers). Each ends with its last part, so one ending in "}" ends the statement there.
    bool endsAtItsBrace() const {
        std::size_t at = 0;
        while (peek(at).kind == Tok::Ident && isModifier(peek(at).text))
            ++at;
        const Token& w = peek(at);
        if (w.kind != Tok::Ident || peek(at + 1).kind == Tok::Arrow) return false;
        // An unnamed function is left to expr(), so one written at the start of a statement can be
        // called on the spot: function() { ... }().
        if (w.text == "function") return peek(at + 1).kind == Tok::Ident;
        return w.text == "for" || w.text == "while" || w.text == "if" || w.text == "switch" ||
               w.text == "try";
    }

    Node* block() {
        const Token& open = expect(Tok::LBrace);
        Depth d(*this, open);
        Node* b = node(N::Block, open);
        scope().blocks.emplace_back();
        while (peek().kind != Tok::RBrace) {
            if (peek().kind == Tok::Eof) unexpected(peek());
            b->kids.push_back(statement());
            endStatement(Tok::RBrace);
        }
        next();
        scope().blocks.pop_back();
        return b;
    }

    // ---- expressions ----
    Node* expr() {
        const Token& at = peek();
        Depth d(*this, at);
        Node* lhs = ternary();
        if (peek().kind == Tok::Op && isAssignOp(peek().text)) {
            const Token& opTok = next();
            checkTarget(lhs, opTok);
            Node* a = node(N::Assign, opTok);
            // Drops the "=": "+=" leaves "+", ">>>=" leaves ">>>", and a plain "=" leaves an empty
            // op, which parenthesized() takes as the mark of a default value.
            a->op = opTok.text.substr(0, opTok.text.size() - 1);
            a->opc = opFromText(a->op);
            a->kids = {lhs, expr()};
            return a;
        }
        return lhs;
    }

    // Variables, fields and indexed elements can be stored to; a call, constant or operator result
    // on the left, as in f() = 1, is refused while parsing.
    void checkTarget(Node* n, const Token& at) const {
        if (n->kind != N::Local && n->kind != N::Name && n->kind != N::Field && n->kind != N::Index)
            throw SyntaxError{at.line, at.col, "Invalid assignment"};
    }

    Node* ternary() {
        Node* c = binary(0);
        if (peek().kind == Tok::Question) {
            const Token& q = next();
            Node* t = node(N::Ternary, q);
            Node* a = expr();
            expect(Tok::Colon);
            Node* b = expr();
            t->kids = {c, a, b};
            return t;
        }
        return c;
    }

    // Reads operators of at least minPrec. The right operand is read with p + 1, so operators of
    // equal rank group to the left: in a - b - c the first rhs stops before the second "-", a - b
    // becomes lhs, and the loop goes on with c.
    Node* binary(int minPrec) {
        Node* lhs = unary();
        while (true) {
            int p = precedence(peek());
            if (p < minPrec || p < 0) return lhs;
            const Token& opTok = next();
            Node* rhs = binary(p + 1);
            Node* n;
            if (opTok.kind == Tok::Ellipsis) {
                n = node(N::Range, opTok);
            } else if (opTok.text == "&&") {
                n = node(N::And, opTok);
            } else if (opTok.text == "||") {
                n = node(N::Or, opTok);
            } else if (opTok.text == "??") {
                n = node(N::Coalesce, opTok);
            } else {
                n = node(N::Binop, opTok);
                n->op = opTok.text;
                n->opc = opFromText(n->op);
            }
            n->kids = {lhs, rhs};
            lhs = n;
        }
    }

    Node* unary() {
        const Token& t = peek();
        if (t.kind == Tok::Op && (t.text == "-" || t.text == "!" || t.text == "~")) {
            Depth d(*this, t);
            next();
            Node* operand = unary();
            if (t.text == "-" && operand->kind == N::Const && operand->value.isNumber()) {
                const core::Value& v = operand->value;
                // Folds a minus into a number constant. Negating through unsigned wraps instead of
                // overflowing: the lexer reads 2147483648 as -2147483648, and its negation is the
                // same value, so the smallest Int can be written out.
                operand->value =
                    v.isInt()
                        ? core::Value(static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(v.asInt())))
                        : core::Value(-v.asFloat());
                return operand;
            }
            Node* n = node(N::Unop, t);
            n->op = t.text;
            n->opc = t.text == "-" ? Op::Neg : opFromText(t.text);
            n->kids = {operand};
            return n;
        }
        if (t.kind == Tok::Op && (t.text == "++" || t.text == "--")) {
            Depth d(*this, t);
            next();
            Node* target = unary();
            checkTarget(target, t);
            Node* n = node(N::IncDec, t);
            n->op = t.text;
            n->opc = opFromText(t.text);
            n->kids = {target};
            return n;
        }
        return postfix(primary());
    }

    Node* postfix(Node* e) {
        while (true) {
            const Token& t = peek();
            bool nullSafe = t.kind == Tok::Op && t.text == "?.";
            if (t.kind == Tok::Dot || nullSafe) {
                next();
                const Token& nameTok = peek();
                Node* f = node(N::Field, nameTok);
                f->name = ident();
                f->kids = {e};
                f->flag = nullSafe;
                e = f;
            } else if (t.kind == Tok::LBracket) {
                next();
                Node* i = node(N::Index, t);
                i->kids = {e, expr()};
                expect(Tok::RBracket);
                e = i;
            } else if (t.kind == Tok::LParen) {
                next();
                Node* c = node(N::Call, t);
                c->kids.push_back(e);
                arguments(c->kids);
                // A call to an unresolved `trace` becomes a node of its own whose kids are the
                // arguments alone, unlike Call, where kids[0] is the callee. A local or parameter
                // of that name is N::Local and stays an ordinary call.
                if (e->kind == N::Name && e->name == "trace") {
                    c->kind = N::Trace;
                    c->kids.erase(c->kids.begin());
                }
                e = c;
            } else if (t.kind == Tok::Op && (t.text == "++" || t.text == "--")) {
                checkTarget(e, t);
                next();
                Node* n = node(N::IncDec, t);
                n->op = t.text;
                n->opc = opFromText(t.text);
                n->flag = true;
                n->kids = {e};
                e = n;
            } else {
                return e;
            }
        }
    }

    // After "(": expressions up to ")".
    void arguments(std::vector<Node*>& out) {
        // The test runs again after a comma, so a trailing one is accepted: f(1, 2,) passes two
        // arguments.
        while (peek().kind != Tok::RParen) {
            out.push_back(expr());
            if (peek().kind != Tok::Comma) break;
            next();
        }
        expect(Tok::RParen);
    }

    Node* primary() {
        const Token& t = peek();
        countStep(t);
        switch (t.kind) {
        case Tok::Int: {
            next();
            Node* n = node(N::Const, t);
            n->value = core::Value(t.ival);
            return n;
        }
        case Tok::Float: {
            next();
            Node* n = node(N::Const, t);
            n->value = core::Value(t.fval);
            return n;
        }
        case Tok::String: {
            next();
            Node* n = node(N::Const, t);
            n->value = core::Value(t.text);
            return n;
        }
        case Tok::TplOpen:
            return templateString();
        case Tok::LParen:
            return parenthesized();
        case Tok::LBracket:
            return arrayOrMap();
        case Tok::LBrace:
            return looksLikeObject() ? objectLiteral() : block();
        case Tok::At: {
            next();
            if (peek().kind == Tok::Colon) next();
            ident();
            if (peek().kind == Tok::LParen) {
                next();
                std::vector<Node*> ignored;
                arguments(ignored);
            }
            return primary();
        }
        case Tok::Ident:
            return word();
        default:
            unexpected(t);
        }
    }

    Node* word() {
        const Token& t = peek();
        const std::string& w = t.text;
        // Has to come before the words below: a lambda with one bare parameter, x -> x + 1, shows
        // itself by the arrow after the name. The words in isKeyword() are held back so they keep
        // their own meaning.
        if (peek(1).kind == Tok::Arrow && !isKeyword(w)) {
            next();
            next();
            std::vector<std::pair<std::string, Node*>> params = {{w, nullptr}};
            return arrowFunction(params, t);
        }
        if (w == "true" || w == "false" || w == "null") {
            next();
            Node* n = node(N::Const, t);
            if (w != "null") n->value = core::Value(w == "true");
            return n;
        }
        if (isModifier(w)) {
            next();
            return primary();
        }
        if (w == "var" || w == "final") return varDecl();
        if (w == "function") return functionExpr();
        if (w == "if") return ifExpr();
        if (w == "while") return whileLoop();
        if (w == "do") return doWhile();
        if (w == "for") return forLoop();
        if (w == "switch") return switchExpr();
        if (w == "try") return tryCatch();
        if (w == "new") return newExpr();
        if (w == "cast") return castExpr();
        if (w == "import") return importDecl();
        if (w == "break" || w == "continue") {
            next();
            if (scope().loops == 0)
                throw SyntaxError{t.line, t.col,
                                  w == "break" ? "Break outside a loop" : "Continue outside a loop"};
            return node(w == "break" ? N::Break : N::Continue, t);
        }
        if (w == "return") {
            next();
            Node* r = node(N::Return, t);
            Tok k = peek().kind;
            // Line ends do not count: a bare return needs ";", "}" or the end of the source after
            // it, otherwise the next expression is taken as its value.
            if (k != Tok::Semicolon && k != Tok::RBrace && k != Tok::Eof) r->kids.push_back(expr());
            return r;
        }
        if (w == "throw") {
            next();
            Node* n = node(N::Throw, t);
            n->kids.push_back(expr());
            return n;
        }
        if (w == "untyped") {
            next();
            return expr();
        }
        if (w == "package" || w == "using") {
            next();
            Node* n = node(N::Const, t);
            while (peek().kind == Tok::Ident || peek().kind == Tok::Dot)
                next();
            return n;
        }
        if (w == "class" || w == "typedef" || w == "enum" || w == "abstract" || w == "interface")
            throw SyntaxError{t.line, t.col, "Type declarations are not supported in scripts"};
        next();
        return reference(w, t);
    }

    static bool isKeyword(const std::string& w) {
        static const char* words[] = {"var",      "final", "function", "if",   "else",    "while",
                                      "do",       "for",   "switch",   "case", "default", "try",
                                      "catch",    "throw", "new",      "cast", "return",  "break",
                                      "continue", "true",  "false",    "null", "import",  "untyped"};
        for (const char* k : words)
            if (w == k) return true;
        return false;
    }

    Node* templateString() {
        const Token& open = next();
        Node* result = node(N::Const, open);
        // Starting from a string puts a string on the left of the first "+", so '${1}${2}' joins
        // text instead of adding numbers. The parts are chained to the left: 'a${b}c' becomes
        // ((start + "a") + b) + "c".
        result->value = core::Value("");
        while (peek().kind != Tok::TplClose) {
            Node* part;
            if (peek().kind == Tok::String) {
                const Token& s = next();
                part = node(N::Const, s);
                part->value = core::Value(s.text);
            } else {
                expect(Tok::TplExprOpen);
                part = expr();
                expect(Tok::TplExprClose);
            }
            Node* add = node(N::Binop, open);
            add->op = "+";
            add->opc = Op::Add;
            add->kids = {result, part};
            result = add;
        }
        next();
        return result;
    }

    Node* parenthesized() {
        const Token& open = next();
        if (peek().kind == Tok::RParen && peek(1).kind == Tok::Arrow) {
            next();
            next();
            std::vector<std::pair<std::string, Node*>> none;
            return arrowFunction(none, open);
        }
        struct Item {
            Node* e;
            bool marked;
        };
        // Until the ")" it is open whether this is a grouped expression or a parameter list, so
        // the items are read as expressions and turned into parameters if "->" follows.
        std::vector<Item> items;
        while (true) {
            bool marked = false;
            if (peek().kind == Tok::Question) {
                next();
                marked = true;
            }
            Node* e = expr();
            if (peek().kind == Tok::Colon) {
                next();
                type();
                marked = true;
            }
            items.push_back({e, marked});
            if (peek().kind != Tok::Comma) break;
            next();
        }
        expect(Tok::RParen);
        if (peek().kind == Tok::Arrow) {
            const Token& arrow = next();
            std::vector<std::pair<std::string, Node*>> params;
            for (const Item& it : items) {
                Node* e = it.e;
                // A parameter may bear the name of a variable already in scope, in which case it
                // was read as N::Local; just its name matters here, since arrowFunction() declares
                // it afresh.
                if ((e->kind == N::Name || e->kind == N::Local))
                    params.emplace_back(e->name, nullptr);
                else if (e->kind == N::Assign && e->op.empty() &&
                         (e->kids[0]->kind == N::Name || e->kids[0]->kind == N::Local))
                    params.emplace_back(e->kids[0]->name, e->kids[1]);
                else
                    throw SyntaxError{arrow.line, arrow.col, "Invalid function parameters"};
            }
            return arrowFunction(params, open);
        }
        if (items.size() != 1) throw SyntaxError{open.line, open.col, "Unexpected \",\""};
        return items[0].e;
    }

    Node* arrowFunction(const std::vector<std::pair<std::string, Node*>>& params, const Token& at) {
        // The reference is held while the body adds further functions, so p_.functions must keep
        // its elements in place, as must p_.nodes. `owner` points back at the Program, which has
        // to stay at its address too.
        FunctionDef& def = p_.functions.emplace_back();
        def.owner = &p_;
        def.arrow = true;
        def.line = at.line;
        scopes_.emplace_back();
        scope().blocks.emplace_back();
        for (const auto& [name, dflt] : params)
            def.params.push_back({name, declare(name), dflt});
        def.body = expr();
        // Read after the body, whose own variables raise the count: (a, b) -> a + b needs 2 slots,
        // and variables declared in a block body add to them.
        def.slots = scope().slots;
        scopes_.pop_back();
        Node* n = node(N::Function, at);
        n->fn = &def;
        return n;
    }

    // After "{": a name or a quoted name and then ":" opens an object literal; so does "{}", except
    // at the start of a statement, where it is an empty block.
    bool looksLikeObject(bool emptyIsObject = true) const {
        const Token& a = peek(1);
        if (a.kind == Tok::RBrace) return emptyIsObject;
        return (a.kind == Tok::Ident || a.kind == Tok::String) && peek(2).kind == Tok::Colon;
    }

    Node* objectLiteral() {
        const Token& open = next();
        Node* o = node(N::ObjectLit, open);
        while (peek().kind != Tok::RBrace) {
            const Token& key = peek();
            if (key.kind != Tok::Ident && key.kind != Tok::String) unexpected(key);
            next();
            expect(Tok::Colon);
            o->fields.push_back(key.text);
            o->kids.push_back(expr());
            if (peek().kind != Tok::Comma) break;
            next();
        }
        expect(Tok::RBrace);
        return o;
    }

    // In [for (...) e] and [while (...) e], the values the loop body ends with make the array.
    Node* yields(Node* n) {
        // Pushes the Yield down to the places where a value comes out. In [for (i in a) if (i > 2)
        // i] it wraps the last i, so an iteration whose condition fails adds nothing; nested loops
        // are entered the same way.
        switch (n->kind) {
        case N::If:
            n->kids[1] = yields(n->kids[1]);
            if (n->kids.size() > 2) n->kids[2] = yields(n->kids[2]);
            return n;
        case N::Block:
            // `flag` marks the list made by `var a, b`, which is left as it is. In an ordinary
            // block the last statement gives the value.
            if (!n->flag && !n->kids.empty()) n->kids.back() = yields(n->kids.back());
            return n;
        case N::ForRange:
        case N::ForIn:
        case N::While: {
            std::size_t body = n->kind == N::While ? 1 : n->kids.size() - 1;
            n->kids[body] = yields(n->kids[body]);
            return n;
        }
        default: {
            // The token is a placeholder; the position is overwritten with that of the wrapped
            // value.
            Node* y = node(N::Yield, t_[0]);
            y->line = n->line;
            y->col = n->col;
            y->kids.push_back(n);
            return y;
        }
        }
    }

    Node* arrayOrMap() {
        const Token& open = next();
        if (isWord("for") || isWord("while")) {
            Node* c = node(N::Comprehension, open);
            c->kids.push_back(yields(isWord("for") ? forLoop() : whileLoop()));
            expect(Tok::RBracket);
            return c;
        }
        Node* a = node(N::ArrayLit, open);
        bool first = true;
        while (peek().kind != Tok::RBracket) {
            Node* e = expr();
            // The first element decides: with "=>" after it the literal is a map, and each later
            // element needs one too. kids then alternates keys and values, so [1 => "a", 2 => "b"]
            // gives 1, "a", 2, "b".
            if (first && peek().kind == Tok::FatArrow) a->kind = N::MapLit;
            first = false;
            a->kids.push_back(e);
            if (a->kind == N::MapLit) {
                expect(Tok::FatArrow);
                a->kids.push_back(expr());
            }
            if (peek().kind != Tok::Comma) break;
            next();
        }
        expect(Tok::RBracket);
        return a;
    }

    // Skips a type annotation; gives its dotted name and, in `param`, its first type parameter.
    std::string type(std::string* param = nullptr) {
        const Token& t = peek();
        Depth d(*this, t);
        if (t.kind == Tok::Question) {
            next();
            return type(param);
        }
        // Function and structure types are passed over token by token, entering nested brackets
        // through type() so that an inner ")" or "}" does not end the outer one. Such a type is
        // reported as "Dynamic".
        if (t.kind == Tok::LParen || t.kind == Tok::LBrace) {
            Tok close = t.kind == Tok::LParen ? Tok::RParen : Tok::RBrace;
            next();
            while (peek().kind != close) {
                if (peek().kind == Tok::Eof) unexpected(peek());
                if (peek().kind == Tok::LParen || peek().kind == Tok::LBrace) {
                    type();
                    continue;
                }
                next();
            }
            next();
            if (peek().kind == Tok::Arrow) {
                next();
                type();
            }
            return "Dynamic";
        }
        std::string name = ident();
        while (peek().kind == Tok::Dot) {
            next();
            name += "." + ident();
        }
        if (isOp("<")) {
            next();
            std::string first = type();
            if (param) *param = first;
            while (peek().kind == Tok::Comma) {
                next();
                type();
            }
            closeAngle();
        }
        if (peek().kind == Tok::Arrow) {
            next();
            type();
        }
        return name;
    }

    // The ">" closing type parameters; ">>" and ">>>" close several, ">=" leaves "=".
    void closeAngle() {
        // Edits the token in place when it closes more than one level. For Map<Int, Array<Int>>
        // the lexer gives ">>": the inner call strips one character and leaves ">", which the
        // outer call consumes. The step is counted by hand because next() is not called.
        Token& t = t_[pos_];
        if (t.kind != Tok::Op || t.text.empty() || t.text[0] != '>') unexpected(t);
        if (t.text == ">") {
            next();
            return;
        }
        t.text.erase(0, 1);
        ++t.col;
        ++steps;
    }

    Node* varDecl() {
        const Token& kw = next();
        Node* list = node(N::Block, kw);
        list->flag = true;
        // Directly at the top level a variable is kept by name among the interpreter's variables;
        // anywhere deeper it is a slot of the frame.
        bool global = atTopLevel();
        while (true) {
            const Token& nameTok = peek();
            std::string name = ident();
            std::string declared, keyType;
            if (peek().kind == Tok::Colon) {
                next();
                declared = type(&keyType);
            }
            Node* init = nullptr;
            if (isOp("=")) {
                next();
                init = expr();
                // `var m:Map<Int, String> = new Map()`: the map takes its keys from the declaration.
                if (init->kind == N::New && init->name == "Map" && init->fields.empty() &&
                    (declared == "Map" || declared == "haxe.ds.Map") && !keyType.empty())
                    init->fields.push_back(keyType);
            }
            Node* v = node(global ? N::VarGlobal : N::VarLocal, nameTok);
            v->name = name;
            if (init) v->kids.push_back(init);
            // Declared after the initializer has been read, so in an inner block `var x = x + 1`
            // reads the outer x.
            if (!global) v->slot = declare(name);
            list->kids.push_back(v);
            if (peek().kind != Tok::Comma) break;
            next();
        }
        return list->kids.size() == 1 ? list->kids[0] : list;
    }

    Node* functionExpr() {
        const Token& kw = next();
        FunctionDef& def = p_.functions.emplace_back();
        def.owner = &p_;
        def.line = kw.line;
        Node* n = node(N::Function, kw);
        n->fn = &def;
        if (peek().kind == Tok::Ident) {
            def.name = next().text;
            // At the top level the function is bound by name like a global variable; elsewhere it
            // takes a slot of the enclosing frame, since the function's own scope is opened
            // further down.
            if (atTopLevel())
                n->name = def.name;
            else
                n->slot = declare(def.name); // before the body, so it can call itself
        }
        scopes_.emplace_back();
        scope().blocks.emplace_back();
        expect(Tok::LParen);
        while (peek().kind != Tok::RParen) {
            if (peek().kind == Tok::Question) next();
            Param p;
            p.name = ident();
            if (peek().kind == Tok::Colon) {
                next();
                type();
            }
            if (isOp("=")) {
                next();
                // Read before its own parameter is declared, so a default can use the parameters
                // to its left but not itself.
                p.defaultValue = expr();
            }
            p.slot = declare(p.name);
            def.params.push_back(std::move(p));
            if (peek().kind != Tok::Comma) break;
            next();
        }
        expect(Tok::RParen);
        if (peek().kind == Tok::Colon) {
            next();
            type();
        }
        def.body = statement();
        def.slots = scope().slots;
        scopes_.pop_back();
        return n;
    }

    Node* condition() {
        expect(Tok::LParen);
        Node* c = expr();
        expect(Tok::RParen);
        return c;
    }

    Node* ifExpr() {
        const Token& kw = next();
        Node* n = node(N::If, kw);
        n->kids.push_back(condition());
        n->kids.push_back(statement());
        // A ";" before `else` is dropped so that if (a) b; else c stays one construct; without
        // `else` it is left for endStatement(). In nested ifs the `else` goes to the nearest one.
        if (peek().kind == Tok::Semicolon && isWord("else", 1)) next();
        if (isWord("else")) {
            next();
            n->kids.push_back(statement());
        }
        return n;
    }

    Node* loopBody() {
        ++scope().loops;
        Node* body = statement();
        --scope().loops;
        return body;
    }

    Node* whileLoop() {
        const Token& kw = next();
        Node* n = node(N::While, kw);
        n->kids.push_back(condition());
        n->kids.push_back(loopBody());
        return n;
    }

    Node* doWhile() {
        const Token& kw = next();
        Node* n = node(N::While, kw);
        n->flag = true;
        Node* body = loopBody();
        if (peek().kind == Tok::Semicolon) next();
        if (!isWord("while")) unexpected(peek());
        next();
        // Stored in the order whileLoop() uses although the body is read first; `flag` tells that
        // the test comes after the body.
        n->kids = {condition(), body};
        return n;
    }

    Node* forLoop() {
        const Token& kw = next();
        expect(Tok::LParen);
        std::string first = ident(), second;
        bool keyValue = false;
        if (peek().kind == Tok::FatArrow) {
            next();
            second = ident();
            keyValue = true;
        }
        if (!isWord("in")) unexpected(peek());
        next();
        // Read before the loop's scope is opened, so it is resolved in the outer frame: for (x in
        // x) walks the outer x.
        Node* iterable = expr();
        expect(Tok::RParen);
        // The loop's variables live in a frame of their own, fresh for each iteration that a
        // closure captured, so `() -> i` made in the loop keeps its own i.
        scopes_.emplace_back();
        scope().blocks.emplace_back();
        Node* n;
        if (iterable->kind == N::Range && !keyValue) {
            n = node(N::ForRange, kw);
            n->slot = declare(first);
            n->kids = {iterable->kids[0], iterable->kids[1]};
        } else {
            n = node(N::ForIn, kw);
            if (keyValue) {
                // The name before "=>" is the key (slot2) and the one after it the value (slot); a
                // single name goes into slot as well.
                n->slot2 = declare(first);
                n->slot = declare(second);
            } else {
                n->slot = declare(first);
            }
            n->kids = {iterable};
        }
        n->kids.push_back(loopBody());
        // Covers the loop variables and what the body declares, since the body shares this scope:
        // for (i in 0...3) { var a = i; } needs 2.
        n->frameSize = scope().slots;
        scopes_.pop_back();
        return n;
    }

    Pattern pattern(Node* e, std::vector<std::string>& binds) {
        Pattern p;
        // A pattern has been read as an ordinary expression and is sorted by its shape here. "_"
        // keeps the default kind.
        if ((e->kind == N::Name || e->kind == N::Local) && e->name == "_") return p;
        // An unresolved name, or a field of one such as Color.Red, is taken as an enum
        // constructor. A name that is a local in scope is not, and falls to Kind::Value at the
        // end.
        if (e->kind == N::Name || (e->kind == N::Field && e->kids[0]->kind == N::Name)) {
            p.kind = Pattern::Kind::Enum;
            p.ctor = e->name;
            p.expr = e;
            return p;
        }
        if (e->kind == N::Call && (e->kids[0]->kind == N::Name || e->kids[0]->kind == N::Field)) {
            p.kind = Pattern::Kind::Enum;
            p.ctor = e->kids[0]->name;
            p.hasArgs = true;
            for (std::size_t i = 1; i < e->kids.size(); ++i) {
                Node* a = e->kids[i];
                Pattern arg;
                // For Rgb(r, _, 0) the name r is bound, "_" keeps the default kind and 0 is a
                // value pattern. The index into `binds` holds the place of the slot until
                // switchExpr() has declared the names.
                if ((a->kind == N::Name || a->kind == N::Local) && a->name != "_") {
                    arg.kind = Pattern::Kind::Bind;
                    binds.push_back(a->name);
                    arg.slot = static_cast<int>(binds.size()) - 1; // fixed up once declared
                } else if (!(a->kind == N::Name || a->kind == N::Local)) {
                    arg.kind = Pattern::Kind::Value;
                    arg.expr = a;
                }
                p.args.push_back(std::move(arg));
            }
            return p;
        }
        p.kind = Pattern::Kind::Value;
        p.expr = e;
        return p;
    }

    Node* switchExpr() {
        const Token& kw = next();
        Node* n = node(N::Switch, kw);
        n->kids.push_back(expr());
        n->cases = &p_.switches.emplace_back();
        expect(Tok::LBrace);
        while (peek().kind != Tok::RBrace) {
            SwitchCase c;
            scope().blocks.emplace_back();
            const Token& at = peek();
            if (isWord("case")) {
                next();
                std::vector<std::string> binds;
                while (true) {
                    // Patterns stop before "|", which separates alternatives.
                    c.patterns.push_back(pattern(binary(6), binds));
                    if (peek().kind == Tok::Comma || isOp("|")) {
                        next();
                        continue;
                    }
                    break;
                }
                std::vector<int> slots;
                for (const std::string& b : binds)
                    slots.push_back(declare(b));
                // Turns bind indexes into frame slots: with 2 slots in use, Add(a, b) has indexes
                // 0 and 1 and gets slots 2 and 3.
                for (Pattern& p : c.patterns)
                    for (Pattern& a : p.args)
                        if (a.kind == Pattern::Kind::Bind) a.slot = slots[a.slot];
                if (isWord("if")) {
                    next();
                    c.guard = condition();
                }
            } else if (isWord("default")) {
                next();
            } else {
                unexpected(at);
            }
            expect(Tok::Colon);
            Node* body = node(N::Block, at);
            // The body runs up to the next label without braces. Its last statement before a label
            // still needs ";" or a final "}", as endStatement() is given just "}" as the closer
            // here.
            while (peek().kind != Tok::RBrace && !isWord("case") && !isWord("default")) {
                if (peek().kind == Tok::Eof) unexpected(peek());
                body->kids.push_back(statement());
                endStatement(Tok::RBrace);
            }
            c.body = body;
            scope().blocks.pop_back();
            n->cases->push_back(std::move(c));
        }
        next();
        return n;
    }

    Node* tryCatch() {
        const Token& kw = next();
        Node* n = node(N::Try, kw);
        n->kids.push_back(statement());
        n->catches = &p_.tries.emplace_back();
        if (peek().kind == Tok::Semicolon && isWord("catch", 1)) next();
        while (isWord("catch")) {
            next();
            expect(Tok::LParen);
            Catch c;
            std::string name = ident();
            if (peek().kind == Tok::Colon) {
                next();
                c.type = type();
            }
            expect(Tok::RParen);
            scope().blocks.emplace_back();
            // The caught value gets a slot in a block of its own, so the name ends with this
            // catch.
            c.slot = declare(name);
            c.body = statement();
            scope().blocks.pop_back();
            n->catches->push_back(std::move(c));
            if (peek().kind == Tok::Semicolon && isWord("catch", 1)) next();
        }
        if (n->catches->empty()) unexpected(peek());
        return n;
    }

    Node* newExpr() {
        const Token& kw = next();
        Node* n = node(N::New, kw);
        n->name = ident();
        while (peek().kind == Tok::Dot) {
            next();
            n->name += "." + ident();
        }
        if (isOp("<")) {
            next();
            std::string keyType = type();
            // Keeps the first type parameter alone. varDecl() fills this from the declared type
            // when it is empty, so `new Map<Int, String>()` and `var m:Map<Int, String> = new
            // Map()` both carry "Int".
            n->fields.push_back(keyType);
            while (peek().kind == Tok::Comma) {
                next();
                type();
            }
            closeAngle();
        }
        expect(Tok::LParen);
        arguments(n->kids);
        return n;
    }

    Node* castExpr() {
        const Token& kw = next();
        Node* n = node(N::Cast, kw);
        if (peek().kind == Tok::LParen) {
            next();
            n->kids.push_back(expr());
            if (peek().kind == Tok::Comma) {
                next();
                n->name = type();
            }
            expect(Tok::RParen);
            // cast(e) names no type and is replaced by e, and so is the form without parentheses,
            // which takes one unary operand: cast a + b is (cast a) + b.
            return n->name.empty() ? n->kids[0] : n;
        }
        return unary();
    }

    Node* importDecl() {
        const Token& kw = next();
        Node* n = node(N::Import, kw);
        std::string last = ident();
        n->name = last;
        bool wildcard = false;
        while (peek().kind == Tok::Dot) {
            next();
            if (isOp("*")) {
                next();
                wildcard = true;
                break;
            }
            last = ident();
            n->name += "." + last;
        }
        if (isWord("as") || isWord("in")) {
            next();
            last = ident();
        }
        if (wildcard) {
            Node* c = node(N::Const, kw);
            return c;
        }
        // The name to bind: `import a.b.C` gives C and `import a.b.C as D` gives D, both with the
        // full path a.b.C in n->name.
        n->fields.push_back(last);
        return n;
    }

    std::vector<Token> t_;
    std::size_t pos_ = 0;
    Tok last_ = Tok::Eof;
    bool endedAtClose_ = false; // the statement just read ended with its own last token
    std::uintptr_t stackFloor_ = 0; // nesting below this native stack address is refused
    int depth_ = 0;
    std::vector<Scope> scopes_;
    Program& p_;
};

} // namespace

void parse(std::string_view source, Program& program, std::size_t* steps) {
    // tokenize() runs before the try block, so a lexer error leaves *steps untouched. A parser
    // error stores the count first and is then passed on unchanged.
    Parser p(tokenize(source), program);
    try {
        p.program();
    } catch (...) {
        if (steps) *steps = p.steps;
        throw;
    }
    if (steps) *steps = p.steps;
}

} // namespace hscript
