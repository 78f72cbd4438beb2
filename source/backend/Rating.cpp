/*
 * Builds the judgements a hit can earn, each looking up its hit window by name in the loaded
 * preferences. A failed lookup is logged and not passed on, so loadDefault() still returns a full
 * list. The preferences have to be loaded before the list is built for the windows to hold their
 * values.
 */
#include "backend/Rating.hpp"

#include "backend/ClientPrefs.hpp"
#include "core/Reflect.hpp"
#include "core/Trace.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/system/frontEnds/LogFrontEnd.hpp"

namespace backend {

// The window ends as the preference's number, as unset, or as the initial 0 when reading it
// throws. "sick" reads sickWindow, which is 45 by default.
Rating::Rating(const std::string& ratingName) : name(ratingName), image(ratingName), hitWindow(0.0) {
    std::string field = ratingName + "Window";
    try {
        if (!SaveVariables::hasField(field)) {
            hitWindow.reset();
            return;
        }
        // Checked after the name, so a judgement without a window field can be made before the
        // preferences exist.
        if (!ClientPrefs::data) throw core::Error("the preferences are not loaded");
        core::Value window = ClientPrefs::data->getField(field);
        if (window.isNumber())
            hitWindow = window.asFloat();
        else if (window.isNull())
            hitWindow.reset();
        else
            throw core::Error("\"" + field + "\" is not a number");
    } catch (const std::exception& e) {
        std::string text = "Could not read the window of the judgement \"" + ratingName + "\": " + e.what();
        if (flixel::FlxG::log)
            flixel::FlxG::log->error(text);
        else
            core::logError(text);
    }
}

std::vector<core::Ref<Rating>> Rating::loadDefault() {
    std::vector<core::Ref<Rating>> list;
    // Keeps the class defaults: full ratingMod, 350 points and a splash.
    list.push_back(core::make<Rating>("sick"));

    auto good = core::make<Rating>("good");
    good->ratingMod = 0.67;
    good->score = 200;
    good->noteSplash = false;
    list.push_back(good);

    auto bad = core::make<Rating>("bad");
    bad->ratingMod = 0.34;
    bad->score = 100;
    bad->noteSplash = false;
    list.push_back(bad);

    // There is no "shitWindow" preference, so this window stays unset.
    auto shit = core::make<Rating>("shit");
    shit->ratingMod = 0;
    shit->score = 50;
    shit->noteSplash = false;
    list.push_back(shit);
    return list;
}

REFLECT(backend::Rating, "backend.Rating")
    .ctor<std::string>()
    .field("name", &backend::Rating::name)
    .field("image", &backend::Rating::image)
    .property(
        "hitWindow", [](Rating& r) { return r.hitWindow ? core::Value(*r.hitWindow) : core::Value(); },
        [](Rating& r, const core::Value& v) {
            // Null from a script unsets the window; converting it would lose the difference
            // between unset and 0.
            if (v.isNull())
                r.hitWindow.reset();
            else
                r.hitWindow = core::Convert<double>::from(v);
        })
    .field("ratingMod", &backend::Rating::ratingMod)
    .field("score", &backend::Rating::score)
    .field("noteSplash", &backend::Rating::noteSplash)
    .field("hits", &backend::Rating::hits)
    .staticMethod("loadDefault", []() { return Rating::loadDefault(); });

} // namespace backend
