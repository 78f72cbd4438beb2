#include "lua/ScriptLibraries.hpp"

#include "core/ScriptNesting.hpp"
#include "core/ScriptSandbox.hpp"
#include "lua/State.hpp"

#include <lua.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace llua {

namespace {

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
    case LUA_TNONE:
        return "nil";
    case LUA_TBOOLEAN:
        return lua_toboolean(L, index) ? "true" : "false";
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

// The mode a chunk loads with: a script's own mode, less binary chunks. Lua looks only for 't' and
// 'b' in a mode and refuses a chunk of the kind missing with its own "attempt to load chunk with
// wrong mode"; so "b" (or any mode without 't') refuses every chunk, as it refuses text in Lua.
const char* textMode(const char* asked) {
    return !asked || std::strchr(asked, 't') ? "t" : "";
}

// What load and loadfile give for a load's status: the chunk (with env as its environment when
// it is a table), or nil and the message.
int loadResult(lua_State* L, int status, int env) {
    if (status != 0) {
        lua_pushnil(L);
        lua_insert(L, -2);
        return 2;
    }
    if (lua_istable(L, env)) {
        lua_pushvalue(L, env);
        lua_setfenv(L, -2);
    }
    return 1;
}

// load's reader over a function (argument 1): each piece it returns, anchored in slot 5.
const char* readPiece(lua_State* L, void*, size_t* size) {
    luaL_checkstack(L, 2, "too many nested functions");
    lua_pushvalue(L, 1);
    lua_call(L, 0, 1);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        *size = 0;
        return nullptr;
    }
    if (lua_type(L, -1) != LUA_TSTRING && lua_type(L, -1) != LUA_TNUMBER)
        luaL_error(L, "reader function must return a string");
    lua_replace(L, 5);
    return lua_tolstring(L, 5, size);
}

// load(chunk [, chunkname [, mode [, env]]]) and loadstring, which is the same function: a text or
// a reader function, as Lua loads them, never a binary chunk.
int loadChunk(lua_State* L) {
    const char* name = luaL_optstring(L, 2, nullptr);
    const char* mode = textMode(luaL_optstring(L, 3, nullptr));
    int status;
    if (lua_type(L, 1) == LUA_TSTRING || lua_type(L, 1) == LUA_TNUMBER) {
        size_t len = 0;
        const char* code = lua_tolstring(L, 1, &len);
        lua_settop(L, 4);
        status = luaL_loadbufferx(L, code, len, name ? name : code, mode);
    } else {
        luaL_checktype(L, 1, LUA_TFUNCTION);
        lua_settop(L, 5);
        status = lua_loadx(L, readPiece, nullptr, name ? name : "=(load)", mode);
    }
    return loadResult(L, status, 4);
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
// is (so nothing swapped in between is read), reads it whole and loads it in `mode`, named as the
// script wrote the path (as Lua names a file's chunk). Leaves the chunk or the error text on the
// stack; nothing for Refused. Nothing the script can replace runs on the way.
Read loadJudged(lua_State* L, int index, const char* mode) {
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
    const std::string name = "@" + textOf(L, index);
    const int status = luaL_loadbufferx(L, text.data(), text.size(), name.c_str(), mode);
    return status == 0 ? Read::Loaded : Read::Failed;
}

// loadfile(path [, mode [, env]]).
int loadFileJudged(lua_State* L) {
    const char* mode = textMode(luaL_optstring(L, 2, nullptr));
    lua_settop(L, 3);
    switch (loadJudged(L, 1, mode)) {
    case Read::Refused:
        return denied(L, 1);
    case Read::Unopened:
    case Read::Failed:
        return loadResult(L, 1, 3);
    case Read::Loaded:
        break;
    }
    return loadResult(L, 0, 3);
}

int doFileJudged(lua_State* L) {
    lua_settop(L, 1);
    switch (loadJudged(L, 1, "t")) {
    case Read::Refused:
        return raiseDenied(L, 1);
    case Read::Unopened:
    case Read::Failed:
        return lua_error(L);
    case Read::Loaded:
        break;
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
                if (c == '?')
                    file.append(name);
                else
                    file.push_back(c);
            }
            out.push_back(std::move(file));
        }
        at = end + 1;
    }
    return out;
}

