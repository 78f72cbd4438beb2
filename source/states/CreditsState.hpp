#pragma once

#include "backend/MusicBeatState.hpp"

#include "flixel/group/FlxGroup.hpp"

#include <functional>
#include <string>
#include <vector>

namespace flixel {
class FlxSprite;
}
namespace flixel::text {
class FlxText;
}
namespace flixel::tweens {
class FlxTween;
}
namespace flixel::util {
class FlxTimer;
}

namespace states {

// The team's credits page, driven by the mouse: a grid of pixel icons of the members; hovering
// one selects it, clicking it (or accept) opens its detail page; the plus button opens the
// scrolling extras list; back closes whichever is open, or leaves for the main menu. A few
// easter eggs wait for players who finished the demo, and two songs start from here.
class CreditsState : public backend::MusicBeatState {
  public:
    // Row kinds by field count: 1 a heading, 7 a member, 4 an extra credit.
    using Row = std::vector<std::string>;

    static int curWeek;
    static std::string weekFileName;
    static std::string lastDifficultyName;

    CreditsState();
    ~CreditsState() override;

    // The fixed rows the page is built from: heading, 17 members, heading, 18 extras.
    static const std::vector<Row>& defaultRows();

    std::vector<Row> creditsStuff;

    int curSelected = 1;
    bool selCred = false;
    bool extSel = false;
    // While false, clicks and the accept and back keys wait.
    bool canClick = true;
    bool quitting = false;
    // Keeps the hover sound from repeating while the pointer rests on the grid.
    bool inCurs = false;
    int roll = 0;
    int extrasScroll = 0;
    int c1X = 70, c1Y = 210;
    int sepFila = 140, sepColu = 120;
    int cPvIX = 480, cPvIY = 15;
    int cPvSX = 320, cPvSY = 85;
    int dynamicX = 380;
    int cole = 5;
    int curDifficulty = -1;
    std::string name, rol, rolExt, desc;

    core::Ref<flixel::FlxSprite> bg, front, blackScreen, infoBar;
    core::Ref<flixel::text::FlxText> nameText, rolText, rolExtText, descText, easterText;
    core::Ref<flixel::FlxSprite> cPv, switchB;
    core::Ref<flixel::group::FlxTypedGroup<flixel::FlxSprite>> hallPlayers;
    core::Ref<flixel::group::FlxTypedGroup<flixel::text::FlxText>> someStuffs;
    core::Ref<flixel::group::FlxTypedGroup<flixel::FlxSprite>> someStuffsICON;
    core::Ref<flixel::FlxSprite> art, icon, easterIcon, iconX, iconY, elmemo, fum, news, cursorsitoUWU;
    core::Ref<flixel::FlxSprite> blackScreenFADE;

    void create() override;
    void update(float elapsed) override;

    void changeSelection(int change = 0);
    void updateData();
    void actuallySel();
    void actuallySelExt();
    void backSys();
    bool unselectableCheck(int num) const;
    void scrollExtras(int step);

    // Where a grid icon rests: its column and row in the three-row grid.
    double gridX(int id) const;
    double gridY(int id) const;

    static void resetForTests();

  private:
    void buildGrid();
    void buildExtras();
    void startNotice();
    // False when a song start failed: the rest of the frame is skipped.
    bool updateEasterEggs();
    void updateExtrasButton();
    void updateLinkButtons();
    void updateHotSpot();
    void updateGrid();
    void updateExtrasView();
    void updateKeys();
    void closeDetail();
    void closeExtras();
    void leave();
    // False (with the error traced) when the chart could not be read; the page stays.
    bool startSong(const std::string& title, bool lockClicks);
    const Row& selectedRow() const;
    std::string field(std::size_t index) const;
    // Restarts a hover bounce, dropping the one still running.
    void bounce(flixel::FlxSprite& sprite, core::Ref<flixel::tweens::FlxTween>& slot, double from, double to,
                double duration);
    // Runs fn later only while this page is still alive.
    std::function<void()> whileAlive(std::function<void(CreditsState&)> fn);
    void unlockAfter(double seconds);

    core::Ref<flixel::tweens::FlxTween> switchBTween_, iconXTween_, iconYTween_;
    core::Ref<flixel::util::FlxTimer> easterTimer_;
    // Set once the page has started to leave: the back key's own unlock must not reopen it.
    bool leaving_ = false;
    // The demo-end notice slides in once per run of the game, even when the page is left early.
    static bool noticeShown_;
};

} // namespace states
