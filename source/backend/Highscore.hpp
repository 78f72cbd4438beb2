#pragma once

#include "core/Value.hpp"

#include <string>

namespace backend {

// Best scores per song and week at each difficulty, and the rating saved with each best song
// score, kept in the main save ("songScores", "weekScores", "songRating"). Every write flushes.
class Highscore {
  public:
    // Text-keyed maps: key -> number.
    static core::Value songScores;
    static core::Value weekScores;
    static core::Value songRating;

    // Song-path form of the name + the difficulty's file suffix.
    static std::string formatSong(const std::string& song, int diff);
    static void saveScore(const std::string& song, int score = 0, int diff = 0, double rating = -1);
    static void saveWeekScore(const std::string& week, int score = 0, int diff = 0);
    static void resetSong(const std::string& song, int diff = 0);
    static void resetWeek(const std::string& week, int diff = 0);
    // A missing entry is first stored as 0.
    static int getScore(const std::string& song, int diff);
    static double getRating(const std::string& song, int diff);
    static int getWeekScore(const std::string& week, int diff);
    // Takes the stored maps themselves; one that is not a map is ignored with a trace line.
    static void load();
    static void setScore(const std::string& key, int score);
    static void setWeekScore(const std::string& key, int score);
    static void setRating(const std::string& key, double rating);

    static void resetForTests();
};

} // namespace backend
