#pragma once

#include "core/Object.hpp"
#include "core/Value.hpp"

#include <string>

namespace states {

// One queued chart event of a song.
struct ChartEventRecord : core::Object {
    ChartEventRecord() = default;
    ChartEventRecord(double strumTime, std::string event, core::Value value1 = {}, core::Value value2 = {})
        : strumTime(strumTime), event(std::move(event)), value1(std::move(value1)),
          value2(std::move(value2)) {}

    // Milliseconds: the chart time plus the note offset, minus how early the event fires.
    double strumTime = 0;
    // The event's name, compared case-sensitively.
    std::string event;
    // The values as written in the chart: texts, or null when the chart has none.
    core::Value value1;
    core::Value value2;
};

} // namespace states
