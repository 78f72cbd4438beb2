/*
 * Runs parsed scripts by walking their trees. run evaluates a program's statements and invoke the
 * body of a script function, both through eval, which dispatches on the node's kind and gives
 * errors their source position. Locals live in frames linked to the enclosing frame, script
 * variables in parallel vectors addressed by index. Break, continue and return do not unwind the
 * native stack: they set flow_, and return also returned_, which blocks and loops examine after
 * running a child. Nodes remember variable indexes and class members between evaluations, and both
 * entry points guard call depth, native stack and step count.
 */
#include "hscript/Interp.hpp"

#include "core/BuiltinMembers.hpp"
#include "core/ScriptNesting.hpp"
#include "core/ScriptSandbox.hpp"
#include "core/Std.hpp"
#include "core/Trace.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace hscript {

using core::Args;
using core::Error;
using core::Ref;
using core::Value;
using K = core::Value::Kind;

namespace {

// Shared by every interpreter, so scripts calling each other stay within one limit.
thread_local int callDepth = 0;

// A file that the game, called by this script, was refused: the script sees the sandbox's error.
void raiseRefusal() {
    // Called right after a host call or a setter returns. Thrown from here, the error gets the
    // line and column of the calling node in eval.
    if (std::optional<std::string> path = core::ScriptSandbox::takeRefusal())
        throw Error(core::ScriptSandbox::deniedMessage(*path));
}

// Says what a node's untyped cacheMember pointer refers to. It has to be compared together with
// cacheKey before the pointer is cast back, since one Field node can serve different kinds of
// value.
enum Cache : int { None = 0, InstanceMember, StaticMember, BuiltinMethod, PathClass };

// What a new entry of a record or map takes, about: the entry, its key and its index node.
constexpr std::size_t entryBytes = 96;

// Room in the scripts' budget for a new entry; an entry already there is only replaced, so it
// is never refused.
template <class Has> void roomForEntry(Has&& has) {
    // The lookup runs only when the budget is tight, so an ordinary store pays for no extra
    // search.
    if (!core::ScriptMemory::fits(entryBytes) && !has()) core::ScriptMemory::refuse();
}

// A few values live on the native stack: calls with up to this many arguments allocate nothing.
class ArgList {
  public:
    explicit ArgList(std::size_t n) : n_(n) {
        // Storage is either wholly inline or wholly on the heap: 6 arguments use inline_, 7 put
        // all of them in heap_.
        if (n > inlineCount) heap_.resize(n);
    }
    Value& operator[](std::size_t i) { return n_ > inlineCount ? heap_[i] : inline_[i]; }
    // A view into this list, which has to outlive the call that receives it.
    Args args() const { return Args(n_ > inlineCount ? heap_.data() : inline_, n_); }

  private:
    static constexpr std::size_t inlineCount = 6;
    std::size_t n_;
    Value inline_[inlineCount];
    std::vector<Value> heap_;
};

// Counts on construction, before the limit is tested, so an entry that is refused or ends by an
// exception still takes its count back.
struct DepthGuard {
    DepthGuard() { ++callDepth; }
    ~DepthGuard() { --callDepth; }
};

// Sets, for one entry into a script, the native stack address below which evaluation stops: the
// real end of this thread's stack less the reserve the host and the error path need. A script
// entered from deep inside another script or host call gets only what is really left.
class StackFloor {
  public:
    // The stack grows downwards, so the floor lies below the current address. With here = 1000,
    // 400 bytes left and a reserve of 100, the floor is 1000 - 400 + 100 = 700.
    explicit StackFloor(std::uintptr_t& floor) : floor_(floor), outer_(floor) {
        auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
        std::size_t left = core::ScriptNesting::stackLeft();
        low = left < core::ScriptNesting::stackReserve;
        // The largest value means that no end can be computed from it. An entry nested in another
        // keeps the outer floor; the outermost takes a fixed allowance, limited by min so that the
        // address does not wrap below zero.
        if (left == std::numeric_limits<std::size_t>::max())
            floor = outer_ ? outer_ : here - std::min(here, fallbackStackBytes);
        else
            floor = low ? here : here - left + core::ScriptNesting::stackReserve;
    }
    // Entries nest, so the outer script gets its own floor back, also when an exception leaves.
    ~StackFloor() { floor_ = outer_; }
    StackFloor(const StackFloor&) = delete;
    StackFloor& operator=(const StackFloor&) = delete;
    // Set when less than the reserve is left; run and invoke then refuse before evaluating
    // anything.
    bool low;

  private:
    std::uintptr_t& floor_;
    std::uintptr_t outer_;
};

// Class paths are short: a dotted name longer than this is never looked up as one.
constexpr std::size_t maxClassPathBytes = 512;

// Keeps the low 32 bits, so 2147483647 + 1 becomes -2147483648. Callers compute in 64 bits first,
// where the sum cannot overflow.
std::int32_t wrap(std::int64_t v) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
}

// Serves binop's error message. Eq and Ne have no case because binop answers them for every pair
// of operands.
const char* opText(Op op) {
    switch (op) {
    case Op::Add:
        return "+";
    case Op::Sub:
        return "-";
    case Op::Mul:
        return "*";
    case Op::Div:
        return "/";
    case Op::Mod:
        return "%";
    case Op::BitAnd:
        return "&";
    case Op::BitOr:
        return "|";
    case Op::BitXor:
        return "^";
    case Op::Shl:
        return "<<";
    case Op::Shr:
        return ">>";
    case Op::UShr:
        return ">>>";
    case Op::Lt:
        return "<";
    case Op::Le:
        return "<=";
    case Op::Gt:
        return ">";
    case Op::Ge:
        return ">=";
    default:
        return "?";
    }
}

// The comparison operators on any ordered type; nullopt for the other operators.
template <class T> std::optional<bool> compare(Op op, const T& x, const T& y) {
    switch (op) {
    case Op::Eq:
        return x == y;
    case Op::Ne:
        return x != y;
    case Op::Lt:
        return x < y;
    case Op::Le:
        return x <= y;
    case Op::Gt:
        return x > y;
    case Op::Ge:
        return x >= y;
    default:
        return std::nullopt;
    }
}

// A class wins over an enum of the same path; null when neither exists.
Value resolveType(std::string_view path) {
    Value c = core::Type::resolveClass(path);
    return c.isNull() ? core::Type::resolveEnum(path) : c;
}

} // namespace

// The base class gets the message with its position in front, while `text` keeps the bare words
// that evalTry hands to a script. `t` may be moved into `text` because the base is built first.
ScriptError::ScriptError(const std::string& origin, int l, int c, std::string t, const Value& thrown,
                         bool thrownSet)
    : core::Error(origin + ":" + std::to_string(l) + ":" + std::to_string(c) + ": " + t, thrown), line(l),
      col(c), text(std::move(t)), hasThrown(thrownSet) {}

