#include "ContentTestSupport.hpp"

#include "Chart.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace contenttest;
using nlohmann::json;

namespace {
// The songs whose audio the generator renders from their charts.
const char* const kRendered[] = {"tindlewop", "glissom", "vorn-hal"};
const char* const kSuffixes[] = {"-easy", "", "-hard"};

std::string chartFile(const std::string& song, const char* suffix) {
    return "assets/shared/data/" + song + "/" + song + suffix + ".json";
}
std::string audioFile(const std::string& song, const char* file) {
    return "assets/songs/" + song + "/" + file;
}
std::optional<contentgen::Chart> loadChart(const std::string& song, const char* suffix) {
    return contentgen::Chart::fromJson(readText(repo() / chartFile(song, suffix)));
}

json strictJson(const std::string& rel) {
    // nlohmann rejects comments, trailing commas and stray text: the strict reader's rules.
    return json::parse(readText(repo() / rel));
}
} // namespace

TEST(DemoSong, ChartsAreStrictJsonWithEveryField) {
    for (const char* song : kRendered)
        for (const char* suffix : kSuffixes) {
            SCOPED_TRACE(chartFile(song, suffix));
            json root;
            ASSERT_NO_THROW(root = strictJson(chartFile(song, suffix)));
            ASSERT_TRUE(root.contains("song") && root["song"].is_object());
            const json& s = root["song"];
            EXPECT_TRUE(s.at("song").is_string());
            for (const char* key : {"player1", "player2", "gfVersion", "stage"})
                EXPECT_TRUE(s.at(key).is_string()) << key;
            EXPECT_TRUE(s.at("bpm").is_number());
            EXPECT_TRUE(s.at("speed").is_number());
            EXPECT_EQ(s.at("needsVoices"), true);
            EXPECT_TRUE(s.at("events").is_array());
            ASSERT_TRUE(s.at("notes").is_array());
            double lastTime = -1;
            int notes = 0, changes = 0;
            for (const json& sec : s["notes"]) {
                EXPECT_TRUE(sec.at("sectionBeats").is_number());
                EXPECT_TRUE(sec.at("mustHitSection").is_boolean());
                EXPECT_TRUE(sec.at("gfSection").is_boolean());
                EXPECT_TRUE(sec.at("changeBPM").is_boolean());
                EXPECT_TRUE(sec.at("bpm").is_number());
                if (sec["changeBPM"] == true) ++changes;
                for (const json& n : sec.at("sectionNotes")) {
                    ASSERT_TRUE(n.is_array());
                    ASSERT_EQ(n.size(), 4u);
                    EXPECT_TRUE(n[0].is_number());
                    EXPECT_GE(n[1].get<double>(), 0);
                    EXPECT_LE(n[1].get<double>(), 7);
                    EXPECT_GE(n[2].get<double>(), 0);
                    EXPECT_TRUE(n[3].is_string());
                    EXPECT_GT(n[0].get<double>(), lastTime) << "notes are in time order";
                    lastTime = n[0].get<double>();
                    ++notes;
                }
            }
            EXPECT_GT(notes, 40);
            if (std::string(song) == "tindlewop") {
                EXPECT_EQ(changes, 1) << "the demo exercises one tempo change";
            }
        }
}

TEST(DemoSong, EventFileHoldsOnlyEventsInTimeOrder) {
    json root = strictJson("assets/shared/data/tindlewop/events.json");
    const json& s = root.at("song");
    EXPECT_EQ(s.size(), 1u);
    double last = -1;
    for (const json& e : s.at("events")) {
        ASSERT_EQ(e.size(), 2u);
        EXPECT_GT(e[0].get<double>(), last);
        last = e[0].get<double>();
        for (const json& item : e[1]) {
            ASSERT_EQ(item.size(), 3u);
            for (const json& v : item)
                EXPECT_TRUE(v.is_string());
        }
    }
}

