#pragma once

#include "hscript/Ast.hpp"

#include "core/Error.hpp"
#include "core/Reflect.hpp"
#include "core/Value.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace hscript {

// Script calls nested deeper than this (across every script running at once) raise
// "Stack overflow"; so does evaluation, however deep or long the expression, once less than
// core::ScriptNesting::stackReserve of the thread's native stack is left.
inline constexpr int maxCallDepth = 512;
// Where the thread's stack cannot be told: native stack a script may use below its outermost call.
inline constexpr std::size_t fallbackStackBytes = 3u << 20;

// An error with the place in the script where it happened. `text` is the bare message
// ("Null Object Reference"), message() the whole line ("script.hx:3:7: Null Object Reference").
class ScriptError : public core::Error {
  public:
    ScriptError(const std::string& origin, int line, int col, std::string text,
                const core::Value& thrown = {}, bool hasThrown = false);
    int line;
    int col;
    std::string text;
    bool hasThrown;
};

// Raised when the embedder's step budget runs out; scripts cannot catch it.
class StepLimitError : public core::Error {
  public:
    using core::Error::Error;
};

// One activation of a function (or of a program's top level): its local slots. Closures keep the
// frame they were made in, so a counter closure keeps its variable after the call returned.
// What a frame holds counts against the scripts' budget (core::ScriptMemory) while it lives.
class Frame : public core::Object {
  public:
    Frame() noexcept { core::ScriptMemory::take(counted_); }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;
    ~Frame() override { core::ScriptMemory::give(counted_); }
    // Counts the slots as they are now.
    void settle() noexcept {
        const std::size_t now = ownBytes + core::ScriptMemory::block(slots.capacity() * sizeof(core::Value));
        core::ScriptMemory::resize(counted_, now);
        counted_ = now;
    }

    core::Ref<Frame> parent;
    std::vector<core::Value> slots;

  private:
    static constexpr std::size_t ownBytes = core::ScriptMemory::block(
        sizeof(core::Object) + sizeof(core::Ref<Frame>) + sizeof(std::vector<core::Value>) + sizeof(std::size_t));
    std::size_t counted_ = ownBytes;
};

class Interp;

// A function written in a script, as a value the host, reflection or Lua can call.
class ScriptFunction final : public core::Callable {
  public:
    ScriptFunction(core::Ref<Interp> interp, const FunctionDef* def, core::Ref<Frame> env);
    ScriptFunction(const ScriptFunction&) = delete;
    ScriptFunction& operator=(const ScriptFunction&) = delete;
    ~ScriptFunction() override;
    core::Value call(core::Args args) override;
    std::string name() const override;

    core::Ref<Interp> interp;
    core::Ref<Program> program;
    const FunctionDef* def;
    core::Ref<Frame> env;
};

// Runs parsed programs over core::Value and reflection. Holds the script variables (the names
// a program's top level declares, and everything the embedder sets).
class Interp : public core::Object {
  public:
    Interp();
    ~Interp() override;

    // Name used in error positions and trace lines.
    std::string origin = "hscript";

    // Runs a program's top level; gives the value of its last statement.
    core::Value run(const core::Ref<Program>& program);
    core::Value invoke(const ScriptFunction& fn, core::Args args);

    void setVar(std::string_view name, core::Value v);
    bool hasVar(std::string_view name) const;
    core::Value getVar(std::string_view name) const;
    std::vector<std::string> varNames() const;
    void clearVars();

    // Unresolved names read and write this object's field when it has one that is set, is not a
    // function (unless `includeFunctions`) and is not excluded.
    void setSpecialObject(core::Value obj, bool includeFunctions, std::vector<std::string> exclusions);

    // After this, every call of a function of this interpreter raises an error instead of running.
    void deactivate();
    bool active() const noexcept { return active_; }

    // 0: no budget. Otherwise loop iterations and calls after a `resetSteps` that exceed the
    // budget raise "Step limit reached".
    void setStepLimit(std::uint64_t limit) noexcept { stepLimit_ = limit; }
    void resetSteps() noexcept { steps_ = 0; }

    // Links of field chains walked to settle their first read (whether they start with a class
    // path): one per link, however long the chain.
    std::uint64_t chainLinksWalked() const noexcept { return chainLinks_; }

  private:
    enum class Flow : std::uint8_t { None, Break, Continue, Return };

    core::Value eval(const Node* n, Frame* f);
    core::Value evalNode(const Node* n, Frame* f);
    core::Value evalCall(const Node* n, Frame* f);
    core::Value evalNew(const Node* n, Frame* f);
    core::Value evalField(const Node* n, Frame* f);
    void settleChain(const Node* n);
    core::Value evalAssign(const Node* n, Frame* f);
    core::Value evalIncDec(const Node* n, Frame* f);
    core::Value evalForIn(const Node* n, Frame* f);
    core::Value evalForRange(const Node* n, Frame* f);
    core::Value evalWhile(const Node* n, Frame* f);
    core::Value evalSwitch(const Node* n, Frame* f);
    core::Value evalTry(const Node* n, Frame* f);
    core::Value evalLiteral(const Node* n, Frame* f);
    core::Value evalMisc(const Node* n, Frame* f);

    bool loopBody(const Node* body, Frame* f); // false when the loop must stop
    Frame* iterationFrame(core::Ref<Frame>& loop, Frame* outer, const Node* n);
    bool match(const Pattern& p, const core::Value& v, Frame* f);
    bool typeMatches(const std::string& type, const core::Value& v);

    core::Value& local(const Node* n, Frame* f);
    int varIndex(const Node* n);
    int findVar(std::string_view name, bool create);
    bool specialRead(const Node* n, core::Value& out);
    bool specialWrite(const Node* n, const core::Value& v);
    bool nameDefined(const Node* n);
    core::Value readName(const Node* n);
    void writeName(const Node* n, const core::Value& v);
    core::Value getField(const core::Value& o, const Node* n);
    void setField(const core::Value& o, const Node* n, const core::Value& v);
    core::Value callMember(const core::Value& self, const Node* field, core::Args args);
    core::Value getIndex(const core::Value& o, const core::Value& i);
    void setIndex(const core::Value& o, const core::Value& i, const core::Value& v);
    core::Value binop(Op op, const core::Value& a, const core::Value& b);
    const core::Member* memberOf(const core::ClassInfo* cls, const Node* n);

    core::Ref<Frame> newFrame(Frame* parent, int slots);
    void recycle(core::Ref<Frame>& f);
    void step(const Node* at);
    [[noreturn]] void fail(const Node* at, std::string text);

    std::vector<core::Value> vars_;
    std::vector<std::string> varNames_;
    std::vector<bool> varSet_;
    core::NameMap<int> varIndex_;

    core::Value special_;
    bool specialFunctions_ = false;
    std::unordered_set<std::string> exclusions_;
    int specialGeneration_ = 0;

    Flow flow_ = Flow::None;
    core::Value returned_;
    bool active_ = true;
    std::uint64_t stepLimit_ = 0;
    std::uint64_t steps_ = 0;
    std::uint64_t chainLinks_ = 0;
    // Evaluation below this native stack address raises "Stack overflow" (0: not running).
    std::uintptr_t stackFloor_ = 0;
    std::vector<core::Ref<Frame>> pool_;
    std::vector<core::Value> comprehensions_; // arrays being filled by [for ...], innermost last
};

} // namespace hscript
