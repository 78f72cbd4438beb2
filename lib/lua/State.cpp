#include "lua/State.hpp"

#include "lua/Convert.hpp"
#include "core/Error.hpp"
#include "core/FileSystem.hpp"
#include "core/ScriptNesting.hpp"
#include "core/ScriptSandbox.hpp"
#include "core/StringTools.hpp"

#include <lua.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace llua {

namespace {

char stateKey; // registry slot holding the owning State*

// What a value reads as in a message, without running any of the script's metamethods.
std::string textOf(lua_State* L, int index) {
    switch (lua_type(L, index)) {
    case LUA_TSTRING:
    case LUA_TNUMBER: {
        lua_pushvalue(L, index); // converting a copy leaves the argument a number
        size_t len = 0;
        const char* s = lua_tolstring(L, -1, &len);
        std::string text(s, len);
        lua_pop(L, 1);
        return text;
    }
    case LUA_TNIL:
    case LUA_TNONE: return "nil";
    case LUA_TBOOLEAN: return lua_toboolean(L, index) ? "true" : "false";
    default: {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s: %p", lua_typename(L, lua_type(L, index)),
                      lua_topointer(L, index));
        return buf;
    }
    }
}

// The disk path for an allowed script path (text only), nothing for a refused one.
std::optional<std::string> judged(lua_State* L, int index, bool write) {
    if (lua_type(L, index) != LUA_TSTRING) return std::nullopt;
    size_t len = 0;
    const char* s = lua_tolstring(L, index, &len);
    const std::string_view path(s, len);
    if (!core::ScriptSandbox::allowFileAccess(path, write)) return std::nullopt;
    return core::ScriptSandbox::diskPath(path);
}

// nil, "<path>: Permission denied": what a refused open, remove or load returns.
int denied(lua_State* L, int index) {
    const std::string message = core::ScriptSandbox::deniedMessage(textOf(L, index));
    lua_pushnil(L);
    lua_pushlstring(L, message.data(), message.size());
    return 2;
}

// Raises "<path>: Permission denied" at the caller's line. No C++ object lives on when it unwinds.
int raiseDenied(lua_State* L, int index) {
    luaL_where(L, 1);
    {
        const std::string message = core::ScriptSandbox::deniedMessage(textOf(L, index));
        lua_pushlstring(L, message.data(), message.size());
    }
    lua_concat(L, 2);
    return lua_error(L);
}

