#pragma once

#include "core/Error.hpp"

#include <string>

namespace backend {

// A content file that is not there: a kind of error of its own, so callers can tell it from a
// file that exists but cannot be read. `path` is the file below the content folder that was
// asked for (for a chart: "data/glissom/glissom-hard.json").
class MissingFileError : public core::Error {
  public:
    MissingFileError(std::string message, std::string path)
        : core::Error(std::move(message)), path(std::move(path)) {}

    std::string path;
};

} // namespace backend
