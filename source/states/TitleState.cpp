#include "states/TitleState.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/CoolUtil.hpp"
#include "backend/Mods.hpp"
#include "backend/DiscordClient.hpp"
#include "backend/Highscore.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/text/FlxText.hpp"
#include "flixel/util/FlxSave.hpp"

#include "core/Reflect.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"

namespace states {

namespace Key = flixel::input::keyboard::FlxKey;

std::vector<int> TitleState::muteKeys = {Key::ZERO, Key::NUMPADZERO};
std::vector<int> TitleState::volumeDownKeys = {Key::MINUS, Key::NUMPADMINUS};
std::vector<int> TitleState::volumeUpKeys = {Key::PLUS, Key::NUMPADPLUS};

TitleState::TitleState() = default;
TitleState::~TitleState() = default;

void TitleState::create() {
    // First, so the mod-list work below counts as this screen's one update of the list.
    backend::MusicBeatState::create();

    backend::Mods::updateModList();
    backend::Mods::pushGlobalMods();
    backend::Mods::loadTopMod();

    if (flixel::FlxG::save) flixel::FlxG::save->bind("marvik", backend::CoolUtil::getSavePath());
    backend::ClientPrefs::loadPrefs();
    // The scores live in the main save too, so they can only be read once it is bound.
    backend::Highscore::load();

    backend::DiscordClient::changePresence("In the Menus", std::nullopt);

    titleText = core::make<flixel::text::FlxText>(0, 0, 0, "ZELQ Brimvale", 64);
    titleText->set_font("VCR OSD Mono");
    titleText->set_alignment(flixel::text::FlxTextAlign::CENTER);
    titleText->screenCenter();
    add(titleText);
}

void TitleState::resetForTests() {
    muteKeys = {Key::ZERO, Key::NUMPADZERO};
    volumeDownKeys = {Key::MINUS, Key::NUMPADMINUS};
    volumeUpKeys = {Key::PLUS, Key::NUMPADPLUS};
}

} // namespace states

using states::TitleState;

REFLECT(TitleState, "states.TitleState", backend::MusicBeatState)
    .ctor<>()
    .staticField("muteKeys", &TitleState::muteKeys)
    .staticField("volumeDownKeys", &TitleState::volumeDownKeys)
    .staticField("volumeUpKeys", &TitleState::volumeUpKeys);