// Calls the original library function (upvalue 1) with the disk path in place of argument 1
// and the arguments from `from` on; gives back all it returns.
int callOriginal(lua_State* L, const std::string& disk, int from) {
    const int top = lua_gettop(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushlstring(L, disk.data(), disk.size());
    for (int i = from; i <= top; ++i)
        lua_pushvalue(L, i);
    lua_call(L, 1 + (top >= from ? top - from + 1 : 0), LUA_MULTRET);
    return lua_gettop(L) - top;
}

// A mode opens for writing when it holds w, a or + anywhere (fopen reads the first letters;
// anything else it ignores or refuses). A mode that is no text is judged as a write.
bool writeMode(lua_State* L, int index) {
    const int t = lua_type(L, index);
    if (t == LUA_TNONE || t == LUA_TNIL) return false;
    if (t != LUA_TSTRING && t != LUA_TNUMBER) return true;
    const std::string mode = textOf(L, index);
    return mode.find_first_of("wa+") != std::string::npos;
}

int ioOpen(lua_State* L) {
    lua_settop(L, 2);
    const std::optional<std::string> disk = judged(L, 1, writeMode(L, 2));
    if (!disk) return denied(L, 1);
    return callOriginal(L, *disk, 2);
}

int ioLines(lua_State* L) {
    if (lua_isnoneornil(L, 1)) {
        lua_settop(L, 0);
        lua_pushvalue(L, lua_upvalueindex(1));
        lua_call(L, 0, LUA_MULTRET);
        return lua_gettop(L);
    }
    const std::optional<std::string> disk = judged(L, 1, false);
    if (!disk) return raiseDenied(L, 1);
    return callOriginal(L, *disk, 2);
}

// io.input and io.output: only a name (text) or an open file; the originals would take a number
// as a file name.
template <bool Write> int ioRedirect(lua_State* L) {
    lua_settop(L, 1);
    const int t = lua_type(L, 1);
    if (t != LUA_TSTRING) {
        if (t != LUA_TNIL && t != LUA_TUSERDATA) return raiseDenied(L, 1);
        lua_pushvalue(L, lua_upvalueindex(1));
        lua_pushvalue(L, 1);
        lua_call(L, 1, LUA_MULTRET);
        return lua_gettop(L) - 1;
    }
    const std::optional<std::string> disk = judged(L, 1, Write);
    if (!disk) return raiseDenied(L, 1);
    return callOriginal(L, *disk, 2);
}

int osRemove(lua_State* L) {
    lua_settop(L, 1);
    const std::optional<std::string> disk = judged(L, 1, true);
    if (!disk) return denied(L, 1);
    return callOriginal(L, *disk, 2);
}

int osRename(lua_State* L) {
    lua_settop(L, 2);
    const std::optional<std::string> from = judged(L, 1, true), to = judged(L, 2, true);
    if (!from) return denied(L, 1);
    if (!to) return denied(L, 2);
    const int top = lua_gettop(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushlstring(L, from->data(), from->size());
    lua_pushlstring(L, to->data(), to->size());
    lua_call(L, 2, LUA_MULTRET);
    return lua_gettop(L) - top;
}

// load and loadstring (a load without an environment): text chunks only, through the original
// load (upvalue 1).
int loadText(lua_State* L) {
    lua_settop(L, 4);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushvalue(L, 1);
    lua_pushvalue(L, 2);
    lua_pushliteral(L, "t");
    lua_pushvalue(L, 4);
    lua_call(L, 4, LUA_MULTRET);
    return lua_gettop(L) - 4;
}

// What reading a judged file gave. Unopened and Failed leave their error text.
enum class Read { Loaded, Refused, Unopened, Failed };

// Reads a whole file from an open handle; an error text on failure. Not past the heap budget: a
// chunk that large could not load anyway.
std::optional<std::string> readWhole(int fd, const struct stat& st, std::string& text) {
    if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
    if (static_cast<std::uint64_t>(st.st_size) > State::heapBudget) return std::strerror(EFBIG);
    text.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    for (;;) {
        if (got == text.size()) text.resize(got + 4096); // it grew since fstat
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::strerror(errno);
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
        if (got > State::heapBudget) return std::strerror(EFBIG);
    }
    text.resize(got);
    return std::nullopt;
}

// Judges the path at argument `index`, opens the file once, judges what the open handle really
// is (so nothing swapped in between is read), reads it whole and loads it as text. Leaves the
// chunk or the error text on the stack; nothing for Refused. Nothing the script can replace
// runs on the way.
Read loadJudged(lua_State* L, int index) {
    const std::optional<std::string> disk = judged(L, index, false);
    if (!disk) return Read::Refused;
    // Not blocking on a pipe and not taking a terminal: the handle is judged before any read.
    const int fd = ::open(disk->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const std::string message = "cannot open " + *disk + ": " + std::strerror(errno);
        lua_pushlstring(L, message.data(), message.size());
        return Read::Unopened;
    }
    struct stat st {};
    if (!core::ScriptSandbox::allowDisk("/proc/self/fd/" + std::to_string(fd), false) ||
        ::fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) {
        ::close(fd);
        return Read::Refused;
    }
    std::string text;
    const std::optional<std::string> error = readWhole(fd, st, text);
    ::close(fd);
    if (error) {
        const std::string message = "cannot read " + *disk + ": " + *error;
        lua_pushlstring(L, message.data(), message.size());
        return Read::Failed;
    }
    const std::string name = "@" + *disk;
    const int status = luaL_loadbufferx(L, text.data(), text.size(), name.c_str(), "t");
    return status == 0 ? Read::Loaded : Read::Failed;
}

// loadfile(path [, mode [, env]]): the mode is always text.
int loadFileJudged(lua_State* L) {
    lua_settop(L, 3);
    switch (loadJudged(L, 1)) {
    case Read::Refused: return denied(L, 1);
    case Read::Unopened:
    case Read::Failed:
        lua_pushnil(L);
        lua_insert(L, -2);
        return 2;
    case Read::Loaded: break;
    }
    if (lua_istable(L, 3)) {
        lua_pushvalue(L, 3);
        lua_setfenv(L, -2);
    }
    return 1;
}

int doFileJudged(lua_State* L) {
    lua_settop(L, 1);
    switch (loadJudged(L, 1)) {
    case Read::Refused: return raiseDenied(L, 1);
    case Read::Unopened:
    case Read::Failed:
        luaL_where(L, 1);
        lua_insert(L, -2);
        lua_concat(L, 2);
        return lua_error(L);
    case Read::Loaded: break;
    }
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - 1;
}

// The candidates of a search path: every ';'-separated template with each '?' replaced by name.
std::vector<std::string> candidates(std::string_view path, std::string_view name) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at <= path.size()) {
        std::size_t end = path.find(';', at);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view pattern = path.substr(at, end - at);
        if (!pattern.empty()) {
            std::string file;
            for (char c : pattern) {
                if (c == '?') file.append(name);
                else file.push_back(c);
            }
            out.push_back(std::move(file));
        }
        at = end + 1;
    }
    return out;
}

