#pragma once

#include "core/Error.hpp"

#include <string>

namespace llua {

// Thrown by host code that wants the calling script to see a Lua error with exactly this text
// (no prefix added). The binding turns it into a Lua error at the C boundary.
class ScriptError : public core::Error {
public:
    explicit ScriptError(std::string message) : core::Error(std::move(message)) {}
};

} // namespace llua
