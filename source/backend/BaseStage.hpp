#pragma once

#include "flixel/FlxBasic.hpp"

#include <utility>

namespace backend {

// A stage object of a screen: it joins the current beat-driven screen's `stages` list and gets
// the screen's counters, then its hook, on every step, beat and section.
class BaseStage : public flixel::FlxBasic {
public:
    BaseStage();
    ~BaseStage() override;

    int curStep = 0;
    double curDecStep = 0;
    int curBeat = 0;
    double curDecBeat = 0;
    int curSection = 0;

    virtual void create() {}
    virtual void stepHit() {}
    virtual void beatHit() {}
    virtual void sectionHit() {}

    // Makes a stage object, registers it with the current screen and runs its create hook;
    // without a current screen it warns "Invalid state for the stage added!" and is destroyed.
    template <class T, class... A> static core::Ref<T> add(A&&... args) {
        core::Ref<T> stage = core::make<T>(std::forward<A>(args)...);
        if (stage->attach()) stage->create();
        return stage;
    }

    bool attached() const { return attached_; }

private:
    bool attach();
    bool attached_ = false;
};

} // namespace backend