// `def` points into the program's nodes, so the closure holds on to the program, and through env
// to the variables of the scope it was made in.
ScriptFunction::ScriptFunction(Ref<Interp> i, const FunctionDef* d, Ref<Frame> e)
    : interp(std::move(i)), program(d->owner), def(d), env(std::move(e)) {
    core::ScriptMemory::take(core::ScriptMemory::block(sizeof(ScriptFunction)));
}

ScriptFunction::~ScriptFunction() {
    // Must give back exactly what the constructor took, or the scripts' memory count drifts.
    core::ScriptMemory::give(core::ScriptMemory::block(sizeof(ScriptFunction)));
}

Value ScriptFunction::call(Args args) {
    return interp->invoke(*this, args);
}

std::string ScriptFunction::name() const {
    return def->name;
}

Interp::Interp() = default;

Interp::~Interp() = default;

// ---- script variables ----------------------------------------------------------

int Interp::findVar(std::string_view name, bool create) {
    // Indexes are handed out once and stay put, since entries are not erased. That is what lets
    // nodes keep them in cacheIndex.
    auto it = varIndex_.find(name);
    if (it != varIndex_.end()) return it->second;
    if (!create) return -1;
    int i = static_cast<int>(vars_.size());
    vars_.emplace_back();
    varNames_.emplace_back(name);
    // The slot exists but counts as unset, so merely mentioning an unknown name does not define
    // it.
    varSet_.push_back(false);
    varIndex_.emplace(std::string(name), i);
    return i;
}

void Interp::setVar(std::string_view name, Value v) {
    int i = findVar(name, true);
    vars_[i] = std::move(v);
    varSet_[i] = true;
}

// A variable set to null counts as present here, whereas getVar returns null for that one and for
// a missing one alike.
bool Interp::hasVar(std::string_view name) const {
    auto it = varIndex_.find(name);
    return it != varIndex_.end() && varSet_[it->second];
}

Value Interp::getVar(std::string_view name) const {
    auto it = varIndex_.find(name);
    return it != varIndex_.end() && varSet_[it->second] ? vars_[it->second] : Value();
}

std::vector<std::string> Interp::varNames() const {
    std::vector<std::string> out;
    // Listed in the order the names were first met, leaving out those that were mentioned but not
    // set.
    for (std::size_t i = 0; i < vars_.size(); ++i)
        if (varSet_[i]) out.push_back(varNames_[i]);
    return out;
}

void Interp::clearVars() {
    // Moved out first: releasing a value can run code that looks at the variables.
    std::vector<Value> old;
    old.swap(vars_);
    // Back to the same size, because indexes cached in nodes must still point at a slot. The old
    // values are released when `old` goes out of scope, after the state below has been reset.
    vars_.resize(old.size());
    std::fill(varSet_.begin(), varSet_.end(), false);
    special_ = Value();
    returned_ = Value();
    pool_.clear();
}

void Interp::setSpecialObject(Value obj, bool includeFunctions, std::vector<std::string> exclusions) {
    special_ = std::move(obj);
    specialFunctions_ = includeFunctions;
    exclusions_ = std::unordered_set<std::string>(exclusions.begin(), exclusions.end());
    // Makes the exclusion answers remembered in name nodes stale; specialRead works them out again
    // for the new number.
    ++specialGeneration_;
}

void Interp::deactivate() {
    // Cleared first, so that a script function called while the variables are being released is
    // already refused by invoke.
    active_ = false;
    clearVars();
}

// ---- running -------------------------------------------------------------------

Ref<Frame> Interp::newFrame(Frame* parent, int slots) {
    Ref<Frame> f;
    if (!pool_.empty()) {
        f = std::move(pool_.back());
        pool_.pop_back();
    } else {
        f = core::make<Frame>();
    }
    f->parent = Ref<Frame>(parent);
    const std::size_t had = f->slots.capacity();
    // A pooled frame was emptied when it was recycled, so each slot starts as null and shows
    // nothing of an earlier call.
    f->slots.resize(static_cast<std::size_t>(slots));
    if (f->slots.capacity() != had) f->settle();
    return f;
}

// A frame no closure kept is reused by the next call, so calls allocate nothing in steady state.
// A function that keeps a local function in a variable (`var helper = function ...`) makes a
// cycle between the frame and that closure; when nothing else holds either, the slots are
// cleared so both are freed.
void Interp::recycle(Ref<Frame>& f) {
    // One reference is the caller's own. For a frame whose local `helper` holds a closure over it,
    // refs is 2 and ownClosures 1, so 2 == 1 + 1 and the cycle is broken. Had that closure also
    // been stored elsewhere, its count would be 2, it would not be counted, and the frame would
    // stay alive.
    int refs = f->refCount();
    if (refs > 1) {
        int ownClosures = 0;
        for (const Value& v : f->slots) {
            auto* fn = v.isFunction() ? dynamic_cast<ScriptFunction*>(v.payload()) : nullptr;
            if (fn && fn->env.get() == f.get() && fn->refCount() == 1) ++ownClosures;
        }
        if (refs != 1 + ownClosures) return;
        std::vector<Value> slots;
        // The closures are released from a separate vector, since letting them go drops references
        // to the very frame that held them.
        slots.swap(f->slots);
        slots.clear();
    }
    // Keeps a deep recursion from leaving a large pool behind; a frame beyond 32 is freed with its
    // last reference.
    if (pool_.size() >= 32) return;
    f->slots.clear();
    // A pooled frame must not keep the scopes around it alive.
    f->parent.reset();
    pool_.push_back(std::move(f));
}

// Since eval passes a ScriptError on unchanged, the position given here is the one finally
// reported.
void Interp::fail(const Node* at, std::string text) {
    throw ScriptError(origin, at->line, at->col, std::move(text));
}

// A limit of 0 means none. With a limit of 100, the hundredth step still runs and the next one
// throws. Loop rounds are counted here and function calls in invoke.
void Interp::step(const Node* at) {
    if (stepLimit_ && ++steps_ > stepLimit_)
        throw StepLimitError(origin + ":" + std::to_string(at->line) + ":" + std::to_string(at->col) +
                             ": Step limit reached");
}

// The result is the value of a top-level return or else of the last statement; a program without
// statements gives null.
Value Interp::run(const Ref<Program>& program) {
    core::ScriptSandbox::ScriptCall confined; // what the script makes the game open is held to the sandbox
    DepthGuard depth;
    StackFloor floor(stackFloor_);
    if (callDepth > maxCallDepth || floor.low) throw Error(core::ScriptNesting::overflowMessage);
    Ref<Frame> top = newFrame(nullptr, program->topSlots);
    Value last;
    flow_ = Flow::None;
    for (const Node* s : program->statements) {
        last = eval(s, top.get());
        if (flow_ == Flow::Return) {
            last = std::move(returned_);
            break;
        }
    }
    flow_ = Flow::None;
    returned_ = Value();
    // A closure that outlives the run still refers to the top frame, in which case recycle leaves
    // it alone.
    recycle(top);
    return last;
}

