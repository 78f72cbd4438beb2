#pragma once

// STAND-IN for flixel::util::FlxSave until the framework's save lands: the same shape (bind,
// data, flush returning success), stored as JSON below storageRoot(). Swap for FlxSave then.

#include "core/Value.hpp"

#include <string>

namespace backend {

class StandInSave {
public:
    // Loads the earlier data of (path, name), or an empty record. An unreadable file is kept
    // aside as "<file>.bad" with a trace line and the save starts empty.
    bool bind(const std::string& name, const std::string& path = "");
    bool isBound() const { return !file_.empty(); }
    // Writes through a temporary file and a rename; false when nothing could be written.
    bool flush();
    void erase();

    core::Value data = core::Value::object();
    const std::string& name() const { return name_; }

    // $XDG_DATA_HOME, else ~/.local/share; tests point it at a temporary folder.
    static std::string storageRoot();
    static void setStorageRoot(std::string root);

private:
    std::string name_;
    std::string file_;
};

} // namespace backend
