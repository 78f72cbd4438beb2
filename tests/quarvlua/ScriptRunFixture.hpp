#pragma once

// The script fixture with code run as a script would run it: Lua code text through one running
// Lua script, HScript code as a script of its own. Each answers what the code gave, or the first
// line of its error.

#include "ScriptFixture.hpp"

#include "core/Value.hpp"

#include <string>
#include <vector>

namespace scripttest {

inline std::string firstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

class ScriptRunFixture : public ScriptFixture {
  protected:
    void TearDown() override {
        for (const auto& h : kept)
            h->destroy();
        ScriptFixture::TearDown();
    }

    // The Lua script that runs code text; call it once the play state is booted.
    void startRunner() {
        script = lua("luaDebugMode = true\n"
                     "function s(code) local v = load(code)() return tostring(v) end\n");
    }
    std::string runLua(const std::string& code) {
        const core::Value args[] = {core::Value(code)};
        try {
            return script->call("s", args).toString();
        } catch (const std::exception& e) {
            return firstLine(e.what());
        }
    }
    std::string runHx(const std::string& code) {
        auto h = core::make<quarvlua::HScript>(nullptr, code);
        kept.push_back(h); // its functions may be called back later (a future's listener)
        return h->parsingException ? firstLine(h->parsingException->message()) : h->returnValue.toString();
    }

    core::Ref<quarvlua::MarvikLua> script;
    std::vector<core::Ref<quarvlua::HScript>> kept;
};

} // namespace scripttest
