#pragma once

// Small helpers the host-function files share: reading the arguments a script passed (a left-out
// argument arrives as null) and reaching the running play state.

#include "states/PlayState.hpp"

#include "core/Error.hpp"
#include "core/Value.hpp"
#include "quarvlua/MarvikLua.hpp"

#include <string>

namespace quarvlua::hostargs {

// The running play state; without one, the null-object error the script then sees.
inline states::PlayState& game() {
    if (!states::PlayState::instance) throw core::Error(core::Error::NullObjectReference);
    return *states::PlayState::instance;
}

inline std::string text(const core::Value& v) {
    return v.isNull() ? std::string() : v.toString();
}

inline bool flag(const core::Value& v, bool fallback = false) {
    return v.isNull() ? fallback : v.truthy();
}

inline double number(const core::Value& v, double fallback) {
    return v.isNull() ? fallback : v.toFloat(fallback);
}

// A failure line in red, shown while the calling script has its debug mode on.
inline void reportRed(const std::string& message) {
    MarvikLua::luaTrace(message, false, false, static_cast<std::int32_t>(0xFFFF0000u));
}

} // namespace quarvlua::hostargs