Value Interp::invoke(const ScriptFunction& fn, Args args) {
    const FunctionDef* def = fn.def;
    // Host code may still hold the function after deactivate has cleared the variables it relies
    // on.
    if (!active_) throw Error("the script of this function was destroyed");
    core::ScriptSandbox::ScriptCall confined;
    DepthGuard depth;
    StackFloor floor(stackFloor_);
    if (callDepth > maxCallDepth || floor.low) throw Error(core::ScriptNesting::overflowMessage);
    // Counted here too, so that recursion without a loop also reaches the limit.
    if (stepLimit_ && ++steps_ > stepLimit_)
        throw StepLimitError(origin + ":" + std::to_string(def->line) + ": Step limit reached");
    // The parent is the frame in which the function was defined, not the caller's, which makes
    // scoping lexical.
    Ref<Frame> frame = newFrame(fn.env.get(), def->slots);
    for (std::size_t i = 0; i < def->params.size(); ++i) {
        const Param& p = def->params[i];
        Value v = i < args.size() ? args[i] : Value();
        // An explicit null takes the default as well as a missing argument. Defaults run in the
        // new frame from left to right, so with parameters a and b = a + 1, a call with 4 gives b
        // = 5. Surplus arguments are ignored.
        if (v.isNull() && p.defaultValue) v = eval(p.defaultValue, frame.get());
        frame->slots[p.slot] = std::move(v);
    }
    Value r = eval(def->body, frame.get());
    // Without a return the body's own value is the result.
    if (flow_ == Flow::Return) r = std::move(returned_);
    // The return has done its work; left set, it would also stop the blocks of the calling script.
    flow_ = Flow::None;
    recycle(frame);
    return r;
}

// Climbs `up` parents and takes the slot there. Nothing is checked, so the frames must be nested
// exactly as the node's numbers assume. The reference is valid until that frame's slots are
// resized.
inline Value& Interp::local(const Node* n, Frame* f) {
    for (int i = n->up; i > 0; --i)
        f = f->parent.get();
    return f->slots[n->slot];
}

// Inlined into eval, its only caller: one native call per node.
[[gnu::always_inline]] inline Value Interp::evalNode(const Node* n, Frame* f) {
    switch (n->kind) {
    case N::Const:
        return n->value;
    case N::Local:
        return local(n, f);
    case N::Name:
        return readName(n);
    case N::Field:
        return evalField(n, f);
    case N::Call:
        return evalCall(n, f);
    case N::Binop: {
        Value a = eval(n->kids[0], f);
        Value b = eval(n->kids[1], f);
        return binop(n->opc, a, b);
    }
    // The native operator skips the right side when the left one decides. The result is a Bool and
    // not one of the operands.
    case N::And:
        return Value(eval(n->kids[0], f).truthy() && eval(n->kids[1], f).truthy());
    case N::Or:
        return Value(eval(n->kids[0], f).truthy() || eval(n->kids[1], f).truthy());
    case N::Assign:
        return evalAssign(n, f);
    case N::IncDec:
        return evalIncDec(n, f);
    case N::Index: {
        if (n->kids[0]->kind == N::Local) {
            // An array in a local is read in place: reading an item runs no code that could
            // replace the variable meanwhile.
            Value i = eval(n->kids[1], f);
            // Looked up after the index has been evaluated, so a change the index expression makes
            // to the variable is seen.
            const Value& o = local(n->kids[0], f);
            if (o.isArray() && i.isInt()) return o.at(i.asInt());
            // The copy holds on to the container while getIndex may run code that replaces the
            // variable.
            return getIndex(Value(o), i);
        }
        Value o = eval(n->kids[0], f);
        Value i = eval(n->kids[1], f);
        return getIndex(o, i);
    }
    case N::Ternary:
    case N::If:
        if (eval(n->kids[0], f).truthy()) return eval(n->kids[1], f);
        return n->kids.size() > 2 ? eval(n->kids[2], f) : Value();
    case N::Block: {
        Value last;
        for (const Node* k : n->kids) {
            last = eval(k, f);
            // Any pending break, continue or return skips the remaining statements and is left for
            // the enclosing loop or function to handle.
            if (flow_ != Flow::None) break;
        }
        return n->flag ? Value() : last;
    }
    case N::VarLocal:
        f->slots[n->slot] = n->kids.empty() ? Value() : eval(n->kids[0], f);
        return {};
    case N::While:
        return evalWhile(n, f);
    case N::ForRange:
        return evalForRange(n, f);
    case N::ForIn:
        return evalForIn(n, f);
    case N::Return:
        returned_ = n->kids.empty() ? Value() : eval(n->kids[0], f);
        // Set after the value is evaluated, because a function called in that expression resets
        // flow_ when it ends.
        flow_ = Flow::Return;
        return {};
    case N::Break:
        flow_ = Flow::Break;
        return {};
    case N::Continue:
        flow_ = Flow::Continue;
        return {};
    case N::Switch:
        return evalSwitch(n, f);
    case N::Try:
        return evalTry(n, f);
    case N::New:
        return evalNew(n, f);
    case N::ArrayLit:
    case N::MapLit:
    case N::ObjectLit:
    case N::Function:
        return evalLiteral(n, f);
    default:
        return evalMisc(n, f);
    }
}

// Gives an error the position of the innermost node it came out of. Outer nodes see a ScriptError
// and pass it on, so positions do not pile up.
Value Interp::eval(const Node* n, Frame* f) {
    // Every nesting, a long operator, call or index chain included, costs native stack here.
    if (reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)) < stackFloor_) [[unlikely]]
        fail(n, core::ScriptNesting::overflowMessage);
    try {
        return evalNode(n, f);
    } catch (const ScriptError&) {
        throw;
    } catch (const StepLimitError&) {
        // Passed on as it is, not wrapped into a ScriptError, the type evalTry catches.
        throw;
    } catch (const Error& e) {
        // The payload travels along, so a value thrown through host code can still be matched by
        // its type in a script's catch.
        throw ScriptError(origin, n->line, n->col, e.message(), e.payload(), !e.payload().isNull());
    } catch (const std::exception& e) {
        // Failures of the standard library become script errors too, caught as plain text.
        throw ScriptError(origin, n->line, n->col, e.what());
    }
}

