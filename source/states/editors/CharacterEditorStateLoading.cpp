// The character being edited: where the names come from, building it from its file, rebuilding
// its graphics, mirroring it into the panels, and the built-in template.
#include "states/editors/CharacterEditorState.hpp"

#include "backend/AnimateAtlasTarget.hpp"
#include "backend/Mods.hpp"
#include "backend/Paths.hpp"
#include "objects/Character.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/addons/ui/FlxUICheckBox.hpp"
#include "flixel/addons/ui/FlxUIDropDownMenu.hpp"
#include "flixel/addons/ui/FlxUIInputText.hpp"
#include "flixel/addons/ui/FlxUINumericStepper.hpp"
#include "flixel/addons/ui/FlxUITabMenu.hpp"
#include "flixel/graphics/frames/FlxAtlasFrames.hpp"
#include "flixel/system/ContentRoot.hpp"
#include "flixel/system/frontEnds/LogFrontEnd.hpp"
#include "flxanimate/FlxAnimate.hpp"

#include "core/FileSystem.hpp"
#include "core/StringTools.hpp"

#include <algorithm>

namespace states::editors {

using core::Value;
using flixel::FlxG;

namespace {

// Compares whole names exactly, so names that differ only in case count as two.
bool listed(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// Fills a texture-atlas player from what the path layer found.
class AtlasInto final : public backend::AnimateAtlasTarget {
  public:
    // Keeps only a reference, so the player must outlive this adapter. `loadAtlas` ensures that by
    // using it as a local.
    explicit AtlasInto(flxanimate::FlxAnimate& player) : player_(player) {}
    // The path layer finds the graphic and the two JSON texts and hands them over here; nothing is
    // kept or changed on the way.
    void loadAtlasEx(const core::Ref<flixel::graphics::FlxGraphic>& graphic, const std::string& spriteJson,
                     const std::string& animationJson) override {
        player_.loadAtlasEx(graphic, spriteJson, animationJson);
    }

  private:
    flxanimate::FlxAnimate& player_;
};

// Keeps order and repeats, since an animation may show a frame twice. A record without an index
// list gives an empty vector.
std::vector<int> indicesOf(const Value& record) {
    std::vector<int> out;
    if (Value list = record.get("indices"); list.isArray())
        for (const Value& i : list.asArray().items)
            out.push_back(i.toInt());
    return out;
}

} // namespace

// Lets short or absent lists stand for zeros, so the panels can show a character whose file lacks
// these values. Only the upper end is checked: `i` must not be negative.
double CharacterEditorState::entry(const Value& list, int i) {
    if (!list.isArray() || i >= static_cast<int>(list.asArray().items.size())) return 0;
    return list.at(i).toFloat();
}

// May throw when the atlas cannot be loaded; both `reloadCharacterImage` and `makeGhost` catch
// that and log a warning. The adapter ends with this call, so the loader can use it only while the
// call runs.
void CharacterEditorState::loadAtlas(flxanimate::FlxAnimate& player, const std::string& image) {
    AtlasInto target(player);
    backend::Paths::loadAnimateAtlas(target, image);
}

// Builds the names from the merged text lists first and then from the character files found in
// each folder. Listed names thus keep their order at the top, and files add only what is not there
// yet.
void CharacterEditorState::reloadCharacterDropDown() {
    characterList =
        backend::Mods::mergeAllTextsNamed("data/characterList.txt", backend::Paths::getSharedPath());
    for (const std::string& folder :
         backend::Mods::directoriesWithFile(backend::Paths::getSharedPath(), "characters/")) {
        for (const std::string& file :
             core::FileSystem::readDirectory(flixel::system::ContentRoot::resolve(folder))) {
            // The extension is matched in any case, but the name keeps its spelling: "Dad.JSON"
            // gives "Dad". The 5 cut off below is the length of ".json".
            if (!core::StringTools::toLowerCase(file).ends_with(".json")) continue;
            const std::string name = file.substr(0, file.size() - 5);
            if (!listed(characterList, name)) characterList.push_back(name);
        }
    }
    // Keeps one entry in the list so the menu is never filled from nothing; `onCharacterChosen`
    // ignores an empty name.
    if (characterList.empty()) characterList.push_back("");

    // The list is still useful before the Settings tab has made its menu, so only the widget part
    // is skipped.
    if (!charDropDown) return;
    // The `true` makes the ids list positions, which `onCharacterChosen` parses back into an
    // index. The menu data and `characterList` must therefore change together.
    charDropDown->setData(flixel::addons::ui::FlxUIDropDownMenu::makeStrIdLabelArray(characterList, true));
    // Shows the character being edited again, which also undoes the label of a refused choice.
    charDropDown->set_selectedLabel(_char);
}

// Replaces the edited character by a new one built for `_char`. With `reload` the player side is
// carried over; otherwise it is guessed from the name and then corrected by the side stored with
// the character, if any.
void CharacterEditorState::addCharacter(bool reload) {
    int index = -1;
    if (character) {
        // The position is read before removal, and the removal closes the gap, so inserting at the
        // same index puts the new character on the old layer.
        index = indexOf(character.get());
        remove(character.get(), true);
        character->destroy();
    }

    // `character` still refers to the old object here. Clearing it earlier would lose the side on
    // a reload and fall back to the guess.
    const bool isPlayer = reload && character ? character->isPlayer : !predictCharacterIsNotPlayer(_char);
    character = core::make<objects::Character>(0, 0, _char, isPlayer);
    // A side stored with the character beats the guess only on a fresh load; on a reload it would
    // override what the user has toggled.
    if (!reload && character->editorIsPlayer && *character->editorIsPlayer != isPlayer) {
        character->isPlayer = !character->isPlayer;
        // The sprite is mirrored when the file's flip and the player side differ: flip off and
        // player on gives a mirrored sprite, both on gives an unmirrored one.
        character->flipX = character->originalFlipX != character->isPlayer;
        if (check_player) check_player->set_checked(character->isPlayer);
    }
    character->debugMode = true;

    // With no earlier character there is no index to reuse, so the first one goes on top of what
    // was added so far.
    if (index > -1)
        insert(index, character);
    else
        add(character);
    updateCharacterPositions();
    reloadAnimList();
    updateHealthBar();
}

// Swaps the graphics under the same character object. Setting new frames on a Flixel sprite drops
// its animations, so the last name and the records are taken first and the animations are added
// again afterwards.
void CharacterEditorState::reloadCharacterImage() {
    const std::string lastAnim = character->getAnimationName();
    const std::vector<Value> records = character->animationsArray.isArray()
                                           ? character->animationsArray.asArray().items.toVector()
                                           : std::vector<Value>{};

    // The old atlas and its flag go first, because the new image may be a plain sheet, and neither
    // sheet branch clears them.
    character->destroyAtlas();
    character->isAnimateAtlas = false;
    const std::string& image = character->imageFile;
    // The kind of image is chosen by which file exists: an atlas folder wins over a packer text
    // file, and Sparrow is the fallback when neither is there.
    if (backend::Paths::fileExists("images/" + image + "/Animation.json", "TEXT")) {
        character->atlas = core::make<flxanimate::FlxAnimate>();
        character->atlas->showPivot = false;
        // A failed load becomes a log warning, so a mistyped image name does not end the editor.
        try {
            loadAtlas(*character->atlas, image);
        } catch (const std::exception& e) {
            FlxG::log->warn("Could not load atlas " + image + ": " + e.what());
        }
        character->isAnimateAtlas = true;
    } else if (backend::Paths::fileExists("images/" + image + ".txt", "TEXT")) {
        character->set_frames(backend::Paths::getPackerAtlas(image));
    } else {
        character->set_frames(backend::Paths::getSparrowAtlas(image));
    }

    for (const Value& record : records)
        addAnimation(record.get("anim").toString(), record.get("name").toString(), record.get("fps").toInt(),
                     record.get("loop").truthy(), indicesOf(record));
    if (records.empty()) return;
    // Without an earlier animation the character picks its own through `dance`. With no records at
    // all, the function has already returned.
    if (!lastAnim.empty())
        character->playAnim(lastAnim, true);
    else
        character->dance();
}

// Copies the character's values into the widgets, never the other way. Each widget is tested
// because the tabs are built separately and this may run before one of them exists.
void CharacterEditorState::reloadCharacterOptions() {
    if (!UI_characterbox) return;
    if (check_player) check_player->set_checked(character->isPlayer);
    if (imageInputText) imageInputText->set_text(character->imageFile);
    if (healthIconInputText) healthIconInputText->set_text(character->healthIcon);
    if (singDurationStepper) singDurationStepper->set_value(character->singDuration);
    if (scaleStepper) scaleStepper->set_value(character->jsonScale);
    // Shows the file's flip, not the sprite's `flipX`, which also depends on the player side.
    if (flipXCheckBox) flipXCheckBox->set_checked(character->originalFlipX);
    if (noAntialiasingCheckBox) noAntialiasingCheckBox->set_checked(character->noAntialiasing);
    if (positionXStepper) positionXStepper->set_value(entry(character->positionArray, 0));
    if (positionYStepper) positionYStepper->set_value(entry(character->positionArray, 1));
    if (positionCameraXStepper) positionCameraXStepper->set_value(entry(character->cameraPosition, 0));
    if (positionCameraYStepper) positionCameraYStepper->set_value(entry(character->cameraPosition, 1));
    reloadAnimationDropDown();
    updateHealthBar();
}

// Builds a fresh record on each call, with the same keys `characterRecord` writes except the
// player side.
Value CharacterEditorState::templateCharacter() {
    Value animations = Value::array();
    for (const auto& [anim, name] :
         std::vector<std::pair<const char*, const char*>>{{"idle", "BF idle dance"},
                                                          {"singLEFT", "BF NOTE LEFT0"},
                                                          {"singDOWN", "BF NOTE DOWN0"},
                                                          {"singUP", "BF NOTE UP0"},
                                                          {"singRIGHT", "BF NOTE RIGHT0"}})
        animations.push(newAnim(anim, name));
    return Value::object({{"animations", animations},
                          {"no_antialiasing", false},
                          {"flip_x", false},
                          {"healthicon", "face"},
                          {"image", "characters/BOYFRIEND"},
                          {"sing_duration", 4},
                          {"scale", 1},
                          {"healthbar_colors", Value::array({161, 161, 161})},
                          {"camera_position", Value::array({0, 0})},
                          {"position", Value::array({0, 0})}});
}

// Loads the template into the existing character and leaves `_char` alone, so saving still
// proposes the current name. The widgets are refreshed after the load because they read from the
// character.
void CharacterEditorState::loadTemplate() {
    character->loadCharacterJson(templateCharacter());
    reloadAnimList();
    reloadCharacterOptions();
    updateCharacterPositions();
    updatePointerPos(true);
    reloadCharacterDropDown();
    updateHealthBar();
}

} // namespace states::editors
