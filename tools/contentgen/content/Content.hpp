#pragma once

#include "../Context.hpp"

#include <filesystem>
#include <string>
#include <vector>

// The content tables. Each file holds the rows of one kind of asset and the functions that
// draw or render them; adding an asset means adding a row (and, for a new look, a function).
namespace contentgen::content {

void addFontJobs(std::vector<Job>& jobs);         // Fonts.cpp
void addAchievementJobs(std::vector<Job>& jobs);  // AchievementIcons.cpp
void addEditorArtJobs(std::vector<Job>& jobs);    // EditorArt.cpp
void addUiSoundJobs(std::vector<Job>& jobs);      // UiSounds.cpp
void addMusicJobs(std::vector<Job>& jobs);        // Music.cpp
void addSongJobs(std::vector<Job>& jobs);         // Songs.cpp
void addMenuTextJobs(std::vector<Job>& jobs);     // MenuText.cpp
void addHudJobs(std::vector<Job>& jobs);          // Hud.cpp
void addStageJobs(std::vector<Job>& jobs);        // Stage.cpp
void addCharacterJobs(std::vector<Job>& jobs);    // Characters.cpp
void addTitleJobs(std::vector<Job>& jobs);        // Title.cpp
void addPlayfieldJobs(std::vector<Job>& jobs);    // Playfield.cpp
void addCountdownJobs(std::vector<Job>& jobs);    // Countdown.cpp
void addDialogueJobs(std::vector<Job>& jobs);     // Dialogue.cpp
void addStoryMenuJobs(std::vector<Job>& jobs);    // StoryMenuArt.cpp
void addMainMenuJobs(std::vector<Job>& jobs);     // MainMenu.cpp
void addCreditsJobs(std::vector<Job>& jobs);      // Credits.cpp
void addModsMenuJobs(std::vector<Job>& jobs);     // ModsMenu.cpp
void addGameOverJobs(std::vector<Job>& jobs);     // GameOver.cpp
void addPopupJobs(std::vector<Job>& jobs);        // Popups.cpp
void addFreeplayArtJobs(std::vector<Job>& jobs);  // FreeplayArt.cpp
void addNoteColorArtJobs(std::vector<Job>& jobs); // NoteColorArt.cpp
void addOptionsArtJobs(std::vector<Job>& jobs);   // OptionsArt.cpp
void addChartEditorJobs(std::vector<Job>& jobs);  // ChartEditorContent.cpp

bool composeSongCharts(const std::filesystem::path& sourceRoot, std::string* error); // Songs.cpp

// Folders inside the tree.
inline const std::string kShared = "assets/shared";
inline const std::string kImages = "assets/shared/images";
inline const std::string kSounds = "assets/shared/sounds";
inline const std::string kMusic = "assets/shared/music";

// The game stands every sprite-font frame's bottom edge on its row's line (110 px below a plain
// text's y, 70 below a bold one's). The letters' own baseline is drawn this far above that edge,
// where they meet what the menus put beside a row at the menus' own places (key-name bars, check
// boxes, icons); descenders hang below the frame.
constexpr int kPlainLetterRise = 2;
constexpr int kBoldLetterRise = 14;

} // namespace contentgen::content
