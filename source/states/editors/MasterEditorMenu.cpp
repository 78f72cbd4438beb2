/*
 * Draws the list of editors above a bar for the mod folder, turns the menu controls into moves
 * over both, and opens the screen of the accepted row. One static table drives it: the constructor
 * copies its texts into `options`, `create` draws a line per option, and on accept `screenFor`
 * looks the text up in the table again to make the screen. Both indexes move through `wrapIndex`,
 * and the methods that change them also redraw what depends on them, so `create` calls these with
 * no change to set the first picture.
 */
#include "states/editors/MasterEditorMenu.hpp"

#include "backend/Controls.hpp"
#include "backend/DiscordClient.hpp"
#include "backend/Mods.hpp"
#include "backend/Paths.hpp"
#include "backend/WeekData.hpp"
#include "objects/Alphabet.hpp"
#include "objects/Character.hpp"
#include "states/FreeplayState.hpp"
#include "states/LoadingState.hpp"
#include "states/MainMenuState.hpp"
#include "states/editors/CharacterEditorState.hpp"
#include "states/editors/ChartingState.hpp"
#include "states/editors/DialogueCharacterEditorState.hpp"
#include "states/editors/DialogueEditorState.hpp"
#include "states/editors/MenuCharacterEditorState.hpp"
#include "states/editors/NoteSplashDebugState.hpp"
#include "states/editors/WeekEditorState.hpp"

#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/input/mouse/FlxMouse.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/text/FlxText.hpp"

#include "core/Reflect.hpp"
#include "core/StringTools.hpp"

#include <functional>

