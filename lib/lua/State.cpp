#include "lua/State.hpp"

#include "lua/Convert.hpp"
#include "core/Error.hpp"
#include "core/FileSystem.hpp"
#include "core/ScriptNesting.hpp"
#include "core/ScriptSandbox.hpp"
#include "core/StringTools.hpp"

#include <lua.hpp>

#include <utility>

namespace llua {

namespace {

char stateKey; // registry slot holding the owning State*

// Gives the disk path to open for an allowed path, false for a refused one.
int canAccess(lua_State* L, bool write) {
    size_t len = 0;
    const char* s = lua_type(L, 1) == LUA_TSTRING ? lua_tolstring(L, 1, &len) : nullptr;
    std::string_view path(s ? s : "", len);
    if (s == nullptr || !core::ScriptSandbox::allowFileAccess(path, write)) {
        lua_pushboolean(L, 0);
        return 1;
    }
    std::string disk = core::ScriptSandbox::diskPath(path);
    lua_pushlstring(L, disk.data(), disk.size());
    return 1;
}
int canRead(lua_State* L) { return canAccess(L, false); }
int canWrite(lua_State* L) { return canAccess(L, true); }

// Runs once in every new state, given the two file checks. It removes what could start
// programs, load native code or bytecode, or end the process, and puts the remaining file
// functions behind the checks. The originals stay only in this chunk's locals.
constexpr const char* sandboxPrelude = R"LUA(
local canRead, canWrite = ...
local type, error, tostring, select = type, error, tostring, select
local rawload, rawloadfile = load, loadfile
local ioopen, iolines, ioinput, iooutput = io.open, io.lines, io.input, io.output
local osremove, osrename = os.remove, os.rename

os.execute, os.exit, os.tmpname, io.popen = nil, nil, nil, nil
package.loadlib = nil
package.cpath = ""
package.preload.ffi = nil
package.loaded.ffi = nil

local function denied(path) return nil, tostring(path) .. ": Permission denied" end

io.open = function(path, mode)
  if type(path) ~= "string" then return denied(path) end
  local write = type(mode) == "string" and mode:find("[wa+]") ~= nil
  local disk = (write and canWrite or canRead)(path)
  if not disk then return denied(path) end
  return ioopen(disk, mode)
end
io.lines = function(path, ...)
  if path == nil then return iolines() end
  local disk = canRead(path)
  if not disk then error(tostring(path) .. ": Permission denied", 2) end
  return iolines(disk, ...)
end
-- Only a name (a string) or an open file; the originals would take a number as a file name.
io.input = function(f)
  if f ~= nil and type(f) ~= "string" and type(f) ~= "userdata" then
    error(tostring(f) .. ": Permission denied", 2)
  end
  if type(f) ~= "string" then return ioinput(f) end
  local disk = canRead(f)
  if not disk then error(f .. ": Permission denied", 2) end
  return ioinput(disk)
end
io.output = function(f)
  if f ~= nil and type(f) ~= "string" and type(f) ~= "userdata" then
    error(tostring(f) .. ": Permission denied", 2)
  end
  if type(f) ~= "string" then return iooutput(f) end
  local disk = canWrite(f)
  if not disk then error(f .. ": Permission denied", 2) end
  return iooutput(disk)
end
os.remove = function(path)
  local disk = canWrite(path)
  if not disk then return denied(path) end
  return osremove(disk)
end
os.rename = function(from, to)
  local a, b = canWrite(from), canWrite(to)
  if not a then return denied(from) end
  if not b then return denied(to) end
  return osrename(a, b)
end

load = function(chunk, name, mode, env) return rawload(chunk, name, "t", env) end
loadstring = function(s, name) return rawload(s, name, "t") end
loadfile = function(path, mode, env)
  local disk = canRead(path)
  if not disk then return denied(path) end
  return rawloadfile(disk, "t", env)
end
dofile = function(path)
  local f, e = loadfile(path)
  if not f then error(e, 2) end
  return f()
end

local function luaSearcher(name)
  local file = name:gsub("%.", "/")
  local tried = {}
  for pattern in package.path:gmatch("[^;]+") do
    local path = pattern:gsub("%?", file)
    local disk = canRead(path)
    if disk then
      local f = ioopen(disk, "r")
      if f then
        f:close()
        local chunk, e = rawloadfile(disk, "t")
        if not chunk then error(e, 0) end
        return chunk
      end
    end
    tried[#tried + 1] = "\n\tno file '" .. path .. "'"
  end
  return table.concat(tried)
end
package.path = "./?.lua;./?/init.lua"
package.loaders = { package.loaders[1], luaSearcher }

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

} // namespace

State::State() : self_(std::make_shared<State*>(this)) {
    L_ = luaL_newstate();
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
    if (luaL_loadbuffer(L_, sandboxPrelude, std::char_traits<char>::length(sandboxPrelude), "=sandbox") != 0)
        throw core::Error("Lua sandbox failed to load: " + popError());
    lua_pushcfunction(L_, canRead);
    lua_pushcfunction(L_, canWrite);
    if (lua_pcall(L_, 2, 0, 0) != 0) throw core::Error("Lua sandbox failed: " + popError());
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
    return luaL_loadfilex(raw(), path.c_str(), "t");
}

int State::loadString(std::string_view code, const std::string& chunkName) {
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
    ++depth_;
    int status = lua_pcall(L, nargs, nresults, 0);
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
