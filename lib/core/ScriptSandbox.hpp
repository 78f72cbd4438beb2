#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace core {

// What scripts may do with the files of the machine: one rule for every road a script has to a
// file, whether its language's own file functions, a host function or a reflected class member.
// A script reads only below the content root and writes, creates, renames or deletes only below
// its "mods/" folder. The rule looks at the real path: "." and ".." resolved and symbolic links
// followed (for a file not there yet, its nearest existing folder), so neither a climb nor a link
// inside mods/ leads out. The content folders themselves (assets/, mods/, manifest/) may be links,
// as a test tree or an install that shares the bundled assets has them.
//
// The game's own code reads what it needs (saves, fonts, the editors' file dialogs). Scripts are
// told apart by who is running: the Lua dispatcher and the HScript interpreter hold a ScriptCall
// while a script runs or calls into the game, and the disk layer (FileSystem, image, sound and font
// loading) then applies the rule to every path it is given. A refused access acts as a missing file
// does and is remembered in the innermost ScriptCall, whose host reports it in its own words.
//
// Two parts of the rule hold outside script calls too. Content below mods/ never leads outside the
// content root, for the game's own loads as for scripts: a mod's link that points out reads as a
// missing file (traced once), so nothing outside reaches a sprite or a cache. And work a script
// asked for that the game does later (a read at the next frame start) carries a Behalf, whose Scope
// applies the rule again while the work runs.
class ScriptSandbox {
  public:
    using FilePolicy = std::function<bool(std::string_view path, bool write)>;
    using PathResolver = std::function<std::string(std::string_view path)>;

    // Scripts grow an array by index up to this many elements, and make pictures up to this many
    // pixels a side (the size pictures read from files are held to).
    static constexpr std::size_t maxArrayLength = 65536;
    static constexpr int maxBitmapSide = 16384;
    // The pixels of every live picture made inside script calls, together: one picture of the
    // largest side still fits, and a heavy mod's screen-sized overlays (1280 x 720, 3.5 MiB) some
    // 290 at once.
    static constexpr std::size_t pictureBudget = std::size_t(1) << 30;

    // A path as a script wrote it (relative to the content root).
    static bool allowFileAccess(std::string_view path, bool write);
    // A disk path (as FileSystem takes it).
    static bool allowDisk(const std::string& disk, bool write);
    // Replaces the rule for script paths; an empty policy restores the default.
    static void setFilePolicy(FilePolicy policy);
    // How a script path becomes a disk path; empty: as written (the working folder). Gives the
    // resolver it replaces.
    static PathResolver setPathResolver(PathResolver resolver);
    static std::string diskPath(std::string_view path);
    // The text of a refused access: "<path>: Permission denied".
    static std::string deniedMessage(std::string_view path);
    // Whether a script may write element `index` of an array of `size` elements.
    static bool allowArrayIndex(std::size_t size, long long index) {
        return index >= 0 &&
               (static_cast<std::size_t>(index) < size || static_cast<std::size_t>(index) < maxArrayLength);
    }

    // While one lives, the disk layer holds every path to the rule. Nested calls each keep their
    // own refusal; the outer one's comes back when the inner one ends.
    class ScriptCall {
      public:
        ScriptCall();
        ~ScriptCall();
        ScriptCall(const ScriptCall&) = delete;
        ScriptCall& operator=(const ScriptCall&) = delete;

      private:
        std::optional<std::string> outerRefused_;
        int outerGameDepth_;
    };
    // The game's own file work inside a script call (its saves, its fallback font): not confined.
    class GameAccess {
      public:
        GameAccess();
        ~GameAccess();
        GameAccess(const GameAccess&) = delete;
        GameAccess& operator=(const GameAccess&) = delete;
    };

    // Made while a request is handled, it remembers whether a script asked; the work done for the
    // request later holds a Scope of it, under which the rule applies as in the script's own call.
    class Behalf {
      public:
        Behalf() : byScript_(inScriptCall()) {}
        bool byScript() const { return byScript_; }
        class Scope {
          public:
            explicit Scope(const Behalf& asked) {
                if (asked.byScript()) call_.emplace();
            }

          private:
            std::optional<ScriptCall> call_;
        };

      private:
        bool byScript_;
    };

    static bool inScriptCall();
    // The disk layer's check: true outside script calls and for allowed paths; a refused path is
    // remembered for the running call.
    static bool mayTouch(const std::string& disk, bool write);
    // The first path refused during the running call, cleared; shown relative to the content root
    // when it lies there.
    static std::optional<std::string> takeRefusal();

    // Counts `bytes` of a picture being made against the budget when it is made inside a script
    // call, setting `charged` to what was counted (0 outside script calls); false, nothing counted,
    // past the budget. The picture gives `charged` back with releasePicture when it is freed.
    static bool chargePicture(std::size_t bytes, std::size_t& charged);
    static void releasePicture(std::size_t bytes);
    static std::size_t pictureBytes();

    // Test hooks: the first sees every disk path asked for inside a script call and whether it was
    // allowed; the second every path the disk layer is asked for, in script calls or not.
    using Watcher = std::function<void(const std::string& disk, bool allowed)>;
    static void setWatcher(Watcher watcher);
    static void setOpenWatcher(Watcher watcher);
};

} // namespace core
