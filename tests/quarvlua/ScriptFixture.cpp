/*
 * Puts a record function into both script languages around each test and offers helpers that start
 * scripts and read back the message lines. What scripts pass to it lands in the fixture's own
 * list, so TearDown unregisters it before the play state goes.
 */
#include "ScriptFixture.hpp"

#include "hscript/tea/SScript.hpp"
#include "platform/App.hpp"
#include "quarvlua/DebugLuaText.hpp"

#include <algorithm>

namespace scripttest {

void ScriptFixture::SetUp() {
    PlayStateFixture::SetUp();
    quarvlua::MarvikLua::resetForTests();
    // The lambda keeps a bare this, so it must not be called once the fixture is gone. A script's
    // record('updates', 3) adds "updates,3".
    core::Value record = core::Value::function(
        [this](core::Args args) -> core::Value {
            std::string entry;
            for (std::size_t i = 0; i < args.size(); ++i)
                entry += (i ? "," : "") + args[i].toString();
            calls.push_back(entry);
            return {};
        },
        "record");
    quarvlua::MarvikLua::customFunctions.asMap().set(core::Value("record"), record);
    tea::SScript::globalVariables().set("record", record);
}

void ScriptFixture::TearDown() {
    tea::SScript::globalVariables().remove("record");
    quarvlua::MarvikLua::resetForTests();
    PlayStateFixture::TearDown();
}

core::Ref<quarvlua::MarvikLua> ScriptFixture::lua(const std::string& code) {
    return core::make<quarvlua::MarvikLua>(code);
}

void ScriptFixture::hx(const std::string& relative, const std::string& code) {
    content.write(relative, code);
    play->initHScript(relative);
}

std::vector<std::string> ScriptFixture::lines() const {
    std::vector<quarvlua::DebugLuaText*> shown;
    if (play && play->luaDebugGroup)
        for (const auto& line : play->luaDebugGroup->members)
            if (line && line->alive) shown.push_back(line.get());
    // A reused line keeps its old slot in the group, so screen height gives the order, not the
    // index.
    std::sort(shown.begin(), shown.end(), [](auto* a, auto* b) { return a->y < b->y; });
    std::vector<std::string> out;
    for (auto* line : shown)
        out.push_back(line->get_text());
    return out;
}

platform::RecordingAlerts& ScriptFixture::alerts() {
    // The cast is to a reference: with another kind of alerts installed it throws std::bad_cast.
    return dynamic_cast<platform::RecordingAlerts&>(platform::App::current()->alerts());
}

} // namespace scripttest
