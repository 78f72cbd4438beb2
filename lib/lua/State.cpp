#include "lua/State.hpp"

#include "lua/Convert.hpp"
#include "lua/ScriptLibraries.hpp"
#include "core/Error.hpp"
#include "core/ScriptNesting.hpp"

#include <lua.hpp>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace llua {

namespace {

char stateKey; // registry slot holding the owning State*

// A script can give its globals a metatable: host lookups of a name the table does not hold, and
// stores of a new name, then run the script's __index or __newindex. These run them inside our
// own pcall, as script code (errors are the script's, its budget holds).
int indexGlobals(lua_State* L) {
    lua_gettable(L, LUA_GLOBALSINDEX);
    return 1;
}

int storeGlobal(lua_State* L) {
    lua_settable(L, LUA_GLOBALSINDEX);
    return 0;
}

bool plainGlobals(lua_State* L) {
    if (!lua_getmetatable(L, LUA_GLOBALSINDEX)) return true;
    lua_pop(L, 1);
    return false;
}

int panic(lua_State* L) {
    const char* message = lua_tostring(L, -1);
    std::fprintf(stderr, "PANIC: unprotected error in call to Lua API (%s)\n", message ? message : "?");
    return 0;
}

} // namespace

// Only for a LuaJIT built without 64-bit GC references, which takes no allocator of ours: the
// collector's count is checked every so many instructions instead (a single huge allocation gets
// past that check, but the next instructions stop the script).
void State::budgetHook(lua_State* L, lua_Debug*) {
    if (enforceBudget_ && static_cast<std::size_t>(lua_gc(L, LUA_GCCOUNT, 0)) > heapBudget / 1024)
        luaL_error(L, "not enough memory");
}

State::State() : self_(std::make_shared<State*>(this)) {
    L_ = lua_newstate(&State::allocate, this);
    if (L_) {
        counted_ = true;
        lua_atpanic(L_, panic);
    } else {
        L_ = luaL_newstate();
        if (L_) lua_sethook(L_, budgetHook, LUA_MASKCOUNT, 10000);
    }
    if (!L_) throw core::Error("Could not create a Lua state");
    lua_pushlightuserdata(L_, &stateKey);
    lua_pushlightuserdata(L_, this);
    lua_rawset(L_, LUA_REGISTRYINDEX);
    openLibraries();
}

State::~State() {
    *self_ = nullptr;
    if (L_) lua_close(L_);
}

void* State::allocate(void* ud, void* block, std::size_t oldSize, std::size_t newSize) noexcept {
    using core::ScriptMemory;
    auto* self = static_cast<State*>(ud);
    const std::size_t had = block ? oldSize : 0;
    if (newSize == 0) {
        std::free(block);
        self->heap_ -= had;
        ScriptMemory::give(ScriptMemory::block(had));
        return nullptr;
    }
    // Past this state's budget or that of all scripts together: Lua code may be refused (a
    // script error); host code in the middle of a call may not, and is checked when it returns
    // to the script. Either way the next call starts with a full collection: LuaJIT does not
    // collect on its own when an allocation fails.
    if (newSize > had && (self->heap_ - had + newSize > heapBudget ||
                          !ScriptMemory::fits(ScriptMemory::block(newSize) - ScriptMemory::block(had)))) {
        self->overdrawn_ = true;
        if (enforceBudget_) return nullptr;
    }
    void* grown = std::realloc(block, newSize);
    if (!grown) {
        if (newSize <= had) return block; // a block that could not shrink stays as it is
        return nullptr;
    }
    self->heap_ = self->heap_ - had + newSize;
    ScriptMemory::resize(ScriptMemory::block(had), ScriptMemory::block(newSize));
    return grown;
}

std::size_t State::heapBytes() const noexcept {
    if (!L_) return 0;
    if (counted_) return heap_;
    return static_cast<std::size_t>(lua_gc(L_, LUA_GCCOUNT, 0)) * 1024 + lua_gc(L_, LUA_GCCOUNTB, 0);
}

