/*
 * Checks the Lua helpers for input, save data, files, strings and random numbers by evaluating
 * short expressions and comparing their text. start() boots the game and loads a script whose q
 * and sample functions do the evaluating, so it has to run before any query. Input tests change
 * keys or buttons, step the game once and only then ask, because the answers belong to the current
 * frame. The file tests add a folder tree with several mods and a directory outside the game.
 */
#include "ScriptFixture.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Controls.hpp"
#include "backend/Mods.hpp"
#include "core/FileSystem.hpp"
#include "core/ScriptSandbox.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/input/gamepad/FlxGamepadManager.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/math/FlxRandom.hpp"
#include "platform/window/Event.hpp"
#include "support/TempDir.hpp"

#include <functional>
#include <set>

using core::Value;
using quarvlua::MarvikLua;
namespace Key = flixel::input::keyboard::FlxKey;
namespace Pad = flixel::input::gamepad::FlxGamepadInputID;

namespace scripttest {
namespace {

class ExtraFunctionsTest : public ScriptFixture {
  protected:
    // Loads the helpers in debug mode, since several tests expect error lines. q compiles an
    // expression and returns its text, while sample compiles it once and calls it 1000 times,
    // returning the results as a table.
    void start() {
        boot();
        script = lua("luaDebugMode = true\n"
                     "function q(code) local v = load('return ' .. code)() return tostring(v) end\n"
                     "function sample(code) local f = load('return ' .. code) local out = {}\n"
                     "  for i = 1, 1000 do out[i] = f() end return out end\n");
    }
    // The value of a Lua expression as Lua's tostring shows it ("nil", "true", "0.5").
    std::string q(const std::string& code) { return run("q", code).toString(); }
    // Hands the expression over as a string argument and returns the raw result, which sample
    // needs because its answer is a table.
    Value run(const std::string& function, const std::string& code) {
        const Value args[] = {Value(code)};
        return script->call(function, args);
    }
    // The newest message, or an empty text when none was shown, so that a failed comparison prints
    // instead of reading an empty list.
    std::string lastLine() const {
        auto shown = lines();
        return shown.empty() ? std::string() : shown.front();
    }
    // Replaced by each start(), as the save test does after it moves to a new song.
    core::Ref<MarvikLua> script;
};

struct Expect {
    std::string code;
    std::string answer;
};

TEST_F(ExtraFunctionsTest, InputQueriesAnswerForTheFrameTheScriptRunsIn) {
    start();
    auto* pads = flixel::FlxG::gamepads;
    // The input is applied before one game step, and the expectations are asked after it.
    struct Frame {
        std::function<void()> input;
        std::vector<Expect> expect;
    };
    // The frames run in order and build on each other, since a key stays down until it is
    // released. SPACE is just pressed in the first, only held in the second, just released in the
    // third and idle in the fourth. Keyboard names are case sensitive, so 'space' gives nil, and
    // NONE is true only while no key is down.
    const std::vector<Frame> frames = {
        {[&] { game.hold(Key::SPACE); },
         {{"keyboardJustPressed('SPACE')", "true"},
          {"keyboardPressed('SPACE')", "true"},
          {"keyboardReleased('SPACE')", "false"},
          {"keyboardPressed('space')", "nil"},
          {"keyboardPressed('ANY')", "true"},
          {"keyboardPressed('NONE')", "false"},
          {"keyPressed('accept')", "true"},
          {"keyPressed()", "false"}}},
        {[] {},
         {{"keyboardJustPressed('SPACE')", "false"},
          {"keyboardPressed('SPACE')", "true"},
          {"keyboardReleased('SPACE')", "false"}}},
        {[&] { game.release(Key::SPACE); },
         {{"keyboardPressed('SPACE')", "false"},
          {"keyboardReleased('SPACE')", "true"},
          {"keyboardPressed('ANY')", "false"},
          {"keyboardPressed('NONE')", "true"},
          {"keyPressed('accept')", "false"}}},
        {[] {}, {{"keyboardReleased('SPACE')", "false"}}},
        // Note lanes by their short names, against a menu direction bound elsewhere.
        {[&] {
             // With ui_left moved to J, the A key answers for the note lane only. This proves that
             // the short name left means note_left.
             backend::ClientPrefs::keyBinds.set("ui_left", core::SharedList<int>{Key::J});
             game.hold(Key::A);
         },
         {{"keyJustPressed('LEFT')", "true"},
          {"keyJustPressed('left')", "true"},
          {"keyJustPressed('note_left')", "true"},
          {"keyJustPressed('ui_left')", "false"},
          {"keyPressed('left')", "true"}}},
        {[&] {
             // Releasing one key and pressing the other in the same frame shows that the two
             // bindings are tracked separately.
             game.release(Key::A);
             game.hold(Key::J);
         },
         {{"keyReleased('left')", "true"},
          {"keyJustPressed('left')", "false"},
          {"keyJustPressed('ui_left')", "true"}}},
        {[&] {
             // The any-pad functions ignore the case of a button name, but those that take a pad
             // number don't. A pad number that isn't connected, such as 1 or -1, answers false, or
             // 0 for a stick.
             game.release(Key::J);
             game.padDown(Pad::A);
         },
         {{"anyGamepadPressed('A')", "true"},
          {"anyGamepadPressed('a')", "true"},
          {"anyGamepadJustPressed('a')", "true"},
          {"anyGamepadPressed('nothing')", "false"},
          {"gamepadPressed(0, 'A')", "true"},
          {"gamepadJustPressed(0, 'A')", "true"},
          {"gamepadPressed(0, 'a')", "false"},
          {"gamepadPressed(1, 'A')", "false"},
          {"gamepadPressed(-1, 'A')", "false"},
          {"gamepadPressed(0, 'ANY')", "false"},
          {"gamepadAnalogX(1)", "0"},
          {"keyPressed('accept')", "true"}}},
        {[&] { game.padUp(Pad::A); },
         {{"anyGamepadPressed('A')", "false"},
          {"anyGamepadReleased('a')", "true"},
          {"gamepadReleased(0, 'A')", "true"},
          {"gamepadReleased(0, 'B')", "false"}}},
    };
    for (std::size_t i = 0; i < frames.size(); ++i) {
        frames[i].input();
        // The step turns the raw input into just pressed, held and released states; asked before
        // it, the answers would be those of the previous frame.
        game.step();
        for (const Expect& e : frames[i].expect)
            EXPECT_EQ(q(e.code), e.answer) << "frame " << i << ": " << e.code;
    }

    // A name that is no input stays false while every button is held.
    for (int button = 0; button <= Pad::RIGHT_STICK_CLICK; ++button)
        game.padDown(button);
    // Holding the whole range of buttons makes ANY true, so a lookup that took an unknown name for
    // ANY would be caught here.
    game.step();
    EXPECT_EQ(q("anyGamepadPressed('nothing')"), "false");
    EXPECT_EQ(q("anyGamepadPressed('ANY')"), "true");
    for (int button = 0; button <= Pad::RIGHT_STICK_CLICK; ++button)
        game.padUp(button);

    // Sticks: the left one unless asked for the right one.
    auto pad = pads->list.at(0);
    // The sticks are pushed in opposite directions, so reading the wrong one gives a different
    // number.
    pad->setAxis(platform::GamepadAxis::LeftX, 0.75);
    pad->setAxis(platform::GamepadAxis::RightX, -0.75);
    pad->setAxis(platform::GamepadAxis::RightY, 0.9);
    game.step();
    // Expected values are taken from the pad itself, as it may adjust the raw 0.75. The check
    // below rules out a dead stick, for which both sides would be 0.
    const double left = pad->getXAxis(Pad::LEFT_ANALOG_STICK);
    ASSERT_GT(left, 0);
    EXPECT_EQ(q("gamepadAnalogX(0)"), Value(left).toString());
    EXPECT_EQ(q("gamepadAnalogX(0, false)"), Value(pad->getXAxis(Pad::RIGHT_ANALOG_STICK)).toString());
    EXPECT_EQ(q("gamepadAnalogY(0, false)"), Value(pad->getYAxis(Pad::RIGHT_ANALOG_STICK)).toString());
    // Only the right stick was moved vertically, so the left one must read 0.
    EXPECT_EQ(q("gamepadAnalogY(0)"), "0");
}

TEST_F(ExtraFunctionsTest, AControlAnsweredByAPadPutsTheControlsInGamepadMode) {
    start();
    backend::Controls& controls = *backend::Controls::instance;
    // Starts from keyboard mode, so that the change seen below comes from the pad.
    controls.controllerMode = false;
    game.padDown(Pad::A);
    game.step();
    EXPECT_EQ(q("keyJustPressed('accept')"), "true");
    EXPECT_TRUE(controls.controllerMode);
    // The button goes up in the frame in which the key goes down, so the next accept can only come
    // from the keyboard and has to switch the mode back.
    game.padUp(Pad::A);
    game.hold(Key::SPACE);
    game.step();
    EXPECT_EQ(q("keyJustPressed('accept')"), "true");
    EXPECT_FALSE(controls.controllerMode);
}

TEST_F(ExtraFunctionsTest, ScriptSavesKeepTheirDataPerNameAndFolderAcrossSongs) {
    start();
    // The call returns nothing, success or not, so failures are recognised by their message.
    EXPECT_EQ(q("initSaveData('progress')"), "nil");
    EXPECT_EQ(q("getDataFromSave('progress', 'level', 'none')"), "none");
    q("setDataFromSave('progress', 'level', 3)");
    EXPECT_EQ(q("getDataFromSave('progress', 'level', 'none')"), "3");
    q("setDataFromSave('progress', 'gone', nil)");
    // A stored nil counts as data: the default is used for a missing key, not for a key set to
    // nil.
    EXPECT_EQ(q("getDataFromSave('progress', 'gone', 'none')"), "nil");

    // Registered once: a second init keeps the first folder.
    q("initSaveData('progress', 'elsewhere')");
    EXPECT_EQ(lastLine(), "initSaveData: Save file already initialized: progress");
    // Without the flush, the next song would have nothing to read back.
    q("flushSaveData('progress')");
    q("initSaveData('other', 'elsewhere')");
    q("setDataFromSave('other', 'level', 9)");
    q("flushSaveData('other')");

    // Not registered: the default, with a red line only in debug mode.
    EXPECT_EQ(q("getDataFromSave('never', 'level')"), "nil");
    EXPECT_EQ(lastLine(), "getDataFromSave: Save file not initialized: never");
    for (const char* function :
         {"flushSaveData('never')", "setDataFromSave('never', 'a', 1)", "eraseSaveData('never')"}) {
        q(function);
        // The expected prefix is the function's own name, cut from the code at its first bracket.
        EXPECT_EQ(lastLine(), std::string(function).substr(0, std::string(function).find('(')) +
                                  ": Save file not initialized: never");
    }
    const std::size_t shown = lines().size();
    // A second script with debug mode off still gets the default, here 7, but adds no line.
    auto quiet = lua("luaDebugMode = false\nfunction f() return getDataFromSave('never', 'level', 7) end");
    EXPECT_EQ(quiet->call("f"), Value(7));
    EXPECT_EQ(lines().size(), shown);

    // The next song: registrations are gone, flushed data is back.
    flixel::FlxG::switchState(core::make<states::PlayState>());
    // The switch is carried out in this step, after which play must be fetched again because it
    // still refers to the old state.
    game.step();
    play = states::PlayState::instance;
    ASSERT_TRUE(play);
    start();
    // The data is on disk, yet without a registration in this song the default is returned.
    EXPECT_EQ(q("getDataFromSave('progress', 'level', 'none')"), "none");
    q("initSaveData('progress')");
    EXPECT_EQ(q("getDataFromSave('progress', 'level', 'none')"), "3");
    // other was flushed under the folder elsewhere. Opening it in the default folder gives a
    // separate save, so the 9 isn't found.
    q("initSaveData('other')");
    EXPECT_EQ(q("getDataFromSave('other', 'level', 'none')"), "none");

    // Erasing empties the save but keeps its registration, so a value can be set again without
    // another init.
    q("eraseSaveData('progress')");
    EXPECT_EQ(q("getDataFromSave('progress', 'level', 'none')"), "none");
    q("setDataFromSave('progress', 'level', 4)");
    EXPECT_EQ(q("getDataFromSave('progress', 'level', 'none')"), "4");
}

TEST_F(ExtraFunctionsTest, SaveNamesThatWouldLeaveTheSaveFolderAreRefused) {
    start();
    // The second text is the key the save would have been stored under. The last one is built with
    // an explicit length of 3, because a plain literal would end at its zero byte.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"'a/b'", "a/b"},        {"'a\\\\b'", "a\\b"},   {"'..'", ".."},
        {"'ok', '../up'", "ok"}, {"'ok', '/tmp'", "ok"}, {"'x\\0y'", std::string("x\0y", 3)},
    };
    for (const auto& [args, name] : cases) {
        q("initSaveData(" + args + ")");
        // A match at position 0 means the line starts with this text; the rest of the message is
        // left open.
        EXPECT_EQ(lastLine().rfind("initSaveData: Invalid save name or folder: ", 0), 0u)
            << args << ": " << lastLine();
        EXPECT_FALSE(play->modchartSaves.asMap().findText(name)) << args;
    }
    EXPECT_EQ(play->modchartSaves.asMap().size(), 0u);
}

// Adds a mod tree and an outside directory to the helpers above. Scripts may look for files in the
// mods and the base folders, but may change files only inside mods.
class ScriptFilesTest : public ExtraFunctionsTest {
  protected:
    // Puts one file in each place a search can reach: the current mod, a global mod, the mods root
    // and two base folders. zz.txt is written before aa.txt, so the sorted listing isn't just the
    // order of creation.
    void SetUp() override {
        ExtraFunctionsTest::SetUp();
        // Lies outside the game's folders; its text must still be keep after the attempts to
        // overwrite or delete it.
        canary = outside.write("canary.txt", "keep");
        content.write("mods/mine/data/inmod.txt", "m");
        content.write("mods/mine/zz.txt", "");
        content.write("mods/mine/aa.txt", "");
        content.write("mods/glob/data/inglobal.txt", "g");
        content.write("mods/data/direct.txt", "d");
        content.write("assets/shared/data/base.txt", "base");
        content.write("assets/shared/assets/data/odd.txt", "odd");
        backend::Mods::currentModDirectory = "mine";
        backend::Mods::globalMods = {"glob"};
    }
    std::string read(const std::string& path) {
        core::ScriptSandbox::GameAccess look; // the test's own look at the disk, not the game's
        // A missing file gives a marker text, which keeps it apart from an empty one.
        return core::FileSystem::getContent(path).value_or("<missing>");
    }
    test::TempDir outside;
    std::string canary;
};

TEST_F(ScriptFilesTest, ScriptsFindFilesInModsAndTheOddBaseFolder) {
    start();
    // A final true takes the path as given, from the game's root or absolute, instead of searching
    // the mods. The two functions differ in the base folder: getTextFromFile finds data/base.txt
    // directly under assets/shared, whereas checkFileExists doesn't.
    const std::vector<Expect> cases = {
        {"checkFileExists('data/inmod.txt')", "true"},
        {"checkFileExists('data/inglobal.txt')", "true"},
        {"checkFileExists('data/direct.txt')", "true"},
        {"checkFileExists('data/base.txt')", "false"}, // looked for under assets/shared/assets/
        {"checkFileExists('data/odd.txt')", "true"},
        {"checkFileExists('data/nothing.txt')", "false"},
        {"checkFileExists('mods/data/direct.txt', true)", "true"},
        {"checkFileExists('data/direct.txt', true)", "false"},
        {"checkFileExists('" + content.file("mods/data/direct.txt") + "', true)", "true"},
        {"getTextFromFile('data/inmod.txt')", "m"},
        {"getTextFromFile('data/base.txt')", "base"},
        {"getTextFromFile('data/nothing.txt')", "nil"},
        {"table.concat(directoryFileList('mods/mine'), '|')", "aa.txt|data|zz.txt"},
        {"#directoryFileList('mods/data/direct.txt')", "0"},
    };
    for (const Expect& e : cases)
        EXPECT_EQ(q(e.code), e.answer) << e.code;
    // Misses are ordinary answers here and print nothing, even in debug mode.
    EXPECT_TRUE(lines().empty());
}

TEST_F(ScriptFilesTest, SavingAndDeletingWorkInModsOnly) {
    start();
    EXPECT_EQ(q("saveFile('data/notes.txt', 'hi')"), "true");
    // A relative save goes to the mods root, not to the current mod.
    EXPECT_EQ(read(content.file("mods/data/notes.txt")), "hi");
    // Missing folders aren't created: the save fails with a message and leaves nothing behind.
    EXPECT_EQ(q("saveFile('nofolder/notes.txt', 'hi')"), "false");
    EXPECT_EQ(lastLine().rfind("saveFile: Error trying to save nofolder/notes.txt: ", 0), 0u) << lastLine();
    EXPECT_FALSE(core::FileSystem::exists(content.file("mods/nofolder")));

    // Unlike saving, deleting searches the mods, so it finds the file in mine.
    EXPECT_EQ(q("deleteFile('data/inmod.txt')"), "true");
    EXPECT_FALSE(core::FileSystem::exists(content.file("mods/mine/data/inmod.txt")));
    const std::size_t shown = lines().size();
    // A file that isn't found gives false without a message, unlike one that may not be deleted.
    EXPECT_EQ(q("deleteFile('data/nothing.txt')"), "false");
    EXPECT_EQ(lines().size(), shown);

    // An absolute path is accepted as long as it lies inside mods.
    const std::string inside = content.file("mods/data/abs.txt");
    // Covers climbing out with dots, also from a path that starts in mods, as well as absolute
    // paths, empty paths and the root. A refused listing is an empty table, so its length is 0.
    const std::vector<Expect> sandbox = {
        {"saveFile('../x', 'bad')", "false"},
        {"saveFile('" + canary + "', 'bad', true)", "false"},
        {"saveFile('" + inside + "', 'ok', true)", "true"},
        {"saveFile('mods/../../x', 'bad', true)", "false"},
        {"deleteFile('data/base.txt')", "false"},
        {"deleteFile('../../" + canary + "', true)", "false"},
        {"#directoryFileList('..')", "0"},
        {"#directoryFileList('/')", "0"},
        {"#directoryFileList('')", "0"},
        {"checkFileExists('', true)", "false"},
        {"#directoryFileList('" + outside.path() + "')", "0"},
        {"checkFileExists('..', true)", "false"},
        {"checkFileExists('/', true)", "false"},
        {"checkFileExists('" + canary + "', true)", "false"},
    };
    for (const Expect& e : sandbox)
        EXPECT_EQ(q(e.code), e.answer) << e.code;
    // The return values alone don't prove that nothing happened, so the files themselves are
    // checked as well.
    EXPECT_EQ(read(inside), "ok");
    EXPECT_EQ(read(canary), "keep");
    EXPECT_EQ(read(content.file("assets/shared/data/base.txt")), "base");
    EXPECT_FALSE(core::FileSystem::exists(content.file("x")));
    EXPECT_FALSE(core::FileSystem::exists(outside.file("x")));

    // Asked again because the table above compared only the results, and here the messages count.
    q("saveFile('../x', 'bad')");
    EXPECT_EQ(lastLine(), "saveFile: Error trying to save ../x: Permission denied");
    q("deleteFile('data/base.txt')");
    EXPECT_EQ(lastLine(), "deleteFile: Error trying to delete data/base.txt: Permission denied");
}

TEST_F(ExtraFunctionsTest, StringHelpersSplitTrimAndCompare) {
    start();
    // Splitting keeps empty pieces, so 'a,,b' gives three. An empty separator splits into
    // characters, and a missing one leaves the text whole. Trimming touches only the ends, and an
    // empty or missing prefix or suffix matches.
    const std::vector<Expect> cases = {
        {"table.concat(stringSplit('a,,b', ','), '|')", "a||b"},
        {"#stringSplit('a,,b', ',')", "3"},
        {"table.concat(stringSplit(',a', ','), '|')", "|a"},
        {"#stringSplit(',a', ',')", "2"},
        {"table.concat(stringSplit('abc', ''), '|')", "a|b|c"},
        {"table.concat(stringSplit('abc', ';'), '|')", "abc"},
        {"table.concat(stringSplit('a,b'), '|')", "a,b"},
        {"#stringSplit()", "1"},
        {"'[' .. stringTrim(' \\t\\n a  b \\r\\n ') .. ']'", "[a  b]"},
        {"'[' .. stringTrim() .. ']'", "[]"},
        {"stringStartsWith('abc', '')", "true"},
        {"stringStartsWith('abc', 'ab')", "true"},
        {"stringStartsWith('abc', 'abcd')", "false"},
        {"stringEndsWith('abc', 'bc')", "true"},
        {"stringEndsWith('abc', 'zabc')", "false"},
        {"stringEndsWith('abc')", "true"},
    };
    for (const Expect& e : cases)
        EXPECT_EQ(q(e.code), e.answer) << e.code;
}

TEST_F(ExtraFunctionsTest, RandomDrawsStayInRangeAndSkipExclusions) {
    start();
    // A fixed seed makes the draws the same in each run, so the checks on seen values and on
    // counts can't fail by chance.
    flixel::FlxG::random->setInitialSeed(1234);
    // Each draw must lie from lo to hi, both included. mustSee lists values that have to turn up
    // within the 1000 draws, never those that must not.
    struct Case {
        std::string code;
        double lo, hi;
        std::set<double> mustSee;
        std::set<double> never;
    };
    // Reversed bounds are swapped, and a missing upper bound means 2147483647, or 1 for floats.
    // Exclusions may have spaces, and '0x2,3abc' is read as 2 and 3, which leaves only 1. If the
    // whole range is excluded, as in 1 to 2 without '1,2', the lower bound is returned.
    const std::vector<Case> cases = {
        {"getRandomInt(5, 5, '5')", 5, 5, {5}, {}},
        {"getRandomInt(10, 1)", 1, 10, {1, 10}, {}},
        {"getRandomInt(1, 3, '2')", 1, 3, {1, 3}, {2}},
        {"getRandomInt(1, 3, ' 2 , 3 ')", 1, 1, {1}, {}},
        {"getRandomInt(1, 3, '0x2,3abc')", 1, 1, {1}, {}},
        {"getRandomInt(-2, 2)", -2, 2, {-2, 0, 2}, {}},
        {"getRandomInt(1, 2, '1,2')", 1, 1, {1}, {}},
        {"getRandomInt(0)", 0, 2147483647, {}, {}},
        {"getRandomInt(-1000)", -1000, 2147483647, {}, {}},
        {"getRandomFloat(0)", 0, 1, {}, {}},
        {"getRandomFloat(3, 2)", 2, 3, {}, {}},
        {"getRandomBool(0) and 1 or 0", 0, 0, {0}, {}},
        {"getRandomBool(100) and 1 or 0", 1, 1, {1}, {}},
    };
    for (const Case& c : cases) {
        const Value drawn = run("sample", c.code);
        // Makes sure the loop below has draws to check; with an empty result the range checks
        // would pass without testing anything.
        ASSERT_EQ(drawn.length(), 1000) << c.code;
        std::set<double> seen;
        for (int i = 0; i < drawn.length(); ++i) {
            const double v = drawn.at(i).toFloat();
            EXPECT_GE(v, c.lo) << c.code;
            EXPECT_LE(v, c.hi) << c.code;
            seen.insert(v);
        }
        for (double v : c.mustSee)
            EXPECT_TRUE(seen.count(v)) << c.code << " never gave " << v;
        for (double v : c.never)
            EXPECT_FALSE(seen.count(v)) << c.code << " gave " << v;
    }
    // Without an argument the chance is 50 percent, so both forms share the same limits.
    for (const char* code : {"getRandomBool(50) and 1 or 0", "getRandomBool() and 1 or 0"}) {
        const Value drawn = run("sample", code);
        int heads = 0;
        for (int i = 0; i < drawn.length(); ++i)
            heads += drawn.at(i).toInt();
        // A fair coin gives about 500 in 1000 with a standard deviation near 16, so the limits lie
        // more than four deviations away on either side.
        EXPECT_GT(heads, 430) << code;
        EXPECT_LT(heads, 570) << code;
    }
}

} // namespace
} // namespace scripttest