Value Interp::evalMisc(const Node* n, Frame* f) {
    switch (n->kind) {
    case N::Unop: {
        Value v = eval(n->kids[0], f);
        if (n->opc == Op::Not) return Value(!v.truthy());
        if (n->opc == Op::Neg) {
            // Negated in 64 bits because -2147483648 has no positive 32-bit counterpart; it wraps
            // back to itself.
            if (v.isInt()) return Value(wrap(-static_cast<std::int64_t>(v.asInt())));
            if (v.isFloat()) return Value(-v.asFloat());
        } else if (v.isNumber()) {
            return Value(~v.toInt());
        }
        fail(n, std::string("Invalid operation: ") + n->op + Value::kindName(v.kind()));
    }
    case N::Coalesce: {
        Value a = eval(n->kids[0], f);
        return a.isNull() ? eval(n->kids[1], f) : a;
    }
    case N::VarGlobal:
        setVar(n->name, n->kids.empty() ? Value() : eval(n->kids[0], f));
        return {};
    case N::Throw: {
        Value v = eval(n->kids[0], f);
        // The flag records that a value was thrown, so `throw null` is caught as null and not as
        // the message text.
        throw ScriptError(origin, n->line, n->col, v.toString(), v, true);
    }
    case N::Cast: {
        Value v = eval(n->kids[0], f);
        if (!typeMatches(n->name, v)) fail(n, Error::InvalidCast);
        return v;
    }
    case N::Import: {
        Value type = resolveType(n->name);
        // A missing class is reported but does not stop the script: the name is bound to null.
        if (type.isNull()) core::println("Class not found: " + n->name);
        setVar(n->fields[0], type);
        return {};
    }
    case N::Range: {
        std::int32_t from = eval(n->kids[0], f).toInt(), to = eval(n->kids[1], f).toInt();
        // Both closures share this counter: the first tests it and the second advances it. The end
        // is excluded, so 0...3 yields 0, 1 and 2.
        auto i = std::make_shared<std::int64_t>(from);
        return core::makeIterator([i, to] { return *i < to; },
                                  [i]() { return Value(static_cast<std::int32_t>((*i)++)); });
    }
    case N::Comprehension: {
        Value out = Value::array();
        // A stack because comprehensions nest; a Yield adds to the innermost one. The entry and
        // `out` share one array.
        comprehensions_.push_back(out);
        // Pops on an error as well, or later yields would go to the abandoned array.
        struct Pop {
            std::vector<Value>& stack;
            ~Pop() { stack.pop_back(); }
        } pop{comprehensions_};
        eval(n->kids[0], f);
        return out;
    }
    case N::Yield: {
        // Evaluated before back() is read: the value may contain a comprehension of its own, which
        // has been popped again by then.
        Value v = eval(n->kids[0], f);
        if (comprehensions_.back().length() >= (1 << 24)) fail(n, "Array too large");
        core::ScriptMemory::admit(sizeof(Value));
        comprehensions_.back().push(std::move(v));
        return {};
    }
    case N::Trace: {
        std::string text;
        for (std::size_t i = 0; i < n->kids.size(); ++i) {
            if (i) text += ", ";
            text += eval(n->kids[i], f).toString();
            // Cut after every argument, so many long arguments cannot build up one huge text
            // first.
            if (text.size() > core::ScriptText::maxBytes) text.resize(core::ScriptText::maxBytes); // printed as far as printing goes
        }
        core::println(origin + ":" + std::to_string(n->line) + ": " + text);
        return {};
    }
    default:
        fail(n, "Unsupported expression");
    }
}

Value Interp::evalLiteral(const Node* n, Frame* f) {
    switch (n->kind) {
    case N::ArrayLit: {
        // The budget is asked before the memory is reserved, so a refusal comes ahead of the
        // allocation.
        core::ScriptMemory::admit(n->kids.size() * sizeof(Value));
        std::vector<Value> items;
        items.reserve(n->kids.size());
        for (const Node* k : n->kids)
            items.push_back(eval(k, f));
        return Value::array(std::move(items));
    }
    case N::MapLit: {
        // The first key decides the key type of the map. It is evaluated once and reused in the
        // loop, so its side effects happen once. There must be at least one pair, as kids[0] is
        // read unchecked.
        Value first = eval(n->kids[0], f);
        Value m = Value::map(first.isInt()      ? Value::MapKeys::Int
                             : first.isString() ? Value::MapKeys::String
                                                : Value::MapKeys::Object);
        for (std::size_t i = 0; i < n->kids.size(); i += 2) {
            Value key = i == 0 ? first : eval(n->kids[i], f);
            core::ScriptMemory::admit(entryBytes);
            m.asMap().set(key, eval(n->kids[i + 1], f));
        }
        return m;
    }
    case N::ObjectLit: {
        core::ScriptMemory::admit(n->kids.size() * entryBytes);
        Value o = Value::object();
        // fields[i] names the value in kids[i], so the two lists must have equal length.
        for (std::size_t i = 0; i < n->kids.size(); ++i)
            o.set(n->fields[i], eval(n->kids[i], f));
        return o;
    }
    default: { // a function: a closure over the current frame
        core::ScriptMemory::admit(core::ScriptMemory::block(sizeof(ScriptFunction)));
        Value fn(Ref<core::Callable>(core::make<ScriptFunction>(Ref<Interp>(this), n->fn, Ref<Frame>(f))));
        // The frame now holds a closure that holds the frame: this is the cycle recycle looks for.
        if (n->slot >= 0) f->slots[n->slot] = fn;
        if (!n->name.empty()) {
            setVar(n->name, fn);
            return {};
        }
        return fn;
    }
    }
}

// ---- names -----------------------------------------------------------------------

int Interp::varIndex(const Node* n) {
    // Creates an unset slot for a new name, so that the index can be remembered before the
    // variable is assigned. The number is valid for this interpreter's table alone.
    if (n->cacheIndex < 0) n->cacheIndex = findVar(n->name, true);
    return n->cacheIndex;
}

// Remembers the result for the last class seen, a missing member included. A node that meets
// objects of two classes in turn searches again at every change.
const core::Member* Interp::memberOf(const core::ClassInfo* cls, const Node* n) {
    if (n->cacheState != InstanceMember || n->cacheKey != cls) {
        n->cacheKey = cls;
        n->cacheMember = cls ? cls->member(n->name) : nullptr;
        n->cacheState = InstanceMember;
    }
    return static_cast<const core::Member*>(n->cacheMember);
}

// The special object's field of this name, when it is set, not a function and not excluded.
bool Interp::specialRead(const Node* n, Value& out) {
    if (special_.isNull()) return false;
    // A name node remembers, per special object set, whether its name is excluded (low bit).
    if (n->cacheValue.toInt(-1) != specialGeneration_ * 2 &&
        n->cacheValue.toInt(-1) != specialGeneration_ * 2 + 1)
        n->cacheValue = Value(specialGeneration_ * 2 + (exclusions_.count(n->name) ? 1 : 0));
    if (n->cacheValue.asInt() & 1) return false;
    Value v;
    Value holder = special_; // a getter may set another special object meanwhile
    if (holder.isInstance()) {
        core::Object* obj = holder.asInstance();
        const core::Member* m = memberOf(obj->classInfo(), n);
        if (!m) return false;
        if (m->isMethod()) {
            if (!specialFunctions_) return false;
            v = core::Reflect::getProperty(holder, n->name);
        } else {
            v = m->get(*obj);
        }
    } else {
        v = core::Reflect::getProperty(holder, n->name);
    }
    // A null field counts as not there, so the name falls through to the script variables.
    if (v.isNull() || (v.isFunction() && !specialFunctions_)) return false;
    out = std::move(v);
    return true;
}

