// The game's own number texts in a process whose C locale writes "0,5": a number a Lua script
// holds as text reaches another script as that number, and an HScript file started by the play
// state reads its literals as written.

#include "ScriptFixture.hpp"

#include "support/CommaLocale.hpp"

using core::Value;

namespace scripttest {
namespace {

class LocaleNumbersTest : public ScriptFixture {};

TEST_F(LocaleNumbersTest, ScriptNumbersReadTheSameInACommaLocale) {
    boot();
    content.write("mods/scripts/holder.lua", "half = '0.5'\nsixteen = ' 0x10 '\nword = '0,5'\n");
    auto holder = core::make<quarvlua::MarvikLua>("mods/scripts/holder.lua");
    test::CommaLocale comma;
    if (!comma.active()) GTEST_SKIP() << comma.reason();

    const std::pair<const char*, Value> cases[] = {
        {"getGlobalFromScript('scripts/holder', 'half')", Value(0.5)},
        {"getGlobalFromScript('scripts/holder', 'sixteen')", Value(16)},
        {"getGlobalFromScript('scripts/holder', 'word')", Value("0,5")},
    };
    for (const auto& [expression, expected] : cases)
        EXPECT_EQ(lua(std::string("function f() return ") + expression + " end")->call("f"), expected)
            << expression;

    hx("mods/scripts/sum.hx", "record(0.5 + 0.25);");
    EXPECT_EQ(calls, (std::vector<std::string>{"0.75"}));
}

} // namespace
} // namespace scripttest