// require's file searcher over package.path, read straight from the package table (upvalue 1)
// as it is now. A found file is read once through the handle judged; a broken one is an error.
int searcher(lua_State* L) {
    lua_settop(L, 1);
    if (lua_type(L, 1) != LUA_TSTRING) return 0;
    lua_pushliteral(L, "path");
    lua_rawget(L, lua_upvalueindex(1));
    if (lua_type(L, -1) != LUA_TSTRING) luaL_error(L, "'package.path' must be a string");
    std::vector<std::string> files;
    {
        size_t len = 0, pathLen = 0;
        const char* name = lua_tolstring(L, 1, &len);
        const char* path = lua_tolstring(L, -1, &pathLen);
        std::string file(name, len);
        std::replace(file.begin(), file.end(), '.', '/');
        files = candidates(std::string_view(path, pathLen), file);
    }
    lua_settop(L, 1);
    std::string tried;
    for (const std::string& file : files) {
        lua_pushlstring(L, file.data(), file.size());
        const Read read = loadJudged(L, 2);
        if (read == Read::Loaded) return 1;
        // A file that is there but does not load is an error; a missing or refused one is
        // tried past.
        if (read == Read::Failed) {
            std::vector<std::string>().swap(files);
            std::string().swap(tried);
            return lua_error(L);
        }
        lua_settop(L, 1);
        tried += "\n\tno file '" + file + "'";
    }
    lua_pushlstring(L, tried.data(), tried.size());
    return 1;
}

// Puts fn in table[-1].name as a closure over the current value of table[-1].name.
void wrap(lua_State* L, const char* name, lua_CFunction fn) {
    lua_getfield(L, -1, name);
    lua_pushcclosure(L, fn, 1);
    lua_setfield(L, -2, name);
}

// Runs once in every new state. It removes what could start programs, load native code or
// bytecode, make anonymous files or end the process. What stays is plain data for this chunk.
constexpr const char* sandboxPrelude = R"LUA(
os.execute, os.exit, os.tmpname, io.popen, io.tmpfile = nil, nil, nil, nil, nil
-- A proxy's __gc runs wherever the collector happens to be, host code included, where its error
-- would end the process.
newproxy = nil
package.loadlib, package.searchpath = nil, nil
package.cpath = ""
package.preload.ffi = nil
package.loaded.ffi = nil
package.path = "./?.lua;./?/init.lua"

local dbg = { traceback = debug.traceback, getinfo = debug.getinfo }
debug = dbg
package.loaded.debug = dbg
)LUA";

