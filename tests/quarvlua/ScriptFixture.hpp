#pragma once

// The play state on a small level with script helpers: every Lua and HScript script can call
// record(...), which notes "arg1,arg2,..." in `calls`.

#include "states/PlayStateFixture.hpp"

#include "platform/system/Alerts.hpp"
#include "quarvlua/HScript.hpp"
#include "quarvlua/MarvikLua.hpp"

#include <string>
#include <vector>

namespace scripttest {

class ScriptFixture : public playstatetest::PlayStateFixture {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A Lua script from code text, started on the running play state.
    core::Ref<quarvlua::MarvikLua> lua(const std::string& code);
    // An HScript file written under mods/ and started through the play state.
    void hx(const std::string& relative, const std::string& code);
    // The shown message lines, top first.
    std::vector<std::string> lines() const;
    platform::RecordingAlerts& alerts();

    std::vector<std::string> calls;
};

} // namespace scripttest