bool State::settleBudget(lua_State* L) {
    if (!L) return true;
    lua_gc(L, LUA_GCCOLLECT, 0);
    if (heapBytes() > heapBudget) return false;
    // What other scripts hold is not this state's to free: it fails this once, and goes on.
    overdrawn_ = false;
    return core::ScriptMemory::fits(0);
}

void State::openLibraries() { openScriptLibraries(L_); }

void State::close() {
    if (!L_) return;
    if (depth_ > 0) {
        closePending_ = true;
        return;
    }
    reallyClose();
}

void State::reallyClose() {
    *self_ = nullptr;
    lua_close(L_);
    L_ = nullptr;
    active_ = nullptr;
    closePending_ = false;
}

State* State::from(lua_State* L) noexcept {
    if (!L) return nullptr;
    lua_pushlightuserdata(L, &stateKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    auto* s = static_cast<State*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return s;
}

int State::loadFile(const std::string& path) {
    settleBeforeRun(raw());
    Enforce enforce(true);
    return luaL_loadfilex(raw(), path.c_str(), "t");
}

int State::loadString(std::string_view code, const std::string& chunkName) {
    settleBeforeRun(raw());
    Enforce enforce(true);
    return luaL_loadbufferx(raw(), code.data(), code.size(), chunkName.c_str(), "t");
}

int State::pcall(int nargs, int nresults) {
    lua_State* L = raw();
    // Scripts calling each other through the game share one depth limit: past it the call fails
    // as if the function had raised the error, without running.
    core::ScriptNesting nesting;
    if (nesting.tooDeep()) {
        lua_pop(L, nargs + 1);
        lua_pushstring(L, core::ScriptNesting::overflowMessage);
        return ErrRun;
    }
    settleBeforeRun(L);
    ++depth_;
    int status;
    {
        Enforce enforce(true);
        status = lua_pcall(L, nargs, nresults, 0);
    }
    --depth_;
    if (pending_) {
        if (status != Ok) lua_pop(L, 1);
        std::exception_ptr e = std::exchange(pending_, nullptr);
        if (depth_ == 0 && closePending_) reallyClose();
        std::rethrow_exception(e);
    }
    if (depth_ == 0 && closePending_) {
        // The error text or results die with the state; report the failure without them.
        reallyClose();
    }
    return status;
}

bool State::doFile(const std::string& path, std::string* error) {
    if (!isOpen()) return false;
    int status = loadFile(path);
    if (status == Ok) status = pcall(0, 0);
    if (status == Ok) return true;
    std::string text = isOpen() ? popError() : statusText(status);
    if (error) *error = std::move(text);
    return false;
}

bool State::doString(std::string_view code, std::string* error) {
    if (!isOpen()) return false;
    int status = loadString(code);
    if (status == Ok) status = pcall(0, 0);
    if (status == Ok) return true;
    std::string text = isOpen() ? popError() : statusText(status);
    if (error) *error = std::move(text);
    return false;
}

std::string State::popError() {
    lua_State* L = raw();
    if (!L || lua_gettop(L) == 0) return {};
    std::string text;
    int t = lua_type(L, -1);
    if (t == LUA_TSTRING || t == LUA_TNUMBER) {
        size_t len = 0;
        const char* s = lua_tolstring(L, -1, &len);
        text.assign(s, len);
    } else {
        text = "(error object is a " + typeName(t) + " value)";
    }
    lua_pop(L, 1);
    return text;
}

std::string State::statusText(int status) {
    switch (status) {
    case ErrRun: return "Runtime Error";
    case ErrMem: return "Memory Allocation Error";
    case ErrErr: return "Critical Error";
    default: return "Unknown Error";
    }
}

std::string State::typeName(int type) {
    switch (type) {
    case Nil: return "nil";
    case Boolean: return "boolean";
    case LightUserdata: return "userdata";
    case Number: return "number";
    case String: return "string";
    case Table: return "table";
    case Function: return "function";
    case Userdata: return "userdata";
    case Thread: return "thread";
    default: return "no value";
    }
}

int State::top() const { return raw() ? lua_gettop(raw()) : 0; }
void State::pop(int n) {
    if (raw()) lua_pop(raw(), n);
}
void State::push(const core::Value& v) { Convert::toLua(raw(), v); }
core::Value State::toValue(int index) { return raw() ? Convert::fromLua(raw(), index) : core::Value(); }
int State::typeAt(int index) const { return raw() ? lua_type(raw(), index) : None; }

int State::pushGlobal(std::string_view name) {
    lua_State* L = raw();
    lua_pushlstring(L, name.data(), name.size());
    // Without a metatable nothing of the script's can run: the raw value is the answer.
    if (plainGlobals(L)) {
        lua_rawget(L, LUA_GLOBALSINDEX);
        return Ok;
    }
    lua_rawget(L, LUA_GLOBALSINDEX);
    if (!lua_isnil(L, -1)) return Ok;
    lua_pop(L, 1);
    lua_pushcfunction(L, indexGlobals);
    lua_pushlstring(L, name.data(), name.size());
    return pcall(1, 1);
}

core::Value State::getGlobal(std::string_view name) {
    if (!raw()) return {};
    const int status = pushGlobal(name);
    lua_State* L = raw();
    if (!L) return {};
    core::Value v = status == Ok ? Convert::fromLua(L, -1) : core::Value();
    lua_pop(L, 1);
    return v;
}

int State::globalType(std::string_view name) {
    if (!raw()) return None;
    const int status = pushGlobal(name);
    lua_State* L = raw();
    if (!L) return None;
    const int t = status == Ok ? lua_type(L, -1) : Nil;
    lua_pop(L, 1);
    return t;
}

void State::setGlobal(std::string_view name, const core::Value& v) {
    lua_State* L = raw();
    if (!L) return;
    lua_pushlstring(L, name.data(), name.size());
    Convert::toLua(L, v);
    // Only a new name, on globals with a metatable, can reach a script's __newindex.
    bool plain = plainGlobals(L);
    if (!plain) {
        lua_pushvalue(L, -2);
        lua_rawget(L, LUA_GLOBALSINDEX);
        plain = !lua_isnil(L, -1);
        lua_pop(L, 1);
    }
    if (plain) {
        lua_rawset(L, LUA_GLOBALSINDEX);
        return;
    }
    lua_pushcfunction(L, storeGlobal);
    lua_insert(L, -3);
    if (pcall(2, 0) != Ok && raw()) lua_pop(raw(), 1);
}

State::CallResult State::callGlobal(std::string_view name, core::Args args) {
    CallResult r;
    if (!isOpen()) {
        r.status = -1;
        r.type = None;
        return r;
    }
    const int found = pushGlobal(name);
    lua_State* L = raw();
    if (!L) { // its own lookup closed the script
        r.status = -1;
        r.type = None;
        return r;
    }
    if (found != Ok) {
        r.status = found;
        r.error = popError();
        return r;
    }
    if (lua_type(L, -1) != LUA_TFUNCTION) {
        r.status = -1;
        r.type = lua_type(L, -1);
        lua_pop(L, 1);
        return r;
    }
    if (!lua_checkstack(L, static_cast<int>(args.size()) + 8)) {
        lua_pop(L, 1);
        r.status = ErrMem;
        r.error = "stack overflow";
        return r;
    }
    for (const core::Value& a : args) Convert::toLua(L, a);
    r.status = pcall(static_cast<int>(args.size()), 1);
    if (!isOpen() && raw() == nullptr) {
        if (r.status != Ok) r.error = statusText(r.status);
        return r;
    }
    if (r.status != Ok) {
        r.error = popError();
        return r;
    }
    r.value = Convert::fromLua(L, -1);
    lua_pop(L, 1);
    return r;
}

} // namespace llua