// require's file searcher over package.path, read straight from the package table (upvalue 1)
// as it is now. A found file is read once through the handle judged; one that does not load is
// an error in Lua's words.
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
        const Read read = loadJudged(L, 2, "t");
        if (read == Read::Loaded) return 1;
        // A file that is there but does not load is an error; a missing or refused one is
        // tried past.
        if (read == Read::Failed) {
            std::vector<std::string>().swap(files);
            std::string().swap(tried);
            lua_pushfstring(L, "error loading module '%s' from file '%s':\n\t%s", lua_tostring(L, 1),
                            lua_tostring(L, 2), lua_tostring(L, 3));
            return lua_error(L);
        }
        lua_settop(L, 1);
        tried += "\n\tno file '" + file + "'";
    }
    lua_pushlstring(L, tried.data(), tried.size());
    return 1;
}

// require's first searcher: what the script put in package.preload (upvalue 1 is the package
// table), and nothing LuaJIT keeps there by itself.
int preloadSearcher(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    lua_getfield(L, lua_upvalueindex(1), "preload");
    if (!lua_istable(L, -1)) luaL_error(L, "'package.preload' must be a table");
    lua_getfield(L, -1, name);
    if (lua_isnil(L, -1)) lua_pushfstring(L, "\n\tno field package.preload['%s']", name);
    return 1;
}

// require(name), as Lua's: the package table (upvalue 1) gives the searchers, the script's
// package.loaded (upvalue 2) keeps the modules, and a value of our own (upvalue 3) marks a module
// being loaded.
int requireModule(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    lua_settop(L, 1);
    lua_pushvalue(L, lua_upvalueindex(2)); // 2: package.loaded
    lua_getfield(L, 2, name);
    if (lua_toboolean(L, -1)) {
        if (lua_rawequal(L, -1, lua_upvalueindex(3)))
            luaL_error(L, "loop or previous error loading module '%s'", name);
        return 1;
    }
    lua_pop(L, 1);
    lua_getfield(L, lua_upvalueindex(1), "loaders"); // 3
    if (!lua_istable(L, 3)) luaL_error(L, "'package.loaders' must be a table");
    lua_pushliteral(L, ""); // 4: what each searcher said
    for (int i = 1;; ++i) {
        lua_rawgeti(L, 3, i);
        if (lua_isnil(L, -1)) luaL_error(L, "module '%s' not found:%s", name, lua_tostring(L, 4));
        lua_pushstring(L, name);
        lua_call(L, 1, 1);
        if (lua_isfunction(L, -1)) break;
        if (lua_isstring(L, -1))
            lua_concat(L, 2);
        else
            lua_pop(L, 1);
    }
    lua_pushvalue(L, lua_upvalueindex(3));
    lua_setfield(L, 2, name);
    lua_pushstring(L, name);
    lua_call(L, 1, 1);
    if (!lua_isnil(L, -1)) lua_setfield(L, 2, name);
    lua_getfield(L, 2, name);
    if (lua_rawequal(L, -1, lua_upvalueindex(3))) {
        lua_pushboolean(L, 1);
        lua_pushvalue(L, -1);
        lua_setfield(L, 2, name);
    }
    return 1;
}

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

// coroutine.wrap's function resumes too; the original it wraps is held as the others are.
int guardedWrap(lua_State* L) {
    const int n = lua_gettop(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, n, 1);
    if (lua_type(L, -1) != LUA_TFUNCTION) return 1;
    lua_pushvalue(L, -1);
    lua_pushvalue(L, lua_upvalueindex(2));
    lua_pushcclosure(L, guardedCall, 2);
    lua_pushvalue(L, -2);
    lua_pushvalue(L, -2);
    lua_rawset(L, lua_upvalueindex(2));
    return 1;
}

