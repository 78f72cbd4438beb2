#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace core {

// What scripts and content may do with the files of the machine: one rule for every road to a
// file, whether a script's own file functions, a host function, a reflected class member, or the
// game's own loading of what content names. The rule looks at the real path: "." and ".." resolved
// and symbolic links followed, so neither a climb, a spelling such as /proc/self/cwd/..., nor a link
// inside the content leads out.
//
// The content folders are the content root and its assets/, mods/ and manifest/ (which may be links
// themselves, as a test tree or an install that shares the bundled assets has them), resolved once
// per root. Content is read only from inside them. A script (inside a ScriptCall) reads only there
// too and writes, creates, renames or deletes only below mods/.
//
// Who judges: the disk layer (core::FileSystem, which the image, sound and font loaders open
// through). It opens a path without reading it, reads back what the open handle really is, judges
// that, and only then reads: a rename or a link swapped in between a check and the open cannot get
// out. The rule holds inside script calls, and for everything the game opens while it holds its
// content (the running game holds a ContentHold); the game's own saves (GameAccess) and the files
// the player picked in a dialog are the only other opens. Without a hold, outside script calls, only
// paths below mods/ are judged (the disk layer used on its own, as tools and tests do).
//
// A refused path acts as a missing file does: inside a script call it is remembered in the innermost
// ScriptCall, whose host reports it in its own words; outside, it is traced once (the record of what
// was traced is bounded). A path that is not there is only missing, never a refusal, unless a script
// spelt it outside the content folders. Work a script asked for that the game does later (a read at
// the next frame start) carries a Behalf, whose Scope applies the script's rule again while it runs.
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
    // A disk path (as FileSystem takes it), by the script rule, as the disk is now.
    static bool allowDisk(const std::string& disk, bool write);
    // Whether a real path (links followed) lies in the content folders: for reading anywhere in
    // them, for writing below mods/ when `scriptRule`, else anywhere in them.
    static bool insideContent(const std::string& real, bool write, bool scriptRule);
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
    // The game's own file work that is not content (its saves, its fallback font, a file the player
    // chose), in a script call or not, and a test's own look at the disk: not judged.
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

    // While one lives, the game's own content opens are judged too, not only a script's. The
    // running game holds one; nested holds count.
    class ContentHold {
      public:
        ContentHold();
        ~ContentHold();
        ContentHold(const ContentHold&) = delete;
        ContentHold& operator=(const ContentHold&) = delete;
    };
    // The player picked this file in a dialog: the game (not a script) may open it where it lies.
    // The last few picks are remembered.
    static void pickedByPlayer(const std::string& disk);

    static bool inScriptCall();
    // Whether the disk layer judges a path now: in a script call, or while the game holds its
    // content (neither inside GameAccess); a path below mods/ always.
    static bool judging(const std::string& disk);
    // Judges a path as it lies now (the nearest existing folder's real path and the names below it,
    // for a path that is not there): what may be named for later (a font, a root, a family). True
    // when not judging; a refusal is remembered for the running call or traced.
    static bool mayTouch(const std::string& disk, bool write);
    // The disk layer's judgements around an open. `real` is what the open handle really is; a
    // refusal is remembered for the running call or traced. A path that is not there is refused
    // only when a script spelt it outside the content folders (so a script cannot tell what lies
    // outside by what is missing).
    static bool judgeOpened(const std::string& disk, const std::string& real, bool write);
    static bool judgeMissing(const std::string& disk, bool write);
    // Tells the open watcher what the disk layer opened (`real`, or the path asked for when nothing
    // was there) and whether it was let through to the disk.
    static void reportOpen(const std::string& what, bool opened);
    // How many refusals outside script calls were traced, and how many paths the record of them
    // holds (at most `tracedRecordSize`, whatever scripts ask).
    static constexpr std::size_t tracedRecordSize = 256;
    static std::size_t tracedRecordCount();
    // The first path refused during the running call, cleared; shown relative to the content root
    // when it lies there.
    static std::optional<std::string> takeRefusal();

    // Counts `bytes` of a picture being made against the budget when it is made inside a script
    // call, setting `charged` to what was counted (0 outside script calls); false, nothing counted,
    // past the budget. The picture gives `charged` back with releasePicture when it is freed.
    static bool chargePicture(std::size_t bytes, std::size_t& charged);
    static void releasePicture(std::size_t bytes);
    static std::size_t pictureBytes();

    // Test hooks: the first sees every disk path judged inside a script call and whether it was
    // allowed; the second every open of the disk layer, in script calls or not, judged or not: the
    // real path of what was opened (or the path asked for, when nothing was there) and whether the
    // open was let through to the disk.
    using Watcher = std::function<void(const std::string& disk, bool allowed)>;
    static void setWatcher(Watcher watcher);
    static void setOpenWatcher(Watcher watcher);
};

} // namespace core
