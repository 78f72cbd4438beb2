#include "options/ModSettingsSubState.hpp"

#include "backend/Controls.hpp"

#include "core/Reflect.hpp"

namespace options {

ModSettingsSubState::ModSettingsSubState(core::Value options, std::string folder, std::string name)
    : options(std::move(options)), folder(std::move(folder)), name(std::move(name)) {}

ModSettingsSubState::~ModSettingsSubState() = default;

void ModSettingsSubState::update(float elapsed) {
    MusicBeatSubstate::update(elapsed);
    if (backend::Controls* controls = get_controls(); controls && controls->BACK()) close();
}

} // namespace options

REFLECT(options::ModSettingsSubState, "options.ModSettingsSubState", backend::MusicBeatSubstate)
    .ctor<core::Value, std::string, std::string>()
    .field("options", &options::ModSettingsSubState::options)
    .field("folder", &options::ModSettingsSubState::folder)
    .field("name", &options::ModSettingsSubState::name);