// debug.getinfo, as Lua's, except that a function the game holds behind one of its own (an
// original running under its wrapper: gsub calling a replacement function, a resume) is given as
// the function the script knows. Upvalue 1 is the original getinfo, upvalue 2 the held originals.
int debugGetinfo(lua_State* L) {
    const int n = lua_gettop(L);
    const bool onThread = lua_type(L, 1) == LUA_TTHREAD;
    const int at = onThread ? 2 : 1;
    lua_pushvalue(L, lua_upvalueindex(1));
    for (int i = 1; i <= n; ++i)
        lua_pushvalue(L, i);
    // A level on this thread counts from the script's own frame, one below this one.
    if (lua_type(L, at) == LUA_TNUMBER && (!onThread || lua_tothread(L, 1) == L)) {
        const lua_Number level = lua_tonumber(L, at);
        if (level < 0) {
            lua_pushnil(L);
            return 1;
        }
        lua_pushnumber(L, level + 1);
        lua_replace(L, n + 1 + at);
    }
    lua_call(L, n, 1);
    if (lua_type(L, -1) != LUA_TTABLE) return 1;
    lua_getfield(L, -1, "func");
    lua_rawget(L, lua_upvalueindex(2));
    if (lua_isnil(L, -1))
        lua_pop(L, 1);
    else
        lua_setfield(L, -2, "func");
    return 1;
}

// os.setlocale changes the whole process (every number the game reads and writes afterwards):
// a script may ask what the locale is, and "setting" it to "C" answers "C"; any other locale is
// refused as one the system does not have (nil). Nothing is changed either way.
int osSetlocale(lua_State* L) {
    lua_settop(L, 2);
    const int t = lua_type(L, 1);
    // The original checks the arguments in Lua's words; asked for no locale it only queries.
    lua_pushvalue(L, lua_upvalueindex(1));
    if (t == LUA_TSTRING || t == LUA_TNUMBER)
        lua_pushnil(L);
    else
        lua_pushvalue(L, 1);
    lua_pushvalue(L, 2);
    lua_call(L, 2, 1);
    if (t == LUA_TNIL || t == LUA_TNONE) return 1;
    if (t == LUA_TSTRING && std::strcmp(lua_tostring(L, 1), "C") == 0)
        lua_pushliteral(L, "C");
    else
        lua_pushnil(L);
    return 1;
}

// One name a script gets from a library: copied as LuaJIT opened it, or, with `with`, the game's
// own function in its place, a closure over the original (upvalue 1) and the table of held
// originals (upvalue 2).
struct Allowed {
    const char* name;
    lua_CFunction with = nullptr;
};

struct Library {
    const char* name; // "" for the base functions, which go straight into the environment
    std::span<const Allowed> names;
};

// What scripts are given: Lua 5.1's standard libraries as the game's scripts use them, with
// LuaJIT's bit library. Not here, and so out of reach: newproxy, module, package.loadlib,
// package.searchpath, package.seeall, os.execute, os.exit, os.tmpname, io.popen, io.tmpfile,
// every debug function but traceback and getinfo, jit's compiler controls (on, off, flush,
// status, attach, opt, util, profile, ...), ffi, string.buffer, table.new and table.clear.
constexpr Allowed baseNames[] = {
    {"assert"},
    {"collectgarbage"},
    {"dofile", doFileJudged},
    {"error"},
    {"gcinfo"},
    {"getfenv"},
    {"getmetatable"},
    {"ipairs"},
    {"load", loadChunk},
    {"loadfile", loadFileJudged},
    {"loadstring", loadChunk},
    {"next"},
    {"pairs"},
    {"pcall"},
    {"print"},
    {"rawequal"},
    {"rawget"},
    {"rawset"},
    {"select"},
    {"setfenv"},
    {"setmetatable"},
    {"tonumber"},
    {"tostring"},
    {"type"},
    {"unpack"},
    {"xpcall"},
    {"_VERSION"},
};
constexpr Allowed stringNames[] = {
    {"byte"}, {"char"},  {"dump"},  {"find"}, {"format"},  {"gmatch"}, {"gsub", guardedCall},
    {"len"},  {"lower"}, {"match"}, {"rep"},  {"reverse"}, {"sub"},    {"upper"},
};
constexpr Allowed tableNames[] = {
    {"concat"}, {"foreach"}, {"foreachi"}, {"getn"}, {"insert"}, {"maxn"}, {"move"}, {"remove"}, {"sort"},
};
constexpr Allowed mathNames[] = {
    {"abs"},        {"acos"}, {"asin"},  {"atan"}, {"atan2"}, {"ceil"}, {"cos"},   {"cosh"},
    {"deg"},        {"exp"},  {"floor"}, {"fmod"}, {"frexp"}, {"huge"}, {"ldexp"}, {"log"},
    {"log10"},      {"max"},  {"min"},   {"modf"}, {"pi"},    {"pow"},  {"rad"},   {"random"},
    {"randomseed"}, {"sin"},  {"sinh"},  {"sqrt"}, {"tan"},   {"tanh"},
};
constexpr Allowed osNames[] = {
    {"clock"},
    {"date"},
    {"difftime"},
    {"getenv"},
    {"remove", osRemove},
    {"rename", osRename},
    {"setlocale", osSetlocale},
    {"time"},
};
constexpr Allowed ioNames[] = {
    {"close"},          {"flush"},        {"input", ioRedirect<false>},
    {"lines", ioLines}, {"open", ioOpen}, {"output", ioRedirect<true>},
    {"read"},           {"stderr"},       {"stdin"},
    {"stdout"},         {"type"},         {"write"},
};
constexpr Allowed coroutineNames[] = {
    {"create"}, {"isyieldable"}, {"resume", guardedCall}, {"running"}, {"status"}, {"wrap", guardedWrap},
    {"yield"},
};
constexpr Allowed debugNames[] = {{"getinfo", debugGetinfo}, {"traceback"}};
constexpr Allowed bitNames[] = {
    {"arshift"}, {"band"}, {"bnot"}, {"bor"},    {"bswap"}, {"bxor"},
    {"lshift"},  {"rol"},  {"ror"},  {"rshift"}, {"tobit"}, {"tohex"},
};
// What the compiler is, not how it works.
constexpr Allowed jitNames[] = {{"arch"}, {"os"}, {"version"}, {"version_num"}};