namespace states::editors {

using flixel::FlxG;

namespace {

// The rows, in display order, and the screen each opens. Rows marked "through loading" pass their
// screen through the loading gate, which picks the asset folder (the music keeps playing).
struct EditorRow {
    const char* text;
    bool throughLoading;
    // A factory and not a ready screen, so no editor is built before its row is opened and each
    // opening gets a new one.
    std::function<core::Ref<flixel::FlxState>()> make;
};

const std::vector<EditorRow>& editorRows() {
    // Built once, at the first call, and kept until the program ends, so the returned reference
    // stays valid for the callers.
    static const std::vector<EditorRow> rows = {
        {"Chart Editor", true, [] { return core::make<ChartingState>(); }},
        {"Character Editor", true,
         [] { return core::make<CharacterEditorState>(objects::Character::DEFAULT_CHARACTER, false); }},
        {"Week Editor", false, [] { return core::make<WeekEditorState>(); }},
        {"Menu Character Editor", false, [] { return core::make<MenuCharacterEditorState>(); }},
        {"Dialogue Editor", true, [] { return core::make<DialogueEditorState>(); }},
        {"Dialogue Portrait Editor", true, [] { return core::make<DialogueCharacterEditorState>(); }},
        {"Note Splash Debug", false, [] { return core::make<NoteSplashDebugState>(); }},
    };
    return rows;
}

void playScroll() {
    if (FlxG::sound) FlxG::sound->play(backend::Paths::sound("scrollMenu"), 0.4);
}

// Wraps into [0, count): one past either end lands on the other end.
int wrapIndex(int index, int count) {
    // With a count of 7, -1 gives 6 and 7 gives 0. Overshoot is not carried over: 9 gives 0 too.
    // An empty list has no valid index (0 stays 0, -1 gives -1), which the range check on accept
    // catches.
    if (index < 0) return count - 1;
    if (index >= count) return 0;
    return index;
}

} // namespace

// `directories` starts with its null entry, so index 0 exists before `create` adds the folders.
// `options` holds copies of the texts, so changing it leaves the table as it was.
MasterEditorMenu::MasterEditorMenu() : directories(core::Value::array({core::Value()})) {
    for (const EditorRow& row : editorRows())
        options.push_back(row.text);
}

// Defined here, where Alphabet and FlxText are complete types; the header only declares them
// forward.
MasterEditorMenu::~MasterEditorMenu() = default;

// Matches by the row's text and not by its position, so a reordered `options` still opens the
// right editors. The screen is made first; a row marked for loading then hands it to the loading
// gate and returns the state that gate answers with.
core::Ref<flixel::FlxState> MasterEditorMenu::screenFor(const std::string& option) {
    for (const EditorRow& row : editorRows()) {
        if (option != row.text) continue;
        core::Ref<flixel::FlxState> screen = row.make();
        return row.throughLoading ? LoadingState::getNextState(screen, false) : screen;
    }
    return nullptr;
}

// Members are drawn in the order they are added: the backdrop first, then the rows, then the foot
// bar and its text on top.
void MasterEditorMenu::create() {
    if (FlxG::camera) FlxG::camera->bgColor = flixel::util::FlxColor(0xFF000000u);

    backend::DiscordClient::changePresence("Editors Main Menu", std::nullopt);

    auto bg = core::make<flixel::FlxSprite>();
    if (auto graphic = backend::Paths::image("menuDesat")) bg->loadGraphic(graphic);
    bg->scrollFactor->set(0, 0);
    bg->set_color(flixel::util::FlxColor(0xFF353535u));
    add(bg);

    grpTexts = core::make<flixel::group::FlxTypedGroup<objects::Alphabet>>();
    add(grpTexts);
    for (std::size_t i = 0; i < options.size(); ++i) {
        auto row = core::make<objects::Alphabet>(90, 320, options[i], true);
        row->isMenuItem = true;
        // The distance from row 0, the same value `highlightRows` gives while `curSelected` is 0.
        row->targetY = static_cast<int>(i);
        grpTexts->add(row);
        row->snapToPosition();
    }

    // On a screen 720 high the bar starts at 678 and its text at 682.
    auto textBG = core::make<flixel::FlxSprite>(0, FlxG::height - 42);
    textBG->makeGraphic(FlxG::width, 42, flixel::util::FlxColor(0xFF000000u));
    textBG->set_alpha(0.6);
    add(textBG);

    directoryTxt = core::make<flixel::text::FlxText>(textBG->x, textBG->y + 4, FlxG::width, "", 32);
    directoryTxt->setFormat(backend::Paths::font("vcr.ttf"), 32, flixel::util::FlxColor::WHITE,
                            flixel::text::FlxTextAlign::CENTER);
    directoryTxt->scrollFactor->set(0, 0);
    add(directoryTxt);

    // The folders go in behind the null entry, so the first one found has index 1.
    for (const std::string& folder : backend::Mods::getModDirectories())
        directories.push(core::Value(folder));

    // Entry 0 is null, so an empty current folder matches nothing and the chooser stays on it.
    const std::string& current = backend::Mods::currentModDirectory;
    for (int i = 0; i < directories.length(); ++i) {
        const core::Value entry = directories.at(i);
        if (entry.isString() && entry.asString() == current) {
            curDirectory = i;
            break;
        }
    }

    // These need the text, the rows and the folder list made above. With no change given, the
    // first applies the folder found and writes the bar's line, the second lights the selected
    // row.
    changeDirectory();
    changeSelection();

    if (FlxG::mouse) FlxG::mouse->hide();

    backend::MusicBeatState::create();
}

void MasterEditorMenu::update(float elapsed) {
    if (backend::Controls* controls = get_controls()) {
        if (controls->UI_UP_P()) changeSelection(-1);
        if (controls->UI_DOWN_P()) changeSelection(1);
        if (controls->UI_LEFT_P()) changeDirectory(-1);
        if (controls->UI_RIGHT_P()) changeDirectory(1);

        if (controls->BACK()) backend::MusicBeatState::switchState(core::make<MainMenuState>());

        if (controls->ACCEPT()) {
            // Scripts may change the rows or the index: an index off the list opens nothing.
            const bool onARow = curSelected >= 0 && curSelected < static_cast<int>(options.size());
            if (auto screen = onARow ? screenFor(options[curSelected]) : nullptr)
                backend::MusicBeatState::switchState(screen);
            // Silenced, not stopped: the editors start the menu music again when they are left.
            if (FlxG::sound && FlxG::sound->music) FlxG::sound->music->set_volume(0);
            FreeplayState::destroyFreeplayVocals();
        }
    }

    // Repeated each frame because `curSelected` is a reflected field and can change without a call
    // to `changeSelection`.
    highlightRows();
    backend::MusicBeatState::update(elapsed);
}

void MasterEditorMenu::highlightRows() {
    if (!grpTexts) return;
    int k = 0;
    // `k` counts only the members that exist, so an empty place in the group shifts no row. With
    // `curSelected` at 2 the rows get -2, -1, 0, 1 and so on, and the one at 0 is lit.
    for (const auto& row : grpTexts->members) {
        if (!row) continue;
        row->targetY = k - curSelected;
        row->set_alpha(row->targetY == 0 ? 1.0 : 0.6);
        ++k;
    }
}

void MasterEditorMenu::changeSelection(int change) {
    playScroll();
    curSelected = wrapIndex(curSelected + change, static_cast<int>(options.size()));
    // Drawn right from the first frame, before any update has run.
    highlightRows();
}

void MasterEditorMenu::changeDirectory(int change) {
    playScroll();
    curDirectory = wrapIndex(curDirectory + change, directories.length());

    // Must run before the pick is written below, so that the pick has the last word. For a null or
    // empty entry nothing is written afterwards, and the folder stays as this call leaves it.
    backend::WeekData::setDirectoryFromWeek();
    const core::Value entry = directories.at(curDirectory);
    std::string line;
    if (!entry.isString() || entry.asString().empty()) {
        line = "< No Mod Directory Loaded >";
    } else {
        backend::Mods::currentModDirectory = entry.asString();
        line = "< Loaded Mod Directory: " + entry.asString() + " >";
    }
    // Only the bar shouts; the folder keeps its own spelling.
    if (directoryTxt) directoryTxt->set_text(core::StringTools::toUpperCase(line));
}

} // namespace states::editors

using states::editors::MasterEditorMenu;

REFLECT(MasterEditorMenu, "states.editors.MasterEditorMenu", backend::MusicBeatState)
    .ctor<>()
    .field("options", &MasterEditorMenu::options)
    .field("grpTexts", &MasterEditorMenu::grpTexts)
    .field("directories", &MasterEditorMenu::directories)
    .field("curSelected", &MasterEditorMenu::curSelected)
    .field("curDirectory", &MasterEditorMenu::curDirectory)
    .field("directoryTxt", &MasterEditorMenu::directoryTxt)
    .method("changeSelection",
            [](MasterEditorMenu& m, core::Args args) {
                // A null argument counts as 0, like the C++ default: the selection stays and the
                // rows are redrawn.
                const core::Value& change = core::detail::argAt(args, 0);
                m.changeSelection(change.isNull() ? 0 : change.toInt());
            })
    .method("changeDirectory", [](MasterEditorMenu& m, core::Args args) {
        const core::Value& change = core::detail::argAt(args, 0);
        m.changeDirectory(change.isNull() ? 0 : change.toInt());
    });