TEST(DemoSong, EasierChartsAreSubsetsOfHarderOnes) {
    for (const char* song : kRendered) {
        SCOPED_TRACE(song);
        auto easy = loadChart(song, "-easy"), normal = loadChart(song, ""), hard = loadChart(song, "-hard");
        ASSERT_TRUE(easy && normal && hard);
        auto contains = [](const contentgen::Chart& big, const contentgen::ChartNote& n) {
            for (const auto& m : big.allNotes())
                if (std::abs(m.time - n.time) < 0.01 && m.lane == n.lane && m.player == n.player) return true;
            return false;
        };
        for (const auto& n : easy->allNotes())
            EXPECT_TRUE(contains(*normal, n)) << n.time;
        for (const auto& n : normal->allNotes())
            EXPECT_TRUE(contains(*hard, n)) << n.time;
        EXPECT_LT(easy->allNotes().size(), normal->allNotes().size());
        EXPECT_LT(normal->allNotes().size(), hard->allNotes().size());
    }
}

TEST(DemoSong, EveryNoteLandsOnAnAudibleOnsetAndTheVoicesHoldNothingElse) {
    for (const char* song : kRendered) {
        SCOPED_TRACE(song);
        auto inst = decodeOgg(repo() / audioFile(song, "Inst.ogg"));
        auto voices = decodeOgg(repo() / audioFile(song, "Voices.ogg"));
        ASSERT_TRUE(inst && voices);
        auto instOnsets = onsetsMs(*inst), voiceOnsets = onsetsMs(*voices);
        std::vector<double> noteTimes;
        for (const char* suffix : kSuffixes) {
            auto chart = loadChart(song, suffix);
            ASSERT_TRUE(chart);
            for (const auto& n : chart->allNotes()) {
                double d = std::min(nearestOnset(voiceOnsets, n.time), nearestOnset(instOnsets, n.time));
                EXPECT_LE(d, 5.0) << suffix << " note at " << n.time << " ms";
                noteTimes.push_back(n.time);
            }
        }
        // The other way round: every attack in the vocal track belongs to a note, so the
        // detector is not simply finding onsets everywhere.
        std::sort(noteTimes.begin(), noteTimes.end());
        for (double onset : voiceOnsets)
            EXPECT_LE(nearestOnset(noteTimes, onset), 5.0) << "stray onset at " << onset;
    }
}

TEST(DemoSong, InstrumentalPlaysEveryBeatOfTheTempoMap) {
    for (const char* song : kRendered) {
        SCOPED_TRACE(song);
        auto inst = decodeOgg(repo() / audioFile(song, "Inst.ogg"));
        ASSERT_TRUE(inst);
        auto onsets = onsetsMs(*inst);
        auto chart = loadChart(song, "");
        ASSERT_TRUE(chart);
        auto tempo = chart->tempo();
        double beats = chart->sectionStartBeat(chart->sections.size());
        if (std::string(song) == "tindlewop") {
            EXPECT_NEAR(tempo.beatToMs(beats), 64000, 1e-6) << "16 sections at 120 bpm, then 20 at 150";
        }
        for (int b = 0; b < static_cast<int>(beats); ++b)
            EXPECT_LE(nearestOnset(onsets, tempo.beatToMs(b)), 5.0) << "beat " << b;
    }
}

TEST(DemoSong, AudioLastsPastTheLastNote) {
    for (const char* song : kRendered) {
        auto chart = loadChart(song, "-hard");
        ASSERT_TRUE(chart) << song;
        for (const char* file : {"Inst.ogg", "Voices.ogg"}) {
            SCOPED_TRACE(audioFile(song, file));
            auto audio = decodeOgg(repo() / audioFile(song, file));
            ASSERT_TRUE(audio);
            EXPECT_EQ(audio->rate, 44100);
            EXPECT_GE(audio->seconds() * 1000.0, chart->endMs() + 500);
            EXPECT_GE(audio->seconds(), 30.0);
            EXPECT_LE(audio->seconds(), 90.0);
        }
    }
    auto demo = decodeOgg(repo() / audioFile("tindlewop", "Inst.ogg"));
    ASSERT_TRUE(demo);
    EXPECT_GE(demo->seconds(), 60.0);
}