constexpr Library libraries[] = {
    {"", baseNames},
    {LUA_STRLIBNAME, stringNames},
    {LUA_TABLIBNAME, tableNames},
    {LUA_MATHLIBNAME, mathNames},
    {LUA_OSLIBNAME, osNames},
    {LUA_IOLIBNAME, ioNames},
    {LUA_COLIBNAME, coroutineNames},
    {LUA_DBLIBNAME, debugNames},
    {LUA_BITLIBNAME, bitNames},
    {LUA_JITLIBNAME, jitNames},
};

// A C function's environment is what getfenv gives a script, and what the functions it makes
// inherit. Those that LuaJIT gave its own globals (at `stock`) get the script's (at `env`); the
// others keep theirs (the io functions' is the metatable of the files they open).
void adoptOne(lua_State* L, int stock, int env) {
    lua_getfenv(L, -1);
    const bool theirs = lua_rawequal(L, -1, stock);
    lua_pop(L, 1);
    if (!theirs) return;
    lua_pushvalue(L, env);
    lua_setfenv(L, -2);
}

// adoptOne for every function of the table at `index`.
void adopt(lua_State* L, int index, int stock, int env) {
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
        if (lua_isfunction(L, -1)) adoptOne(L, stock, env);
        lua_pop(L, 1);
    }
}

} // namespace

