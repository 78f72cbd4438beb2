/*
 * Turns browse and save requests into platform dialog requests, and their results back into
 * events. A request first records the current state, then hands the platform a callback that holds
 * a reference to this object. The callback fills in the name and path and ends in send(), which
 * clears the record and dispatches only if the asking state is still there. A request that cannot
 * start posts its failure to the main-thread queue.
 */
#include "flixel/openfl/net/FileReference.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxGame.hpp"
#include "flixel/FlxState.hpp"
#include "flixel/system/MainThreadQueue.hpp"

#include "platform/App.hpp"
#include "platform/system/FileDialogs.hpp"

#include "core/FileSystem.hpp"
#include "core/Reflect.hpp"
#include "core/ScriptSandbox.hpp"
#include "core/Trace.hpp"

namespace openfl::net {

namespace {

// Prefers the running game's app and falls back to the current platform app. Null when there is
// neither, which both requests treat as a refusal.
platform::FileDialogs* dialogs() {
    if (flixel::FlxG::game) return &flixel::FlxG::game->app().fileDialogs();
    if (platform::App* app = platform::App::current()) return &app->fileDialogs();
    return nullptr;
}

// "*.png;*.jpg" -> "png;jpg", as the platform's dialogs take them.
std::string extensionsOf(const std::string& patterns) {
    std::string out, part;
    // Cuts leading spaces, stars and dots, so "*.tar.gz" gives "tar.gz" and a bare "png" stays as
    // it is. A part with nothing else in it, such as "*.*" or the gap in "png;;jpg", adds nothing.
    auto flush = [&] {
        std::size_t start = part.find_first_not_of(" *.");
        if (start != std::string::npos) {
            if (!out.empty()) out += ';';
            out += part.substr(start);
        }
        part.clear();
    };
    for (char c : patterns) {
        if (c == ';' || c == ',')
            flush();
        else
            part += c;
    }
    // The last pattern has no separator after it to trigger this.
    flush();
    return out;
}

std::string fileNameOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The last part of a path a script suggests, with nothing that names a folder ("" for "." or "..").
std::string bareName(const std::string& suggested) {
    // Without a separator find_last_of() gives npos, and npos + 1 wraps to 0, so the whole string
    // is kept.
    std::string name = suggested.substr(suggested.find_last_of("/\\") + 1);
    if (name == "." || name == "..") name.clear();
    // The unsigned parameter matters: as a signed char, a UTF-8 byte above 0x7F would be negative
    // and be erased as a control character.
    std::erase_if(name, [](unsigned char c) { return c < 0x20 || c == 0x7F; });
    return name;
}

} // namespace

FileReference::FileReference() = default;
FileReference::~FileReference() = default;

void FileReference::send(std::initializer_list<const char*> types) {
    core::Object* state = requester_.get();
    // The weak reference is null both when no state was current at the request and when that state
    // has since been freed. This flag tells them apart: the first still gets its events.
    const bool asked = askedFromState_;
    // The record is cleared before the dispatch, so a listener may start a new request without
    // this call wiping it afterwards.
    requester_.reset();
    askedFromState_ = false;
    pending_ = false;
    // The screen that asked is gone: nobody is left to hear about it.
    if (asked && (!state || state->isDestroyed())) return;
    for (const char* type : types) {
        events::Event e(type);
        dispatchEvent(e);
    }
}

void FileReference::outcome(const char* type) {
    send({type});
}

void FileReference::remember() {
    requester_ = flixel::FlxG::state();
    askedFromState_ = flixel::FlxG::state() != nullptr;
    pending_ = true;
}

bool FileReference::browse(const std::vector<core::Ref<FileFilter>>& filters) {
    remember();
    platform::FileDialogRequest request;
    request.kind = platform::FileDialogRequest::Kind::Open;
    for (const auto& f : filters)
        if (f) request.filters.push_back({f->description, extensionsOf(f->extension)});
    core::Ref<FileReference> self(this);
    platform::FileDialogs* d = dialogs();
    // A missing dialog service ends the same way as a request the platform turns down.
    const bool started = d && d->request(request, [self](const platform::FileDialogResult& r) {
        using Outcome = platform::FileDialogResult::Outcome;
        if (r.outcome == Outcome::Selected) {
            // The player's pick: the game may open it where it lies (a script still may not).
            core::ScriptSandbox::pickedByPlayer(r.path);
            // Set before the outcome is sent, so listeners can read both. A cancel or an error
            // leaves the values of an earlier pick.
            self->__path = r.path;
            self->name = fileNameOf(r.path);
            self->outcome(SELECT);
        } else if (r.outcome == Outcome::Cancelled) {
            self->outcome(CANCEL);
        } else {
            core::trace("FileReference: " + r.error);
            self->outcome(IO_ERROR);
        }
    });
    // Posted and not called, so the caller has its false, and a chance to add listeners, before
    // the event comes.
    if (!started) flixel::system::MainThreadQueue::post([self] { self->outcome(IO_ERROR); });
    return started;
}

bool FileReference::save(const std::string& text, const std::string& defaultName) {
    remember();
    platform::FileDialogRequest request;
    request.kind = platform::FileDialogRequest::Kind::Save;
    // A script suggests a name, never a place: the player picks the folder.
    request.suggestedName = core::ScriptSandbox::inScriptCall() ? bareName(defaultName) : defaultName;
    core::Ref<FileReference> self(this);
    platform::FileDialogs* d = dialogs();
    // The text is captured by copy, because the callback may run after the caller's string is
    // gone.
    const bool started = d && d->request(request, [self, text](const platform::FileDialogResult& r) {
        using Outcome = platform::FileDialogResult::Outcome;
        if (r.outcome == Outcome::Cancelled) {
            self->outcome(CANCEL);
            return;
        }
        if (r.outcome == Outcome::Error) {
            core::trace("FileReference: " + r.error);
            self->outcome(IO_ERROR);
            return;
        }
        // Written first: nobody hears of a save before the file is on disk. The place is the
        // player's pick, wherever it lies.
        bool written = false;
        {
            // The block confines this access object to the one write, so it is gone before a
            // listener runs.
            core::ScriptSandbox::GameAccess own;
            written = core::FileSystem::saveContent(r.path, text);
        }
        if (!written) {
            core::trace("FileReference: could not write " + r.path);
            self->outcome(IO_ERROR);
            return;
        }
        self->__path = r.path;
        self->name = fileNameOf(r.path);
        // Both events must go in one send(): the first call clears askedFromState_, so a separate
        // second call would dispatch "complete" even with the asking state gone.
        self->send({SELECT, COMPLETE});
    });
    if (!started) flixel::system::MainThreadQueue::post([self] { self->outcome(IO_ERROR); });
    return started;
}

} // namespace openfl::net

using openfl::net::FileReference;

REFLECT(FileReference, "openfl.net.FileReference", openfl::events::EventDispatcher)
    .ctor<>()
    .field("name", &FileReference::name, core::ReadOnly)
    .field("__path", &FileReference::__path, core::ReadOnly)
    .method("browse",
            [](FileReference& f, std::vector<core::Ref<openfl::net::FileFilter>> filters) {
                return f.browse(filters);
            })
    .method("save", [](FileReference& f, core::Value data, std::string defaultName) {
        // A string is written as it is; another value is saved in its toString() form.
        return f.save(data.isString() ? data.asString() : data.toString(), defaultName);
    });