// Reads first, so a write reaches the object only where a read would have found the field. This
// runs the field's getter before every such write.
bool Interp::specialWrite(const Node* n, const Value& v) {
    Value current;
    if (!specialRead(n, current)) return false;
    core::Reflect::setProperty(special_, n->name, v);
    return true;
}

bool Interp::nameDefined(const Node* n) {
    Value ignored;
    if (specialRead(n, ignored)) return true;
    return varSet_[varIndex(n)];
}

// The order decides who wins: the special object, script variables, basic types, then classes and
// enums. Types found here are not remembered, so a variable set later under the same name takes
// over.
Value Interp::readName(const Node* n) {
    Value v;
    if (specialRead(n, v)) return v;
    int i = varIndex(n);
    if (varSet_[i]) return vars_[i];
    // Type names need no import: Int, String, Dynamic..., and top-level classes such as Std.
    if (const core::ClassInfo* basic = core::Std::basicType(n->name)) return Value(basic);
    Value type = resolveType(n->name);
    if (!type.isNull()) return type;
    fail(n, "Unknown variable " + n->name);
}

void Interp::writeName(const Node* n, const Value& v) {
    if (specialWrite(n, v)) return;
    // A name assigned without a declaration becomes a script variable here.
    int i = varIndex(n);
    vars_[i] = v;
    varSet_[i] = true;
}

// ---- fields, indexes, calls -------------------------------------------------------

Value Interp::evalField(const Node* n, Frame* f) {
    // True for a link that has been through neither outcome of settleChain, so the walk happens
    // once per chain.
    if (n->cacheIndex < 0 && n->cacheState != PathClass) settleChain(n);
    // The links below a class path are not evaluated, since their names stand for no value.
    if (n->cacheState == PathClass) return n->cacheValue;
    Value o = eval(n->kids[0], f);
    if (n->flag && o.isNull()) return {}; // a?.b
    return getField(o, n);
}

// The first read of a field chain settles all of its links in one walk. A dotted class path
// ("flixel.FlxG") starts with a name that is no variable: the longest part of the chain that names
// a type reads as that type from then on; every link above it (all of them, when none does) is
// marked (cacheIndex) as read from its base.
void Interp::settleChain(const Node* n) {
    std::vector<const Node*> links; // outermost first
    const Node* root = n;
    // Stops at a link settled earlier, so no link is walked twice.
    while (root->kind == N::Field && root->cacheIndex < 0 && root->cacheState != PathClass) {
        links.push_back(root);
        root = root->kids[0];
    }
    chainLinks_ += links.size();
    std::size_t typed = links.size(); // the link that reads as a type, if any
    // A variable hides a package of the same name. The choice is made once, at the chain's first
    // read.
    if (root->kind == N::Name && !nameDefined(root)) {
        std::string path = root->name;
        std::vector<std::size_t> ends(links.size());
        // Built from the root outwards, noting where each link's path ends. For flixel.FlxG.width
        // the ends are 11 for FlxG and 17 for width. Links past the length limit keep 0 and are
        // skipped below.
        for (std::size_t i = links.size(); i-- > 0 && path.size() <= maxClassPathBytes;) {
            path += '.';
            path += links[i]->name;
            ends[i] = path.size();
        }
        // Outermost first, so the longest path wins. In the example 17 characters name no type but
        // the first 11 do: FlxG becomes the class and width is read from it.
        for (std::size_t i = 0; i < links.size() && typed == links.size(); ++i) {
            if (ends[i] == 0 || ends[i] > maxClassPathBytes) continue;
            Value type = resolveType(std::string_view(path).substr(0, ends[i]));
            if (type.isNull()) continue;
            links[i]->cacheState = PathClass;
            links[i]->cacheValue = type;
            typed = i;
        }
    }
    // Marks just the links above the type; those below it are not read again through this chain.
    for (std::size_t i = 0; i < typed; ++i)
        links[i]->cacheIndex = 1;
}

Value Interp::getField(const Value& o, const Node* n) {
    switch (o.kind()) {
    case K::Instance: {
        core::Object* obj = o.asInstance();
        const core::Member* m = memberOf(obj->classInfo(), n);
        // Reading a missing member gives null, whereas callMember raises an error for it.
        if (!m) return {};
        if (m->isData()) return m->get(*obj);
        return core::Reflect::getProperty(o, n->name);
    }
    case K::Object: {
        const Value* v = o.asObject().find(n->name);
        return v ? *v : Value();
    }
    case K::Class: {
        const core::ClassInfo* cls = o.asClass();
        // The same scheme as memberOf, for static members. The state is compared too, because the
        // pointer may be left from an instance lookup.
        if (n->cacheState != StaticMember || n->cacheKey != cls) {
            n->cacheKey = cls;
            n->cacheMember = cls->staticMember(n->name);
            n->cacheState = StaticMember;
        }
        auto* s = static_cast<const core::StaticMember*>(n->cacheMember);
        if (!s) return {};
        return s->isMethod ? core::Reflect::getProperty(o, n->name) : s->get();
    }
    case K::Null:
        fail(n, Error::NullObjectReference);
    case K::String:
    case K::Array:
        if (n->name == "length") return Value(o.length());
        return core::builtinMember(o, n->name);
    default:
        return core::Reflect::getProperty(o, n->name);
    }
}

void Interp::setField(const Value& o, const Node* n, const Value& v) {
    switch (o.kind()) {
    case K::Instance: {
        core::Object* obj = o.asInstance();
        const core::Member* m = memberOf(obj->classInfo(), n);
        if (m && m->writable()) {
            m->set(*obj, v);
            // A setter can make the game open something, so a refusal is looked for here as after
            // a call.
            return raiseRefusal();
        }
        return core::Reflect::setProperty(o, n->name, v); // raises the registry's error
    }
    case K::Object:
        roomForEntry([&] { return o.asObject().has(n->name); });
        o.asObject().set(n->name, v);
        return;
    case K::Null:
        fail(n, Error::NullObjectReference);
    default:
        core::Reflect::setProperty(o, n->name, v);
    }
}

