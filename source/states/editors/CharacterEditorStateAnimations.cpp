// The Animations tab and the animation list on the HUD: records made, replaced and removed by
// their name, their animations built on the preview, one list line per record.
#include "states/editors/CharacterEditorState.hpp"

#include "objects/Character.hpp"

#include "flixel/addons/ui/FlxUI.hpp"
#include "flixel/addons/ui/FlxUIButton.hpp"
#include "flixel/addons/ui/FlxUICheckBox.hpp"
#include "flixel/addons/ui/FlxUIDropDownMenu.hpp"
#include "flixel/addons/ui/FlxUIInputText.hpp"
#include "flixel/addons/ui/FlxUINumericStepper.hpp"
#include "flixel/addons/ui/FlxUITabMenu.hpp"
#include "flixel/animation/FlxAnimationController.hpp"
#include "flixel/text/FlxText.hpp"
#include "flxanimate/FlxAnimate.hpp"

#include "core/Std.hpp"
#include "core/StringTools.hpp"
#include "core/Trace.hpp"

#include <cmath>

namespace states::editors {

using core::Value;
using flixel::text::FlxText;
using flixel::util::FlxColor;
namespace ui = flixel::addons::ui;

namespace {

// The records of a list; a script may have put something else in its place, which counts as none.
core::ArrayItems& items(Value& list) {
    // The replacement is written through the reference, so the owner of the list sees the new
    // empty array too. The result is the live storage: erasing or adding there changes the list
    // itself.
    if (!list.isArray()) list = Value::array();
    return list.asArray().items;
}

} // namespace

// Makes a record with default values; addOrUpdateAnimation then overwrites the speed, loop flag
// and indices, and the offsets when it has older ones to keep.
Value CharacterEditorState::newAnim(const std::string& anim, const std::string& name) {
    // The key order the saved file shows for a record the editor made.
    return Value::object({{"offsets", Value::array({0, 0})},
                          {"indices", Value::array()},
                          {"fps", 24},
                          {"anim", anim},
                          {"loop", false},
                          {"name", name}});
}

std::string CharacterEditorState::lineText(const Value& record) {
    return record.get("anim").toString() + ": " + record.get("offsets").toString();
}

// Text without a comma gives no indices, which makes addAnimation use every frame under the name.
// Empty pieces, non-numbers and negatives are dropped: "0,1,,x,-2,5" gives 0, 1 and 5. A trailing
// comma is enough to name one frame, so "7," gives 7.
std::vector<int> CharacterEditorState::parseIndices(const std::string& text) {
    std::vector<int> out;
    const auto pieces = core::StringTools::split(core::StringTools::trim(text), ",");
    if (pieces.size() < 2) return out;
    for (const std::string& piece : pieces) {
        if (piece.empty()) continue;
        if (auto n = core::Std::parseInt(piece); n && *n >= 0) out.push_back(*n);
    }
    return out;
}

void CharacterEditorState::addAnimationsUI() {
    auto tab = core::make<ui::FlxUI>(UI_characterbox.get());
    // The name has to equal the tab's id in makeUIMenu, as that is how the group finds its tab.
    tab->name = "Animations";

    animationInputText = core::make<ui::FlxUIInputText>(15, 85, 80, "", 8);
    animationNameInputText = core::make<ui::FlxUIInputText>(15, animationInputText->y + 35, 150, "", 8);
    animationIndicesInputText =
        core::make<ui::FlxUIInputText>(15, animationNameInputText->y + 40, 250, "", 8);
    animationNameFramerate =
        core::make<ui::FlxUINumericStepper>(animationInputText->x + 170, animationInputText->y, 1, 24, 0, 240,
                                            0, ui::FlxUINumericStepper::STACK_HORIZONTAL);
    animationLoopCheckBox = core::make<ui::FlxUICheckBox>(
        animationNameInputText->x + 170, animationNameInputText->y - 1, "Should it Loop?", 100);
    // Starts with one blank entry and uses list positions as ids, which onAnimationChosen turns
    // back into record indices. The callbacks here hold a plain pointer to this state, so the
    // widgets must not outlive it.
    animationDropDown = core::make<ui::FlxUIDropDownMenu>(
        15, animationInputText->y - 55, ui::FlxUIDropDownMenu::makeStrIdLabelArray({""}, true),
        [this](const std::string& id) { onAnimationChosen(id); });
    auto addUpdateButton = core::make<ui::FlxUIButton>(70, animationIndicesInputText->y + 30, "Add/Update",
                                                       [this] { addOrUpdateAnimation(); });
    auto removeButton = core::make<ui::FlxUIButton>(180, animationIndicesInputText->y + 30, "Remove",
                                                    [this] { removeAnimation(); });

    // Has to follow the creation of the dropdown, which it fills only if it exists. The label is
    // picked afterwards, when the real names are in place.
    reloadAnimList();
    animationDropDown->set_selectedLabel(anims.isArray() && !anims.asArray().items.empty()
                                             ? anims.at(0).get("anim").toString()
                                             : std::string());

    auto caption = [&tab](const flixel::FlxSprite& over, const std::string& text) {
        tab->add(core::make<FlxText>(over.x, over.y - 18, 0, text));
    };
    caption(*animationDropDown, "Animations:");
    caption(*animationInputText, "Animation name:");
    caption(*animationNameFramerate, "Framerate:");
    caption(*animationNameInputText, "Animation on .XML/.TXT file:");
    caption(*animationIndicesInputText, "ADVANCED - Animation Indices:");

    tab->add(animationInputText);
    tab->add(animationNameInputText);
    tab->add(animationIndicesInputText);
    tab->add(animationNameFramerate);
    tab->add(animationLoopCheckBox);
    tab->add(addUpdateButton);
    tab->add(removeButton);
    // Added last so that its opened list is drawn over the fields below it.
    tab->add(animationDropDown);
    UI_characterbox->addGroup(tab);
}

// Rebuilds the HUD list from the character's records and restarts at the first animation. Callers
// that want another one selected must set curAnim and play it afterwards, as addOrUpdateAnimation
// does.
void CharacterEditorState::reloadAnimList() {
    // Makes sure the character holds a real array before anims is pointed at it; in the other
    // order a replaced list would leave the two apart.
    items(character->animationsArray);
    anims = character->animationsArray;
    if (!items(anims).empty()) character->playAnim(anims.at(0).get("anim").toString(), true);
    curAnim = 0;

    // All lines are retired first and then reused from the front, which keeps line order equal to
    // record order. Lines left over when the list shrinks stay dead and are not drawn.
    for (const auto& line : animsTxtGroup->members)
        if (line) line->kill();
    // Rows start at 32 and are 20 apart, so the third record sits at 72.
    double y = 32;
    for (const Value& record : items(anims)) {
        auto line = animsTxtGroup->recycle<FlxText>();
        // A reused line has its look already; only a new one is styled (each restyle redraws it).
        if (line->get_fieldWidth() != 400) {
            // This width also marks the line as styled for the check above, so both places must
            // use the same number.
            line->set_fieldWidth(400);
            line->setFormat("", 16, FlxColor::WHITE, flixel::text::FlxTextAlign::LEFT,
                            flixel::text::FlxTextBorderStyle::OUTLINE_FAST, FlxColor(0xFF000000u));
            line->set_borderSize(1);
            line->scrollFactor->set(0, 0);
            line->setCamera(camHUD);
        }
        const std::string text = lineText(record);
        // Setting a text makes it redraw, so lines whose content has not changed are left alone.
        if (line->get_text() != text) line->set_text(text);
        line->x = 10;
        line->y = y;
        line->height = 20;
        y += 20;
    }
    updateTextColors();
    if (animationDropDown) reloadAnimationDropDown();
}

// Labels keep the order of the records, so an entry's id is its record's index. An empty list
// still gets one placeholder entry.
void CharacterEditorState::reloadAnimationDropDown() {
    std::vector<std::string> labels;
    for (const Value& record : items(anims))
        labels.push_back(record.get("anim").toString());
    if (labels.empty()) labels.push_back("NO ANIMATIONS");
    animationDropDown->setData(ui::FlxUIDropDownMenu::makeStrIdLabelArray(labels, true));
}

// Copies the chosen record into the input fields without playing it. An id that is not a number
// counts as 0.
void CharacterEditorState::onAnimationChosen(const std::string& id) {
    const int index = core::Std::parseInt(id).value_or(0);
    const auto& records = items(character->animationsArray);
    // "NO ANIMATIONS" has no record behind it.
    if (index < 0 || index >= static_cast<int>(records.size())) return;
    const Value& record = records[static_cast<std::size_t>(index)];
    animationInputText->set_text(record.get("anim").toString());
    animationNameInputText->set_text(record.get("name").toString());
    animationLoopCheckBox->set_checked(record.get("loop").truthy());
    animationNameFramerate->set_value(record.get("fps").toFloat());
    // The list prints in brackets, which are cut off so that the field holds text parseIndices can
    // read: "[3,4,5]" becomes "3,4,5". Anything but a list leaves the field empty.
    const std::string indices = record.get("indices").isArray() ? record.get("indices").toString() : "[]";
    animationIndicesInputText->set_text(indices.size() >= 2 ? indices.substr(1, indices.size() - 2) : "");
}

// Builds the animation on whichever player the character uses, the sprite's own controller or the
// texture atlas. Given indices choose single frames; otherwise the whole named animation is taken.
void CharacterEditorState::addAnimation(const std::string& anim, const std::string& name, double fps,
                                        bool loop, const std::vector<int>& indices) {
    if (!character->isAnimateAtlas) {
        if (!indices.empty())
            character->animation()->addByIndices(anim, name, indices, "", fps, loop);
        else
            character->animation()->addByPrefix(anim, name, fps, loop);
    } else if (character->atlas) {
        if (!indices.empty())
            character->atlas->anim->addBySymbolIndices(anim, name, indices, fps, loop);
        else
            character->atlas->anim->addBySymbol(anim, name, fps, loop);
    }
    // Only a new name gets zero offsets; an existing entry is kept, so updating an animation does
    // not lose its alignment.
    if (!character->hasOffset(anim)) character->addOffset(anim, 0, 0);
}

namespace {

// Undoes addAnimation on the same player. The offset entry is not touched here; removeAnimation
// drops it itself.
void removeFromSprite(objects::Character& character, const std::string& anim) {
    if (!character.isAnimateAtlas)
        character.animation()->remove(anim);
    else if (character.atlas)
        character.atlas->anim->remove(anim);
}

} // namespace

// Replaces by name: old records called anim are taken out and the new one goes to the end. With
// idle, left and right in the list, updating left gives idle, right, left.
void CharacterEditorState::addOrUpdateAnimation() {
    const std::vector<int> indices = parseIndices(animationIndicesInputText->get_text());
    const std::string anim = animationInputText->get_text();

    Value offsets;
    auto& records = items(character->animationsArray);
    // The index moves on only past records that stay, because erasing shifts the next one into the
    // current slot. If several share the name, all go and the last one's offsets are kept.
    for (std::size_t i = 0; i < records.size();) {
        if (records[i].get("anim").toString() != anim) {
            ++i;
            continue;
        }
        if (character->hasOffset(anim)) removeFromSprite(*character, anim);
        offsets = records[i].get("offsets");
        records.erase(records.begin() + static_cast<std::ptrdiff_t>(i));
    }

    Value record = newAnim(anim, animationNameInputText->get_text());
    // Rounds to the nearest whole number, halves upwards: 23.5 is stored as 24.
    record.set("fps", static_cast<int>(std::floor(animationNameFramerate->get_value() + 0.5)));
    record.set("loop", animationLoopCheckBox->get_checked());
    Value list = Value::array();
    for (int i : indices)
        list.push(i);
    record.set("indices", list);
    // Still null when no record had this name; the zero offsets from newAnim then stay.
    if (!offsets.isNull()) record.set("offsets", offsets);

    addAnimation(anim, record.get("name").toString(), record.get("fps").toInt(), record.get("loop").truthy(),
                 indices);
    // records is the character's own list, so the new entry must go in before the rebuild to get
    // its line.
    records.push_back(record);
    reloadAnimList();

    // The rebuild has just selected and played the first animation, so the new record, now last,
    // is selected, played and coloured afterwards.
    curAnim = static_cast<int>(items(anims).size()) - 1;
    character->playAnim(anim, true);
    updateTextColors();
    core::trace("Added/Updated animation: " + anim);
}

void CharacterEditorState::removeAnimation() {
    const std::string anim = animationInputText->get_text();
    auto& records = items(character->animationsArray);
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i].get("anim").toString() != anim) continue;
        if (character->hasOffset(anim)) {
            removeFromSprite(*character, anim);
            // Unlike an update, a removal drops the stored offsets as well, so adding the same
            // name later starts from zero.
            character->animOffsets.asMap().remove(Value(anim));
            records.erase(records.begin() + static_cast<std::ptrdiff_t>(i));
        }
        // The rebuild selects the first remaining record. Returning right after it limits a
        // removal to the first match and ends the loop over the changed list.
        reloadAnimList();
        core::trace("Removed animation: " + anim);
        return;
    }
}

} // namespace states::editors
