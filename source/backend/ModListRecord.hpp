#pragma once

#include <string>
#include <vector>

namespace backend {

// The mod list as Mods.parseList reads it: folders in file order.
struct ModListRecord {
    std::vector<std::string> enabled;
    std::vector<std::string> disabled;
    std::vector<std::string> all;
};

} // namespace backend
