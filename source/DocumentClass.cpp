/*
 * Puts a Main under a container chosen by the caller and registers a reflected constructor for it.
 */
#include "DocumentClass.hpp"

#include "flixel/openfl/display/DisplayObjectContainer.hpp"

#include "core/Reflect.hpp"

DocumentClass::DocumentClass(openfl::display::DisplayObjectContainer* current) {
    if (current) current->addChild(core::Ref<openfl::display::DisplayObject>(this));
    // Leads to init even without a container; if addChild already did, setUp_ stops a second run.
    openfl::events::Event added(openfl::events::Event::ADDED_TO_STAGE);
    dispatchEvent(added);
}

REFLECT(DocumentClass, "DocumentClass", Main)
    .ctorFn([](core::Args args) -> core::Value {
        // Stays null when the argument is missing or does not fit.
        core::Ref<openfl::display::DisplayObjectContainer> container;
        if (!args.empty() && core::Convert<core::Ref<openfl::display::DisplayObjectContainer>>::fits(args[0]))
            container = core::Convert<core::Ref<openfl::display::DisplayObjectContainer>>::from(args[0]);
        return core::Value(core::make<DocumentClass>(container.get()));
    });
