#pragma once

#include "core/Object.hpp"

#include <optional>
#include <string>
#include <vector>

namespace backend {

// One judgement a hit can earn. The window comes from the preferences when the judgement is
// made, so a changed preference applies to lists built afterwards.
class Rating : public core::Object {
  public:
    // Reads the window from the preference "<name>Window"; unset when there is no such field.
    explicit Rating(const std::string& name);

    std::string name;
    std::string image;
    std::optional<double> hitWindow; // ms
    double ratingMod = 1;
    int score = 350;
    bool noteSplash = true;
    int hits = 0;

    // "sick", "good", "bad", "shit", new records on every call; the last is the fallback.
    static std::vector<core::Ref<Rating>> loadDefault();
};

} // namespace backend
