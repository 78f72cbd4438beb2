/*
 * Builds and tears down the sandbox in which the backend tests run. SetUp makes a fresh temporary
 * folder with a content tree and a save folder, resets the static state, and then points the
 * content root, the save root and FlxG::save at the new places. The write helpers put files below
 * that content root, and registerAssets lists such paths in an asset library. TearDown resets the
 * statics again and deletes the folder.
 */
#include "BackendTestSupport.hpp"

#include "backend/Achievements.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/Controls.hpp"
#include "backend/Difficulty.hpp"
#include "backend/DiscordClient.hpp"
#include "backend/FrameworkAccess.hpp"
#include "backend/Highscore.hpp"
#include "backend/Mods.hpp"
#include "backend/Paths.hpp"
#include "backend/WeekData.hpp"
#include "core/FileSystem.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/openfl/utils/Assets.hpp"
#include "flixel/system/ContentRoot.hpp"
#include "flixel/system/frontEnds/BitmapFrontEnd.hpp"
#include "flixel/util/FlxSave.hpp"
#include "platform/audio/SoundBuffer.hpp"
#include "platform/graphics/Image.hpp"
#include "options/OptionsState.hpp"
#include "states/CreditsState.hpp"
#include "states/MainMenuState.hpp"
#include "states/StoryMenuState.hpp"
#include "states/PlayState.hpp"
#include "states/FlashingState.hpp"
#include "states/FreeplayState.hpp"
#include "states/OutdatedState.hpp"
#include "states/TitleState.hpp"
#include "support/Reset.hpp"
#include "quarvlua/CustomSubstate.hpp"
#include "quarvlua/ReflectionFunctions.hpp"

#include <atomic>
#include <filesystem>
#include <unistd.h>

