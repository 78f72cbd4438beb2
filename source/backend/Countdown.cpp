/*
 * Registers the five count-in ticks for reflection, each under its own name as text.
 */
#include "backend/Countdown.hpp"

#include "core/Reflect.hpp"

using backend::Countdown;

REFLECT_ENUM(Countdown, "backend.Countdown")
    .value("THREE", Countdown::THREE)
    .value("TWO", Countdown::TWO)
    .value("ONE", Countdown::ONE)
    .value("GO", Countdown::GO)
    .value("START", Countdown::START);
