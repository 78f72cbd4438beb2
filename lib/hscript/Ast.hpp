#pragma once

#include "core/Value.hpp"

#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace core {
class ClassInfo;
struct Member;
struct StaticMember;
} // namespace core

namespace hscript {

enum class N : std::uint8_t {
    Const,     // value
    Local,     // slot, up
    Name,      // name: not a local (special object, script variable, or unknown)
    Field,     // kids[0].name
    Index,     // kids[0][kids[1]]
    Call,      // kids[0](kids[1..])
    New,       // name (dotted path), kids = args, fields[0] = the type parameter (a Map's key type)
    Unop,      // op kids[0]: - ! ~
    IncDec,    // op "++"/"--", flag: postfix, kids[0] target
    Binop,     // kids[0] op kids[1]
    And,       // &&
    Or,        // ||
    Coalesce,  // ??
    Assign,    // kids[0] = kids[1]; op holds the compound operator, empty for plain "="
    Ternary,   // kids[0] ? kids[1] : kids[2]
    If,        // kids[0], kids[1], kids[2] optional
    While,     // kids[0] cond, kids[1] body; flag: do-while
    ForRange,  // slot; kids[0] from, kids[1] to, kids[2] body
    ForIn,     // slot (value), slot2 (key, -1 when none); kids[0] iterable, kids[1] body
    Block,     // kids
    VarLocal,  // slot = kids[0] (optional)
    VarGlobal, // name = kids[0] (optional)
    Function,  // fn; slot >= 0 stores it in a local, name set stores it in a script variable
    Return,    // kids[0] optional
    Break,
    Continue,
    Throw,         // kids[0]
    Try,           // kids[0] body, catches
    Switch,        // kids[0] subject, cases
    ArrayLit,      // kids
    MapLit,        // kids: key, value, key, value...
    ObjectLit,     // fields, kids
    Cast,          // kids[0], name = type ("" for unchecked)
    Import,        // name = dotted path, value name in `fields[0]`
    Range,         // kids[0]...kids[1] outside a for
    Trace,         // kids = args
    Comprehension, // [for ...] / [while ...]: kids[0] the loop
    Yield,         // inside a comprehension: kids[0]'s value joins the array
};

struct Node;
struct FunctionDef;
struct Program;

enum class Op : std::uint8_t {
    None,
    Add,
    Sub,
    Mul,
    Div,
    Mod,
    BitAnd,
    BitOr,
    BitXor,
    Shl,
    Shr,
    UShr,
    Eq,
    Ne,
    Lt,
    Le,
    Gt,
    Ge,
    Neg,
    Not,
    BitNot,
    Inc,
    Dec
};

inline Op opFromText(std::string_view t) {
    static constexpr std::pair<const char*, Op> table[] = {
        {"+", Op::Add},    {"-", Op::Sub},   {"*", Op::Mul},    {"/", Op::Div},    {"%", Op::Mod},
        {"&", Op::BitAnd}, {"|", Op::BitOr}, {"^", Op::BitXor}, {"<<", Op::Shl},   {">>", Op::Shr},
        {">>>", Op::UShr}, {"==", Op::Eq},   {"!=", Op::Ne},    {"<", Op::Lt},     {"<=", Op::Le},
        {">", Op::Gt},     {">=", Op::Ge},   {"!", Op::Not},    {"~", Op::BitNot}, {"++", Op::Inc},
        {"--", Op::Dec}};
    for (const auto& [text, op] : table)
        if (t == text) return op;
    return Op::None;
}

struct Pattern {
    enum class Kind : std::uint8_t { Wildcard, Value, Enum, Bind };
    Kind kind = Kind::Wildcard;
    std::string ctor;          // Enum: constructor name
    std::vector<Pattern> args; // Enum: parameter patterns (empty: any or none)
    bool hasArgs = false;
    Node* expr = nullptr; // Value: compared by ==; Enum: compared when the subject is no enum value
    int slot = -1;        // Bind
};

struct SwitchCase {
    std::vector<Pattern> patterns; // empty: default
    Node* guard = nullptr;
    Node* body = nullptr;
};

struct Catch {
    int slot = -1;
    std::string type; // "" or "Dynamic" catches everything
    Node* body = nullptr;
};

struct Node {
    N kind = N::Const;
    bool flag = false;
    Op opc = Op::None;
    int line = 0;
    int col = 0;
    int slot = -1;
    int slot2 = -1;
    int up = 0;
    int frameSize = 0; // for loops: slots of the loop's own frame
    std::string op;
    std::string name;
    core::Value value;
    std::vector<Node*> kids;
    std::vector<std::string> fields;
    FunctionDef* fn = nullptr;
    std::vector<SwitchCase>* cases = nullptr;
    std::vector<Catch>* catches = nullptr;

    // Lookups remembered by the evaluator: which member a Field or Call node found on the class it
    // last saw, or which script variable a Name refers to.
    mutable const void* cacheKey = nullptr;
    mutable const void* cacheMember = nullptr;
    mutable int cacheIndex = -1;
    mutable int cacheState = 0;
    mutable core::Value cacheValue;
};

struct Param {
    std::string name;
    int slot = 0;
    Node* defaultValue = nullptr;
};

struct FunctionDef {
    std::string name; // empty for anonymous functions
    std::vector<Param> params;
    Node* body = nullptr;
    int slots = 0; // frame size
    bool arrow = false;
    int line = 0;
    Program* owner = nullptr;
};

// One parsed text: its nodes live as long as the program (closures keep it alive).
struct Program : core::Object {
    std::deque<Node> nodes;
    std::deque<FunctionDef> functions;
    std::deque<std::vector<SwitchCase>> switches;
    std::deque<std::vector<Catch>> tries;
    std::vector<Node*> statements;
    int topSlots = 0;
    std::string origin;
};

} // namespace hscript
