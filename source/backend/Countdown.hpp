#pragma once

namespace backend {

// The ticks of the count-in before a song, in order; stages and scripts get one per tick.
enum class Countdown { THREE, TWO, ONE, GO, START };

} // namespace backend