Value Interp::callMember(const Value& self, const Node* field, Args args) {
    switch (self.kind()) {
    case K::Instance: {
        core::Object* obj = self.asInstance();
        const core::Member* m = memberOf(obj->classInfo(), field);
        if (!m) fail(field, Error::NullObjectReference);
        // Called directly on the object, without first making a function value for the method.
        if (m->isMethod()) return m->call(*obj, args);
        // A data member that holds a function: read it, then call what it holds.
        return m->get(*obj).call(args);
    }
    case K::Class: {
        const core::ClassInfo* cls = self.asClass();
        if (field->cacheState != StaticMember || field->cacheKey != cls) {
            field->cacheKey = cls;
            field->cacheMember = cls->staticMember(field->name);
            field->cacheState = StaticMember;
        }
        auto* s = static_cast<const core::StaticMember*>(field->cacheMember);
        if (!s) fail(field, Error::NullObjectReference);
        return s->isMethod ? s->call(args) : s->get().call(args);
    }
    case K::String:
    case K::Array:
    case K::Map: {
        // These kinds have no class pointer, so the kind itself is the key; adding one keeps it
        // from being null.
        auto kindKey = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(self.kind()) + 1);
        if (field->cacheState != BuiltinMethod || field->cacheKey != kindKey) {
            field->cacheKey = kindKey;
            // A function pointer kept in the untyped field. It is cast back below to the same
            // type, which the BuiltinMethod state vouches for.
            field->cacheMember = reinterpret_cast<const void*>(core::builtinMethod(self.kind(), field->name));
            field->cacheState = BuiltinMethod;
        }
        auto fn = reinterpret_cast<core::BuiltinMethod>(const_cast<void*>(field->cacheMember));
        if (!fn) fail(field, Error::NullObjectReference);
        return fn(self, args);
    }
    case K::Object: {
        const Value* v = self.asObject().find(field->name);
        if (!v) fail(field, Error::NullObjectReference);
        Value fn = *v; // the call may replace the field
        return fn.call(args);
    }
    case K::Null:
        fail(field, Error::NullObjectReference);
    default:
        return core::Reflect::getProperty(self, field->name).call(args);
    }
}

// A call through a field goes to callMember with the object as self, so the field is not read as a
// value first. The object is evaluated before the arguments, and the member is looked up after
// them.
Value Interp::evalCall(const Node* n, Frame* f) {
    const Node* callee = n->kids[0];
    std::size_t count = n->kids.size() - 1;
    if (callee->kind == N::Field) {
        Value self = eval(callee->kids[0], f);
        // Returns before the arguments are evaluated, so their side effects do not happen either.
        if (callee->flag && self.isNull()) return {}; // a?.b(...) calls nothing
        ArgList args(count);
        for (std::size_t i = 0; i < count; ++i)
            args[i] = eval(n->kids[i + 1], f);
        Value r = callMember(self, callee, args.args());
        raiseRefusal();
        return r;
    }
    Value fn = eval(callee, f);
    ArgList args(count);
    for (std::size_t i = 0; i < count; ++i)
        args[i] = eval(n->kids[i + 1], f);
    Value r = fn.call(args.args());
    raiseRefusal();
    return r;
}

Value Interp::evalNew(const Node* n, Frame* f) {
    // Arguments are evaluated for every type, even for Array, which takes no notice of them.
    ArgList args(n->kids.size());
    for (std::size_t i = 0; i < n->kids.size(); ++i)
        args[i] = eval(n->kids[i], f);
    const std::string& name = n->name;
    if (name == "Array") return Value::array();
    if (name == "Map" || name == "haxe.ds.StringMap" || name == "haxe.ds.IntMap" ||
        name == "haxe.ds.ObjectMap") {
        std::string key = n->fields.empty() ? "" : n->fields[0];
        // These three names fix the key type, whatever type parameter was written. For a plain Map
        // the parameter counts: Int and String get their own kind and other types are keyed as
        // objects.
        if (name == "haxe.ds.StringMap") key = "String";
        if (name == "haxe.ds.IntMap") key = "Int";
        if (name == "haxe.ds.ObjectMap") key = "Dynamic";
        // Neither typed here nor by its declaration: the first key stored decides.
        if (key.empty()) return Value::mapKeyedByFirstKey();
        return Value::map(key == "Int"      ? Value::MapKeys::Int
                          : key == "String" ? Value::MapKeys::String
                                            : Value::MapKeys::Object);
    }
    if (name == "String") return core::ScriptText::make(n->kids.empty() ? std::string() : args[0].toString());
    Value cls;
    // Imports are stored as script variables, so a short name is looked for there first. A
    // variable that holds no class falls back to the registry.
    if (name.find('.') == std::string::npos && hasVar(name)) cls = getVar(name);
    if (!cls.isClass()) cls = core::Type::resolveClass(name);
    if (!cls.isClass()) fail(n, "Class not found: " + name);
    Value obj = core::Type::createInstance(cls, args.args());
    raiseRefusal();
    if (obj.isNull()) fail(n, name + ": no constructor takes these arguments");
    return obj;
}

Value Interp::getIndex(const Value& o, const Value& i) {
    switch (o.kind()) {
    case K::Array:
        // Thrown without a position; eval adds that of the index node.
        if (!i.isNumber()) throw Error("Invalid array index: " + i.toString());
        return o.at(i.toInt());
    case K::Map:
        return o.asMap().get(i);
    case K::Object:
        return i.isString() ? o.get(i.asString()) : Value();
    case K::Null:
        throw Error(Error::NullObjectReference);
    case K::Instance:
        // An object with a `get` can be indexed; setIndex uses its `set` in the same way.
        if (core::Reflect::hasField(o, "get")) return core::Reflect::invoke(o, "get", Args(&i, 1));
        return {};
    default:
        return {};
    }
}

void Interp::setIndex(const Value& o, const Value& i, const Value& v) {
    switch (o.kind()) {
    case K::Array: {
        if (!i.isNumber()) throw Error("Invalid array index: " + i.toString());
        int at = i.toInt();
        const std::size_t had = o.asArray().items.size();
        if (!core::ScriptSandbox::allowArrayIndex(had, at))
            throw Error("Array index out of range: " + std::to_string(at));
        // Storing past the end makes the array grow. With 3 items and index 5, room for 5 + 1 - 3
        // = 3 more values is asked for.
        if (static_cast<std::size_t>(at) >= had) core::ScriptMemory::admit((at + 1 - had) * sizeof(Value));
        o.setAt(at, v);
        return;
    }
    case K::Map:
        roomForEntry([&] { return o.asMap().exists(i); });
        o.asMap().set(i, v);
        return;
    case K::Object: {
        const std::string key = i.toString();
        roomForEntry([&] { return o.has(key); });
        o.set(key, v);
        return;
    }
    case K::Null:
        throw Error(Error::NullObjectReference);
    case K::Instance: {
        Value kv[] = {i, v};
        core::Reflect::invoke(o, "set", Args(kv, 2));
        return;
    }
    default:
        throw Error(std::string("Cannot index a value of type ") + Value::kindName(o.kind()));
    }
}

// ---- assignment ------------------------------------------------------------------

