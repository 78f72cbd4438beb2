#pragma once

#include "core/Value.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace flixel::util {

// A named store of game data on disk. `data` is a record of any values
// (numbers, texts, lists, maps, nested records); `flush` writes it and a later
// `bind` of the same name and path reads it back with every value of the same
// kind (an Int stays an Int, 1.0 stays a Float, a map stays a map).
//
// Files live at <root>/<path>/<name>.json, root being $XDG_DATA_HOME or else
// ~/.local/share (tests point it elsewhere). Writes go through a temporary
// file and a rename, keeping the previous file as .bak; a file that cannot be
// read is moved aside as .corrupt-<n> and the save starts from the backup or
// empty.
//
// A save bound inside a script call lives in a folder below the game's own save folder
// (setScriptFolder): the script's path names a folder inside it, unless it already is one below
// it; a script that names no folder, or the game's folder itself, gets the scripts' default
// folder. So no script reaches the game's own files (the main save, the key bindings), which lie
// in the game's folder itself. A save the game bound is the player's: inside a script call it can
// be read, have its data's fields written and be flushed, but not be erased, rebound, closed,
// destroyed or given another data record (each refused with a trace line).
//
// No save is written larger than maxFlushBytes or nested deeper than core::Value::maxDepth (the
// depth its reader takes): such a flush is refused, traced, and the file on disk stays as it was.
class FlxSave : public core::Object {
  public:
    // Past what a game's progress and a mod's own data ever take, and far short of a save that
    // slows every start.
    static constexpr std::size_t maxFlushBytes = std::size_t(16) << 20;

    FlxSave() = default;
    ~FlxSave() override;

    // The stored values; null while not bound.
    core::Value data;
    // As bound, after the name rule (runs of blanks and ~%&\;:"',<>?# become "-").
    std::string name;
    std::string path;

    // Binds to a save, reading what was flushed there before (or starting
    // empty). Unflushed values of an earlier binding are dropped. Fails, with
    // a trace line, for names with ".." or a path separator, or paths that
    // climb out of the root.
    bool bind(std::string_view name, std::string_view path = {});
    bool isBound() const noexcept { return bound_; }
    // True when not bound or when the record has no entries.
    bool isEmpty() const;
    // Writes the data; false when not bound or the write failed.
    bool flush();
    // Clears the data and deletes the files; stays bound.
    bool erase();
    // Flushes and unbinds; returns the flush result.
    bool close();
    void destroy() override;
    // The file this save reads and writes ("" while not bound).
    std::string filePath() const;

    // The process-wide main save (FlxG.save); unbound until the game binds it.
    static FlxSave* mainSave();
    // Where saves are kept; empty resets to the user's data folder.
    static void setRoot(std::string root);
    static std::string root();
    // The folder below the root that saves bound inside script calls are kept below, and the
    // folder inside it that takes a script's save bound without one of its own; while no folder
    // is set (or it gives ""), scripts cannot bind saves.
    using FolderSource = std::string (*)();
    static void setScriptFolder(FolderSource folder, std::string defaultFolder = {});
    // Flushes every bound save (the game calls this on a normal exit).
    static bool flushAll();
    // The name rule, without the checks.
    static std::string validate(std::string_view text);

    // True, with a trace line, when a script is running and this save is one the game bound: the
    // script may not `what` it.
    bool refusedToScript(std::string_view what) const;

    // The file format: JSON with tags where plain JSON would lose a value's kind. Empty for data
    // nested deeper than core::Value::maxDepth, which the reader would refuse.
    static std::string serialize(const core::Value& data);
    // Null when the text is not a save.
    static std::optional<core::Value> deserialize(std::string_view text);

  private:
    void unbind();
    bool load();

    bool bound_ = false;
    bool byScript_ = false; // bound inside a script call
};

} // namespace flixel::util