// LuaJIT keeps no count of its own native recursion where a library function calls back into Lua:
// string.gsub with a function or table replacement (with a large buffer on the native stack per
// level) and resuming a coroutine from a coroutine run the native stack out and crash. These go
// through a check of the native stack left first.
int guardedCall(lua_State* L) {
    if (core::ScriptNesting::stackLow()) return luaL_error(L, "%s", core::ScriptNesting::overflowMessage);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// coroutine.wrap's function resumes too.
int guardedWrap(lua_State* L) {
    const int n = lua_gettop(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, n, 1);
    if (lua_type(L, -1) == LUA_TFUNCTION) lua_pushcclosure(L, guardedCall, 1);
    return 1;
}

void guard(lua_State* L, const char* library, const char* name, lua_CFunction with) {
    lua_getfield(L, LUA_GLOBALSINDEX, library);
    if (lua_type(L, -1) != LUA_TTABLE) {
        lua_pop(L, 1);
        return;
    }
    lua_getfield(L, -1, name);
    if (lua_type(L, -1) == LUA_TFUNCTION) {
        lua_pushcclosure(L, with, 1);
        lua_setfield(L, -2, name);
    } else {
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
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
    if (!overdrawn_ || !L) return true;
    lua_gc(L, LUA_GCCOLLECT, 0);
    if (heapBytes() > heapBudget) return false;
    // What other scripts hold is not this state's to free: it fails this once, and goes on.
    overdrawn_ = false;
    return core::ScriptMemory::fits(0);
}

void State::openLibraries() {
    static const luaL_Reg libs[] = {
        {"", luaopen_base},           {LUA_LOADLIBNAME, luaopen_package}, {LUA_TABLIBNAME, luaopen_table},
        {LUA_IOLIBNAME, luaopen_io},  {LUA_OSLIBNAME, luaopen_os},        {LUA_STRLIBNAME, luaopen_string},
        {LUA_MATHLIBNAME, luaopen_math}, {LUA_DBLIBNAME, luaopen_debug}, {LUA_BITLIBNAME, luaopen_bit},
        {LUA_JITLIBNAME, luaopen_jit},
    };
    for (const auto& lib : libs) {
        lua_pushcfunction(L_, lib.func);
        lua_pushstring(L_, lib.name);
        lua_call(L_, 1, 0);
    }
    // The file functions judge in C++ and hold the originals as upvalues only, before any script
    // runs: nothing a script can replace (string methods, metatables, globals) takes part.
    lua_getglobal(L_, LUA_IOLIBNAME);
    wrap(L_, "open", ioOpen);
    wrap(L_, "lines", ioLines);
    wrap(L_, "input", ioRedirect<false>);
    wrap(L_, "output", ioRedirect<true>);
    lua_pop(L_, 1);
    lua_getglobal(L_, LUA_OSLIBNAME);
    wrap(L_, "remove", osRemove);
    wrap(L_, "rename", osRename);
    lua_pop(L_, 1);
    lua_pushvalue(L_, LUA_GLOBALSINDEX);
    lua_getfield(L_, -1, "load");
    lua_pushvalue(L_, -1);
    lua_pushcclosure(L_, loadText, 1);
    lua_setfield(L_, -3, "load");
    lua_pushcclosure(L_, loadText, 1);
    lua_setfield(L_, -2, "loadstring");
    lua_pushcfunction(L_, loadFileJudged);
    lua_setfield(L_, -2, "loadfile");
    lua_pushcfunction(L_, doFileJudged);
    lua_setfield(L_, -2, "dofile");
    lua_pop(L_, 1);
    // require: the preload searcher, then the files of package.path.
    lua_getglobal(L_, LUA_LOADLIBNAME);
    lua_createtable(L_, 2, 0);
    lua_getfield(L_, -2, "loaders");
    lua_rawgeti(L_, -1, 1);
    lua_rawseti(L_, -3, 1);
    lua_pop(L_, 1);
    lua_pushvalue(L_, -2);
    lua_pushcclosure(L_, searcher, 1);
    lua_rawseti(L_, -2, 2);
    lua_setfield(L_, -2, "loaders");
    lua_pop(L_, 1);

    if (luaL_loadbuffer(L_, sandboxPrelude, std::char_traits<char>::length(sandboxPrelude), "=sandbox") != 0)
        throw core::Error("Lua sandbox failed to load: " + popError());
    if (lua_pcall(L_, 0, 0, 0) != 0) throw core::Error("Lua sandbox failed: " + popError());
    guard(L_, LUA_STRLIBNAME, "gsub", guardedCall);
    guard(L_, LUA_COLIBNAME, "resume", guardedCall);
    guard(L_, LUA_COLIBNAME, "wrap", guardedWrap);
}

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
    withinBudget(raw());
    Enforce enforce(true);
    return luaL_loadfilex(raw(), path.c_str(), "t");
}

int State::loadString(std::string_view code, const std::string& chunkName) {
    withinBudget(raw());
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
    withinBudget(L);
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

core::Value State::getGlobal(std::string_view name) {
    lua_State* L = raw();
    if (!L) return {};
    lua_pushlstring(L, name.data(), name.size());
    lua_gettable(L, LUA_GLOBALSINDEX);
    core::Value v = Convert::fromLua(L, -1);
    lua_pop(L, 1);
    return v;
}

int State::globalType(std::string_view name) {
    lua_State* L = raw();
    if (!L) return None;
    lua_pushlstring(L, name.data(), name.size());
    lua_gettable(L, LUA_GLOBALSINDEX);
    int t = lua_type(L, -1);
    lua_pop(L, 1);
    return t;
}

void State::setGlobal(std::string_view name, const core::Value& v) {
    lua_State* L = raw();
    if (!L) return;
    lua_pushlstring(L, name.data(), name.size());
    Convert::toLua(L, v);
    lua_settable(L, LUA_GLOBALSINDEX);
}

State::CallResult State::callGlobal(std::string_view name, core::Args args) {
    CallResult r;
    lua_State* L = raw();
    if (!isOpen()) {
        r.status = -1;
        r.type = None;
        return r;
    }
    lua_pushlstring(L, name.data(), name.size());
    lua_gettable(L, LUA_GLOBALSINDEX);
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