Value Interp::evalAssign(const Node* n, Frame* f) {
    const Node* t = n->kids[0];
    bool compound = n->opc != Op::None;
    switch (t->kind) {
    case N::Local: {
        Value v = eval(n->kids[1], f);
        Value& slot = local(t, f);
        // The right side has already run, so `x += f()` adds to the value x has after f.
        if (compound) v = binop(n->opc, slot, v);
        local(t, f) = v; // the slot again: evaluating the value may not move frames, but stay safe
        return v;
    }
    case N::Name: {
        Value v = eval(n->kids[1], f);
        if (compound) v = binop(n->opc, readName(t), v);
        writeName(t, v);
        return v;
    }
    case N::Field: {
        Value o = eval(t->kids[0], f);
        Value v = eval(n->kids[1], f);
        if (compound) v = binop(n->opc, getField(o, t), v);
        setField(o, t, v);
        return v;
    }
    default: { // Index
        // Object, index and value are evaluated once each and in this order, so `a[i++] += 1`
        // advances i a single time although the item is both read and written.
        Value o = eval(t->kids[0], f);
        Value i = eval(t->kids[1], f);
        Value v = eval(n->kids[1], f);
        if (compound) v = binop(n->opc, getIndex(o, i), v);
        setIndex(o, i, v);
        return v;
    }
    }
}

Value Interp::evalIncDec(const Node* n, Frame* f) {
    const Node* t = n->kids[0];
    Value one(1);
    Op op = n->opc == Op::Inc ? Op::Add : Op::Sub;
    Value old, now;
    auto bump = [&](const Value& v) {
        // Without this test, ++ on a string would go to binop and append "1".
        if (!v.isNumber())
            fail(n, std::string("Invalid operation: ") + n->op + " on " + Value::kindName(v.kind()));
        old = v;
        now = binop(op, v, one);
        return now;
    };
    switch (t->kind) {
    case N::Local: {
        Value& slot = local(t, f);
        slot = bump(slot);
        break;
    }
    case N::Name:
        writeName(t, bump(readName(t)));
        break;
    case N::Field: {
        Value o = eval(t->kids[0], f);
        setField(o, t, bump(getField(o, t)));
        break;
    }
    default: {
        Value o = eval(t->kids[0], f);
        Value i = eval(t->kids[1], f);
        setIndex(o, i, bump(getIndex(o, i)));
    }
    }
    // For x = 5, both x++ and ++x store 6; the postfix form returns 5 and the prefix form 6.
    return n->flag ? old : now;
}

// ---- operators -------------------------------------------------------------------

Value Interp::binop(Op op, const Value& a, const Value& b) {
    // Two ints are computed in 64 bits and cut back to 32, so overflow wraps. The product of two
    // 32-bit numbers fits in 64 bits.
    if (a.isInt() && b.isInt()) {
        std::int64_t x = a.asInt(), y = b.asInt();
        switch (op) {
        case Op::Add:
            return Value(wrap(x + y));
        case Op::Sub:
            return Value(wrap(x - y));
        case Op::Mul:
            return Value(wrap(x * y));
        case Op::Div:
            // Dividing ints gives a float: 7 / 2 is 3.5, and 1 / 0 is infinity, not an error.
            return Value(static_cast<double>(x) / static_cast<double>(y));
        case Op::Mod:
            // An integer remainder by zero is undefined in C++, so it becomes a script error.
            if (y == 0) throw Error(Error::ModByZero);
            return Value(wrap(x % y));
        case Op::BitAnd:
            return Value(wrap(x & y));
        case Op::BitOr:
            return Value(wrap(x | y));
        case Op::BitXor:
            return Value(wrap(x ^ y));
        case Op::Shl:
            // The shift count is taken modulo 32, so 1 << 33 equals 1 << 1, which is 2.
            return Value(wrap(static_cast<std::uint32_t>(x) << (y & 31)));
        case Op::Shr:
            return Value(static_cast<std::int32_t>(x) >> (y & 31));
        case Op::UShr:
            // Shifts in zeros where Shr copies the sign: -1 >>> 28 is 15, while -1 >> 28 stays -1.
            return Value(wrap(static_cast<std::uint32_t>(x) >> (y & 31)));
        default:
            if (auto c = compare(op, x, y)) return Value(*c);
            break;
        }
    }
    // Answered before the rules by type, so values of unrelated types can be compared without an
    // error.
    if (op == Op::Eq) return Value(a == b);
    if (op == Op::Ne) return Value(!(a == b));
    if (op == Op::Add && (a.isString() || b.isString())) {
        // Give the converted operands a home that lives as long as the references below.
        std::string printedA, printedB;
        const std::string& x = a.isString() ? a.asString() : (printedA = a.toString());
        const std::string& y = b.isString() ? b.asString() : (printedB = b.toString());
        // The size is checked before the joined text is allocated.
        core::ScriptText::admit(x.size() + y.size());
        std::string out;
        out.reserve(x.size() + y.size());
        out += x;
        out += y;
        return Value(std::move(out));
    }
    if (a.isNumber() && b.isNumber()) {
        double x = a.asFloat(), y = b.asFloat();
        switch (op) {
        case Op::Add:
            return Value(x + y);
        case Op::Sub:
            return Value(x - y);
        case Op::Mul:
            return Value(x * y);
        case Op::Div:
            return Value(x / y);
        case Op::Mod:
            // A remainder by zero gives NaN here, unlike the error for two ints.
            return Value(std::fmod(x, y));
        default:
            if (auto c = compare(op, x, y)) return Value(*c);
            // Relies on the bit operators standing next to each other in Op, from BitAnd to UShr.
            if (op >= Op::BitAnd && op <= Op::UShr)
                return binop(op, Value(a.toInt()), Value(b.toInt())); // as 32-bit ints
            break;
        }
    }
    if (a.isString() && b.isString()) {
        // The sign of the string comparison is tested against 0 with the same operator, so "a" <
        // "b" becomes -1 < 0 or the like.
        if (auto c = compare(op, a.asString().compare(b.asString()), 0)) return Value(*c);
    }
    throw Error(std::string("Invalid operation: ") + Value::kindName(a.kind()) + " " + opText(op) + " " +
                Value::kindName(b.kind()));
}

// ---- control flow ----------------------------------------------------------------

bool Interp::loopBody(const Node* body, Frame* f) {
    // Counts the round even if the body is empty, so an endless loop runs into the step limit.
    step(body);
    eval(body, f);
    switch (flow_) {
    case Flow::None:
        return true;
    case Flow::Continue:
        // Continue and break concern this loop alone and are used up here. A return stays set, so
        // the blocks and loops around it end as well, until invoke or run takes the value.
        flow_ = Flow::None;
        return true;
    case Flow::Break:
        flow_ = Flow::None;
        return false;
    case Flow::Return:
        return false;
    }
    return false;
}

Value Interp::evalWhile(const Node* n, Frame* f) {
    if (n->flag) { // do ... while
        do {
            if (!loopBody(n->kids[1], f)) return {};
        } while (eval(n->kids[0], f).truthy());
        return {};
    }
    while (eval(n->kids[0], f).truthy())
        if (!loopBody(n->kids[1], f)) break;
    return {};
}

// The frame of one iteration of a for loop: the same one again unless a closure kept it.
Frame* Interp::iterationFrame(Ref<Frame>& loop, Frame* outer, const Node* n) {
    // Closures made in `for (i in 0...3)` thus see 0, 1 and 2, each in its own frame. A reused
    // frame still has the slots of the last round, so the loops must write their variables anew.
    if (!loop || loop->refCount() > 1) loop = newFrame(outer, n->frameSize);
    return loop.get();
}

