#pragma once

#include "Main.hpp"

namespace openfl::display {
class DisplayObjectContainer;
}

// A Main that can be made by name: it adds itself to a container, then sends itself
// "addedToStage". Start-up does not use it.
class DocumentClass : public Main {
public:
    explicit DocumentClass(openfl::display::DisplayObjectContainer* current);
};
