/*
 * Registers the host classes and enums under "hstest." names, which is how script tests find them.
 */
#include "Fixtures.hpp"

namespace hstest {

// Not in the header, because tests reach it only by its registered name, through
// resolveEnum("hstest.Shape").
enum class Shape { Circle, Square };

REFLECT(Counter, "hstest.Counter").ctor<int>(0).field("value", &Counter::value).method("add", &Counter::add);

REFLECT(Game, "hstest.Game")
    .field("health", &Game::health)
    .field("boyfriend", &Game::boyfriend)
    .field("gf", &Game::gf)
    .field("excluded", &Game::excluded)
    .method("playAnim", &Game::playAnim);

REFLECT_ENUM(Tick, "hstest.Countdown")
    .value("THREE", Tick::THREE)
    .value("TWO", Tick::TWO)
    .value("ONE", Tick::ONE)
    .value("GO", Tick::GO)
    .value("START", Tick::START);

REFLECT_ENUM(Shape, "hstest.Shape").constructor("Circle", 1).constructor("Square", 2);

} // namespace hstest