Value Interp::evalForRange(const Node* n, Frame* f) {
    Value from = eval(n->kids[0], f), to = eval(n->kids[1], f);
    if (!from.isNumber() || !to.isNumber()) fail(n, "Invalid range: numbers expected");
    // The bounds are evaluated once, before the first round, and the end is excluded. For 5...2
    // nothing runs, and `loop` stays empty.
    std::int64_t end = to.toInt();
    Ref<Frame> loop;
    for (std::int64_t i = from.toInt(); i < end; ++i) {
        Frame* lf = iterationFrame(loop, f, n);
        lf->slots[n->slot] = Value(static_cast<std::int32_t>(i));
        if (!loopBody(n->kids[2], lf)) break;
    }
    if (loop) recycle(loop);
    return {};
}

Value Interp::evalForIn(const Node* n, Frame* f) {
    Value it = eval(n->kids[0], f);
    const Node* body = n->kids[1];
    bool keyed = n->slot2 >= 0;
    Ref<Frame> loop;
    // Hands the last frame back on every way out, early returns and exceptions included.
    struct Recycle {
        Interp& in;
        Ref<Frame>& loop;
        ~Recycle() {
            if (loop) in.recycle(loop);
        }
    } recycleAtEnd{*this, loop};
    switch (it.kind()) {
    case K::Null:
        fail(n->kids[0], Error::NullObjectReference);
    case K::Array:
        // The length is read again each time: the body may add or remove items.
        for (std::size_t i = 0; i < it.asArray().items.size(); ++i) {
            Frame* lf = iterationFrame(loop, f, n);
            if (keyed) lf->slots[n->slot2] = Value(static_cast<int>(i));
            lf->slots[n->slot] = it.asArray().items[i];
            if (!loopBody(body, lf)) break;
        }
        return {};
    case K::Map:
        for (std::size_t i = 0; i < it.asMap().entries().size(); ++i) {
            Frame* lf = iterationFrame(loop, f, n);
            // Copied into the frame before the body runs, as the body may change the map and move
            // its entries. The size is read again each round.
            const auto& entry = it.asMap().entries()[i];
            if (keyed) lf->slots[n->slot2] = entry.first;
            lf->slots[n->slot] = entry.second;
            if (!loopBody(body, lf)) break;
        }
        return {};
    default:
        break;
    }
    const char* iteratorName = keyed ? "keyValueIterator" : "iterator";
    // A value with hasNext is taken as an iterator already; others are asked for one.
    if (!core::Reflect::hasField(it, "hasNext")) {
        if (core::Reflect::getProperty(it, iteratorName).isNull())
            fail(n->kids[0],
                 std::string("Cannot iterate over a value of type ") + Value::kindName(it.kind()));
        it = core::Reflect::invoke(it, iteratorName, {});
    }
    while (core::Reflect::invoke(it, "hasNext", {}).truthy()) {
        Value v = core::Reflect::invoke(it, "next", {});
        Frame* lf = iterationFrame(loop, f, n);
        // A keyed iterator yields pairs whose `key` and `value` fields fill the two loop
        // variables.
        if (keyed) {
            lf->slots[n->slot2] = core::Reflect::getProperty(v, "key");
            lf->slots[n->slot] = core::Reflect::getProperty(v, "value");
        } else {
            lf->slots[n->slot] = std::move(v);
        }
        if (!loopBody(body, lf)) break;
    }
    return {};
}

bool Interp::match(const Pattern& p, const Value& v, Frame* f) {
    switch (p.kind) {
    case Pattern::Kind::Wildcard:
        return true;
    case Pattern::Kind::Bind:
        // Written at once, even if a later part of the pattern or the guard then fails, so the
        // slot is meaningful only in a case that matched.
        f->slots[p.slot] = v;
        return true;
    case Pattern::Kind::Value:
        return eval(p.expr, f) == v;
    case Pattern::Kind::Enum:
        break;
    }
    // An enum pattern without arguments may also be a plain constant, so it is compared as a value
    // here. With arguments it can match nothing but an enum.
    if (!v.isEnum()) return !p.hasArgs && eval(p.expr, f) == v;
    if (core::Type::enumConstructor(v) != p.ctor) return false;
    // A bare name matches by constructor name alone; a dotted one must also equal the value, which
    // tells apart equal names in two enums.
    if (!p.hasArgs) return p.expr->kind != N::Field || eval(p.expr, f) == v;
    const std::vector<Value>& params = v.enumParams();
    if (params.size() != p.args.size()) return false;
    // Patterns nest, so each parameter is matched by the same rules.
    for (std::size_t i = 0; i < params.size(); ++i)
        if (!match(p.args[i], params[i], f)) return false;
    return true;
}

Value Interp::evalSwitch(const Node* n, Frame* f) {
    Value subject = eval(n->kids[0], f);
    const SwitchCase* fallback = nullptr;
    for (const SwitchCase& c : *n->cases) {
        if (c.patterns.empty()) {
            // Only remembered: the default runs after all other cases have failed, wherever it is
            // written.
            fallback = &c;
            continue;
        }
        // The guard runs after the match, since it may use the names the pattern bound. When it is
        // false the next pattern is tried; after a body has run the switch ends, without falling
        // through.
        for (const Pattern& p : c.patterns)
            if (match(p, subject, f) && (!c.guard || eval(c.guard, f).truthy())) return eval(c.body, f);
    }
    return fallback ? eval(fallback->body, f) : Value();
}

bool Interp::typeMatches(const std::string& type, const Value& v) {
    if (type.empty() || type == "Dynamic") return true;
    Value t;
    // Basic types come first, then script variables, which hold imported classes, then the
    // registry.
    if (const core::ClassInfo* basic = core::Std::basicType(type))
        t = Value(basic);
    else if (type.find('.') == std::string::npos && hasVar(type))
        t = getVar(type);
    if (t.isNull()) t = resolveType(type);
    // An unknown type matches nothing, so a cast to it fails and a catch for it is passed over.
    return !t.isNull() && core::Std::isOfType(v, t);
}

Value Interp::evalTry(const Node* n, Frame* f) {
    try {
        return eval(n->kids[0], f);
    } catch (const ScriptError& e) {
        // A thrown value is handed over as it was, any other error as its text without the
        // position.
        Value caught = e.hasThrown ? e.payload() : Value(e.text);
        for (const Catch& c : *n->catches) {
            if (!typeMatches(c.type, caught)) continue;
            f->slots[c.slot] = caught;
            // The catch body must start in normal flow, or its first block would stop after one
            // statement.
            flow_ = Flow::None;
            return eval(c.body, f);
        }
        // No catch fits, so the same error goes on with its original position.
        throw;
    }
}

} // namespace hscript
