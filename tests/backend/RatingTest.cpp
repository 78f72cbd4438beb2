/*
 * Checks the records that judge a hit: their order, scores and timing windows. A Rating looks up
 * its window by name in ClientPrefs when it is built, and loadDefault builds a fresh list on each
 * call. A later preference change therefore reaches new lists but not old ones.
 */
#include "ChartTestSupport.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Rating.hpp"
#include "core/Reflect.hpp"

using backend::Rating;

namespace {
class RatingTest : public charttest::ChartTest {};
} // namespace

TEST_F(RatingTest, DefaultListReadsItsWindowsFromThePreferences) {
    auto list = Rating::loadDefault();
    // Stops the test here on a wrong size, because the loop below indexes four entries.
    ASSERT_EQ(list.size(), 4u);
    struct Row {
        const char* name;
        // The last row has no window at all, which is different from a window of 0.
        std::optional<double> window;
        double ratingMod;
        int score;
        bool splash;
    } rows[] = {{"sick", 45, 1, 350, true},
                {"good", 90, 0.67, 200, false},
                {"bad", 135, 0.34, 100, false},
                {"shit", std::nullopt, 0, 50, false}};
    for (std::size_t i = 0; i < 4; ++i) {
        const Rating& r = *list[i];
        EXPECT_EQ(r.name, rows[i].name);
        EXPECT_EQ(r.image, rows[i].name);
        EXPECT_EQ(r.hitWindow, rows[i].window) << r.name;
        EXPECT_DOUBLE_EQ(r.ratingMod, rows[i].ratingMod) << r.name;
        EXPECT_EQ(r.score, rows[i].score) << r.name;
        EXPECT_EQ(r.noteSplash, rows[i].splash) << r.name;
        EXPECT_EQ(r.hits, 0);
    }
}

TEST_F(RatingTest, ChangedWindowAppliesToListsBuiltAfterwards) {
    auto before = Rating::loadDefault();
    // Set between the two calls, so the first list keeps 90 and the second reads 70.
    backend::ClientPrefs::data->goodWindow = 70;
    auto after = Rating::loadDefault();
    EXPECT_EQ(after[1]->hitWindow, 70.0);
    EXPECT_EQ(before[1]->hitWindow, 90.0);

    // Each call makes its own records: hits counted in one list stay there.
    after[0]->hits += 3;
    EXPECT_EQ(before[0]->hits, 0);
    EXPECT_NE(before[0].get(), after[0].get());
}

TEST_F(RatingTest, NameWithoutAPreferenceHasNoWindow) {
    // The constructor's own defaults show here: score 350 and a splash, the same as the first
    // default rating.
    Rating r("marvelous");
    EXPECT_FALSE(r.hitWindow.has_value());
    EXPECT_EQ(r.image, "marvelous");
    EXPECT_EQ(r.score, 350);
    EXPECT_TRUE(r.noteSplash);

    // Scripts see an unset window as null.
    auto made = core::Type::createInstance(core::Type::resolveClass("backend.Rating"),
                                           std::vector<core::Value>{"marvelous"});
    EXPECT_TRUE(core::Reflect::getProperty(made, "hitWindow").isNull());
    EXPECT_EQ(core::Reflect::getProperty(made, "name").toString(), "marvelous");
}