void openScriptLibraries(lua_State* L) {
    const int base = lua_gettop(L);
    // What LuaJIT opens, in a globals table of its own that no script will see.
    static const luaL_Reg stock[] = {
        {"", luaopen_base},
        {LUA_LOADLIBNAME, luaopen_package},
        {LUA_TABLIBNAME, luaopen_table},
        {LUA_IOLIBNAME, luaopen_io},
        {LUA_OSLIBNAME, luaopen_os},
        {LUA_STRLIBNAME, luaopen_string},
        {LUA_MATHLIBNAME, luaopen_math},
        {LUA_DBLIBNAME, luaopen_debug},
        {LUA_BITLIBNAME, luaopen_bit},
        {LUA_JITLIBNAME, luaopen_jit},
    };
    for (const auto& lib : stock) {
        lua_pushcfunction(L, lib.func);
        lua_pushstring(L, lib.name);
        lua_call(L, 1, 0);
    }

    lua_pushvalue(L, LUA_GLOBALSINDEX);
    const int stockGlobals = lua_gettop(L);
    lua_newtable(L);
    const int env = lua_gettop(L);
    // The script's globals from here on, so that every function made below runs in them.
    lua_pushvalue(L, env);
    lua_replace(L, LUA_GLOBALSINDEX);
    // The script's package.loaded. The registry's own module table stays LuaJIT's: what LuaJIT
    // registers there by itself (ffi, loaded on demand by a 1LL literal) never reaches a script.
    lua_newtable(L);
    const int loaded = lua_gettop(L);
    // The originals the game's functions stand in for, each to the function a script knows; weak,
    // so a wrapped coroutine's entry goes with it.
    lua_newtable(L);
    const int held = lua_gettop(L);
    lua_createtable(L, 0, 1);
    lua_pushliteral(L, "kv");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, held);

    for (const Library& lib : libraries) {
        const bool globals = *lib.name == '\0';
        if (globals) {
            lua_pushvalue(L, stockGlobals);
            lua_pushvalue(L, env);
        } else {
            lua_getfield(L, stockGlobals, lib.name);
            lua_createtable(L, 0, static_cast<int>(lib.names.size()));
        }
        const int from = lua_gettop(L) - 1, to = lua_gettop(L);
        for (const Allowed& allowed : lib.names) {
            lua_getfield(L, from, allowed.name);
            if (lua_isnil(L, -1)) {
                lua_pop(L, 1);
                continue;
            }
            if (allowed.with) {
                adoptOne(L, stockGlobals, env); // what the original makes inherits it
                lua_pushvalue(L, -1);
                lua_pushvalue(L, held);
                lua_pushcclosure(L, allowed.with, 2);
                lua_pushvalue(L, -2);
                lua_pushvalue(L, -2);
                lua_rawset(L, held);
                lua_remove(L, -2);
            }
            lua_setfield(L, to, allowed.name);
        }
        if (!globals) {
            lua_pushvalue(L, to);
            lua_setfield(L, env, lib.name);
            lua_pushvalue(L, to);
            lua_setfield(L, loaded, lib.name);
        }
        lua_settop(L, held);
    }

    // package and require, made here: LuaJIT's would search its own preloads and native modules.
    lua_createtable(L, 0, 6);
    const int package = lua_gettop(L);
    lua_getfield(L, stockGlobals, LUA_LOADLIBNAME);
    lua_getfield(L, -1, "config");
    lua_setfield(L, package, "config");
    lua_pop(L, 1);
    lua_pushliteral(L, "./?.lua;./?/init.lua");
    lua_setfield(L, package, "path");
    lua_pushliteral(L, "");
    lua_setfield(L, package, "cpath");
    lua_pushvalue(L, loaded);
    lua_setfield(L, package, "loaded");
    lua_newtable(L);
    lua_setfield(L, package, "preload");
    lua_createtable(L, 2, 0);
    lua_pushvalue(L, package);
    lua_pushcclosure(L, preloadSearcher, 1);
    lua_rawseti(L, -2, 1);
    lua_pushvalue(L, package);
    lua_pushcclosure(L, searcher, 1);
    lua_rawseti(L, -2, 2);
    lua_setfield(L, package, "loaders");
    lua_pushvalue(L, package);
    lua_pushvalue(L, loaded);
    lua_newuserdata(L, 0); // marks a module being loaded
    lua_pushcclosure(L, requireModule, 3);
    lua_setfield(L, env, "require");
    lua_pushvalue(L, package);
    lua_setfield(L, env, LUA_LOADLIBNAME);
    lua_pushvalue(L, package);
    lua_setfield(L, loaded, LUA_LOADLIBNAME);

    lua_pushvalue(L, env);
    lua_setfield(L, env, "_G");
    lua_pushvalue(L, env);
    lua_setfield(L, loaded, "_G");

    // A string's methods are the script's string table.
    lua_pushliteral(L, "");
    lua_getmetatable(L, -1);
    lua_getfield(L, env, LUA_STRLIBNAME);
    lua_setfield(L, -2, "__index");
    lua_pop(L, 2);

    // Every library function a script can reach, and the file methods, run in its environment.
    adopt(L, env, stockGlobals, env);
    lua_pushnil(L);
    while (lua_next(L, loaded) != 0) {
        if (lua_istable(L, -1)) adopt(L, lua_gettop(L), stockGlobals, env);
        lua_pop(L, 1);
    }
    lua_getfield(L, LUA_REGISTRYINDEX, LUA_FILEHANDLE);
    if (lua_istable(L, -1)) adopt(L, lua_gettop(L), stockGlobals, env);
    lua_pop(L, 1);

    lua_settop(L, base);
}

} // namespace llua
