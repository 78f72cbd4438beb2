#pragma once

#include "core/Value.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace quarvlua {

// Reaching the running play state's objects by dotted name, as scripts and the "Set Property"
// event write them ("boyfriend.scale.x", "variables entry.0", "camGame.zoom").
class LuaUtils {
  public:
    // The object named by the first part (a `variables` entry of the play state, else one of its
    // members), followed through every further part but the last; so it is the object that holds
    // the last part. Null when something on the way is missing or there is no play state.
    static core::Value getPropertyLoop(const std::vector<std::string>& parts);
    // The member `name` of `instance`: a list index, a map key or an object field. Null when
    // missing. On the play state a `variables` entry of that name comes first.
    static core::Value getVarInArray(const core::Value& instance, std::string_view name);
    // Sets the member `name` of `instance` (a list index, a map key or an object field; on the play
    // state a `variables` entry that already has the name). Throws core::Error when there is
    // nothing to set it on or the member cannot take the value.
    static void setVarInArray(const core::Value& instance, std::string_view name, const core::Value& value);
};

} // namespace quarvlua
