#pragma once

// A content tree with small note, receptor and splash skins, for the playfield object tests.

#include "backend/ChartTestSupport.hpp"

#include "core/Value.hpp"
#include "flixel/math/FlxRandom.hpp"

#include <string>
#include <vector>

namespace playfieldtest {

struct AtlasFrame {
    std::string name;
    int width = 0, height = 0;
};

class PlayfieldTest : public charttest::ChartTest {
  protected:
    // FlxG.random draws from a generator of the test's own (splashes pick variants and rates).
    void SetUp() override;
    void TearDown() override;

    // images/<key>.png and .xml: the frames side by side on one sheet.
    void writeAtlas(const std::string& key, const std::vector<AtlasFrame>& frames);
    // Every note and receptor prefix: heads 160x160, hold pieces and ends 50x44, receptors
    // 150 (static), 140 (pressed) and 200 (confirm) square with two frames each.
    void writeNoteSkin(const std::string& key = "noteSkins/VELM_note");
    // `variants` complete variants, plus `partialLanes` lanes of one more; 100x100 frames, two each.
    void writeSplashSkin(const std::string& key, int variants, int partialLanes = 0,
                         const std::string& anim = "note splash");
    // images/<key>.png of this size, a grid sheet or a plain picture.
    void writeImage(const std::string& key, int width, int height, unsigned argb = 0xFFFF0000u);
    // A text asset under assets/shared/ (a splash configuration).
    void writeText(const std::string& relative, const std::string& text);
    // Deletes a content file and drops it from the library.
    void removeAsset(const std::string& relative);
    // A loaded chart with these song fields.
    void setChart(const core::Value& fields = core::Value::object());

  private:
    // Every content file written so far, listed in the default library.
    void addAsset(const std::string& relative);
    std::vector<std::string> assets_;
    flixel::math::FlxRandom random_;
    flixel::math::FlxRandom* previousRandom_ = nullptr;
};

} // namespace playfieldtest
