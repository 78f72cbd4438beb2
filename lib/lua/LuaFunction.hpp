#pragma once

#include "core/Value.hpp"

#include <memory>

namespace llua {

class State;

// A Lua function handed to the host: kept in its state's registry and callable from C++ while
// that state is open. Calling it after the state closed raises an Error.
class LuaFunction final : public core::Callable {
public:
    LuaFunction(std::shared_ptr<State*> state, int ref);
    ~LuaFunction() override;
    core::Value call(core::Args args) override;
    std::string name() const override { return "lua function"; }

private:
    std::shared_ptr<State*> state_;
    int ref_;
};

} // namespace llua
