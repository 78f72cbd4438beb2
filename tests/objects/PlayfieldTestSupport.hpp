#pragma once

// A content tree with small note, receptor and splash skins, for the playfield object tests.

#include "backend/ChartTestSupport.hpp"

#include "core/Value.hpp"

#include <string>
#include <vector>

namespace playfieldtest {

struct AtlasFrame {
    std::string name;
    int width = 0, height = 0;
};

class PlayfieldTest : public charttest::ChartTest {
  protected:
    // images/<key>.png and .xml: the frames side by side on one sheet.
    void writeAtlas(const std::string& key, const std::vector<AtlasFrame>& frames);
    // Every note and receptor prefix: heads 160x160, hold pieces and ends 50x44, receptors
    // 150 (static), 140 (pressed) and 200 (confirm) square with two frames each.
    void writeNoteSkin(const std::string& key = "noteSkins/VELM_note");
    // `variants` complete variants, plus `partialLanes` lanes of one more; 100x100 frames, two each.
    void writeSplashSkin(const std::string& key, int variants, int partialLanes = 0,
                         const std::string& anim = "note splash");
    // A loaded chart with these song fields.
    void setChart(const core::Value& fields = core::Value::object());
};

} // namespace playfieldtest