namespace backendtest {

namespace fs = std::filesystem;

// Every static of the settings, path, mod, week and score code, as a fresh process has it.
void resetBackendStatics() {
    openfl::utils::Assets::resetForTests();
    backend::Paths::resetForTests();
    backend::Mods::resetForTests();
    backend::ClientPrefs::resetForTests();
    backend::FrameworkAccess::resetForTests();
    backend::Controls::instance = nullptr;
    backend::WeekData::resetForTests();
    backend::Difficulty::resetForTests();
    backend::Highscore::resetForTests();
    states::PlayState::resetForTests();
    states::TitleState::resetForTests();
    states::FlashingState::resetForTests();
    states::OutdatedState::resetForTests();
    states::MainMenuState::resetForTests();
    states::CreditsState::resetForTests();
    states::FreeplayState::resetForTests();
    states::StoryMenuState::resetForTests();
    options::OptionsState::resetForTests();
    quarvlua::CustomSubstate::resetForTests();
    quarvlua::ReflectionFunctions::instanceStr = "##QUARVLUA_STRINGTOOBJ";
}

namespace {
// Every harness reset (test::Game, test::resetAll) puts these back too.
const bool hooked = (test::onReset(resetBackendStatics), true);
} // namespace

void resetBackendState() {
    // This call also runs resetBackendStatics through the hook, so it is not called here by name.
    test::resetAll();
    backend::Achievements::resetForTests();
    backend::DiscordClient::resetForTests();
    // Clears the save root, so a caller that wants to save must set the root after this function
    // and not before.
    flixel::util::FlxSave::setRoot({});
}

void BackendTest::SetUp() {
    static std::atomic<int> counter{0};
    // The process id separates test programs running at the same time, and the counter separates
    // tests within one. With process id 4321 the third test gets "zelq-backend-4321-2".
    fs::path base = fs::temp_directory_path() /
                    ("zelq-backend-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // Process ids are reused, so a folder left by an earlier run could have the same name and
    // bring old files into the test.
    fs::remove_all(base);
    fs::create_directories(base / "content");
    fs::create_directories(base / "saves");
    root = (base / "content").string();
    saveRoot = (base / "saves").string();
    resetBackendState();
    flixel::system::ContentRoot::set(root);
    flixel::util::FlxSave::setRoot(saveRoot);
    mainSave_ = core::make<flixel::util::FlxSave>();
    // FlxG::save receives the bare pointer, and mainSave_ is what keeps the object alive for the
    // length of the test.
    flixel::FlxG::save = mainSave_.get();
}

void BackendTest::TearDown() {
    resetBackendState();
    if (mainSave_) mainSave_->destroy();
    mainSave_ = nullptr;
    std::error_code ec;
    // The parent of root is the base folder, so this removes content and saves together. The
    // error_code overload keeps a failed delete from throwing out of the teardown.
    fs::remove_all(fs::path(root).parent_path(), ec);
}

void BackendTest::write(const std::string& relative, const std::string& text) {
    fs::path p = fs::path(root) / relative;
    fs::create_directories(p.parent_path());
    // A failed ASSERT ends this helper and marks the test as failed, but the calling test carries
    // on with its next statement.
    ASSERT_TRUE(core::FileSystem::saveContent(p.string(), text)) << relative;
}

void BackendTest::makeDir(const std::string& relative) {
    fs::create_directories(fs::path(root) / relative);
}

std::optional<std::string> BackendTest::read(const std::string& relative) const {
    return core::FileSystem::getContent((fs::path(root) / relative).string());
}

void BackendTest::copyFrom(const std::string& source, const std::string& relative) {
    fs::path p = fs::path(root) / relative;
    fs::create_directories(p.parent_path());
    // An existing target is replaced, while a missing source makes copy_file throw.
    fs::copy_file(source, p, fs::copy_options::overwrite_existing);
}

void BackendTest::writePng(const std::string& relative, int width, int height, unsigned argb) {
    fs::path p = fs::path(root) / relative;
    fs::create_directories(p.parent_path());
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < width * height; ++i) {
        // Reorders each pixel from packed ARGB to the bytes R, G, B, A: the default 0xFFFF0000
        // becomes FF 00 00 FF, an opaque red.
        rgba.push_back((argb >> 16) & 0xFF);
        rgba.push_back((argb >> 8) & 0xFF);
        rgba.push_back(argb & 0xFF);
        rgba.push_back((argb >> 24) & 0xFF);
    }
    ASSERT_TRUE(platform::Image::savePng(p.string(), width, height, rgba.data())) << relative;
}

void BackendTest::writeOgg(const std::string& relative) {
    fs::path p = fs::path(root) / relative;
    fs::create_directories(p.parent_path());
    // 441 zero samples at 44100 per second in one channel make 10 ms of silence.
    auto buffer = platform::SoundBuffer::fromPcm(44100, 1, std::vector<std::int16_t>(441, 0));
    ASSERT_TRUE(platform::writeOgg(p.string(), *buffer)) << relative;
}

void BackendTest::registerAssets(const std::string& library, const std::vector<std::string>& paths) {
    using lime::utils::AssetType;
    auto lib = core::make<lime::utils::AssetLibrary>(library);
    for (const std::string& path : paths) {
        // Without a dot rfind gives npos, and adding 1 wraps to 0, so the whole path is taken as
        // the extension and the asset ends up as TEXT.
        std::string ext = path.substr(path.rfind('.') + 1);
        AssetType type = ext == "png"   ? AssetType::IMAGE
                         : ext == "ogg" ? (path.find("music/") != std::string::npos ||
                                                   path.find("songs/") != std::string::npos
                                               ? AssetType::MUSIC
                                               : AssetType::SOUND)
                                        : AssetType::TEXT;
        // For a library "shared" the path "images/a.png" gets the id "shared:images/a.png", while
        // "default" uses the path itself as the id.
        lib->addAsset(library == "default" ? path : library + ":" + path, path, type);
    }
    openfl::utils::Assets::registerLibrary(library, lib);
}

} // namespace backendtest
