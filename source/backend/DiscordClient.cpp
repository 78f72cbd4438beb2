#include "backend/DiscordClient.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/DiscordIpc.hpp"
#include "backend/Mods.hpp"
#include "core/Json.hpp"
#include "core/Reflect.hpp"
#include "core/Std.hpp"
#include "core/Trace.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/system/frontEnds/SignalFrontEnd.hpp"
#include "lua/Lua_helper.hpp"
#include "platform/system/SignalStack.hpp"

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace backend {

namespace {

// Protocol limit on presence texts; cut at a UTF-8 character boundary.
constexpr std::size_t fieldLimit = 128;
// Frames handled per wake: a client that sends without pause still lets the worker see a stop
// request and send the presence.
constexpr int framesPerWake = 64;
// Longest a shutdown waits for the worker (under the 100 ms an exit may spend on presence);
// past it the worker is left to end on its own.
constexpr auto stopWait = std::chrono::milliseconds(80);

std::string cut(const std::string& text) {
    if (text.size() <= fieldLimit) return text;
    std::size_t end = fieldLimit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

// Everything the worker and the main thread share, behind one lock.
struct Shared {
    std::mutex mutex;
    std::string clientID = DiscordClient::_defaultID;
    DiscordRichPresence presence;
    bool dirty = false;     // presence changed since the worker last sent it
    bool composed = false;  // a presence has been composed since start
    int nonce = 0;
    int wakeFd = -1;        // write end of the running worker's wake pipe
};

Shared& shared() {
    static Shared* s = new Shared; // never destroyed: the worker may outlive static destruction
    return *s;
}

// The one worker. Stopping it wakes its poll through a pipe, so a shutdown never waits out the
// half-second pump or a read.
class Worker {
public:
    Worker(std::string id) : localID_(std::move(id)) {
        ipc_.setStopFlag(&stopping_);
        if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) wake_[0] = wake_[1] = -1;
        {
            std::lock_guard lock(shared().mutex);
            shared().wakeFd = wake_[1];
        }
        ++alive;
        thread_ = std::thread([this] {
            platform::SignalStack::ensureForThisThread();
            run();
        });
    }
    ~Worker() {
        stop();
        if (thread_.joinable()) {
            if (thread_.get_id() == std::this_thread::get_id()) thread_.detach();
            else thread_.join();
        }
        for (int fd : wake_)
            if (fd >= 0) ::close(fd);
    }
    void stop() {
        stopping_.store(true);
        {
            std::lock_guard lock(shared().mutex);
            if (shared().wakeFd == wake_[1]) shared().wakeFd = -1;
        }
        wakeFd(wake_[1]);
    }
    static void wakeFd(int fd) {
        if (fd >= 0) {
            char c = 1;
            [[maybe_unused]] ssize_t n = ::write(fd, &c, 1);
        }
    }
    // Stops the worker and waits at most `limit` for its thread to end.
    bool stopAndWait(std::chrono::milliseconds limit) {
        stop();
        if (thread_.get_id() == std::this_thread::get_id()) return true;
        std::unique_lock lock(doneMutex_);
        return doneCv_.wait_for(lock, limit, [this] { return done_; });
    }
    static std::atomic<int> alive;

private:
    bool current() {
        std::lock_guard lock(shared().mutex);
        return shared().clientID == localID_;
    }
    void run();
    void pump();
    void handle(const DiscordIpc::Message& m);
    void sendPresence();

    std::string localID_;
    DiscordIpc ipc_;
    std::atomic<bool> stopping_{false};
    std::mutex doneMutex_;
    std::condition_variable doneCv_;
    bool done_ = false;
    int wake_[2] = {-1, -1};
    std::thread thread_;
};

std::atomic<int> Worker::alive{0};

std::unique_ptr<Worker>& worker() {
    static auto* w = new std::unique_ptr<Worker>;
    return *w;
}

void Worker::run() {
    while (!stopping_.load() && current()) {
        pump();
        pollfd fds[2] = {{wake_[0], POLLIN, 0}, {ipc_.fd(), POLLIN, 0}};
        ::poll(fds, ipc_.isOpen() ? 2 : 1, 500);
        char drain[64];
        while (wake_[0] >= 0 && ::read(wake_[0], drain, sizeof(drain)) > 0) {
        }
    }
    ipc_.close();
    --alive;
    std::lock_guard lock(doneMutex_);
    done_ = true;
    doneCv_.notify_all();
}

void Worker::pump() {
    if (!ipc_.isOpen()) {
        if (!ipc_.open(localID_)) return;
        std::lock_guard lock(shared().mutex);
        shared().dirty = shared().composed; // a new connection gets the current presence
    }
    DiscordIpc::Message m;
    for (int frames = 0; frames < framesPerWake && !stopping_.load(); ++frames) {
        auto r = ipc_.read(m);
        if (r == DiscordIpc::ReadResult::Message) {
            handle(m);
            // A close frame has reported the disconnection with its own code already.
            if (!ipc_.isOpen()) return;
            continue;
        }
        if (r == DiscordIpc::ReadResult::Closed) DiscordClient::onDisconnected(-1, "Pipe closed");
        break;
    }
    if (ipc_.isOpen()) sendPresence();
}

void Worker::handle(const DiscordIpc::Message& m) {
    switch (m.opcode) {
    case DiscordIpc::Ping: ipc_.send(DiscordIpc::Pong, m.payload); return;
    case DiscordIpc::Close: {
        core::Value v = core::Json::tryParse(m.payload).value_or(core::Value());
        ipc_.close();
        DiscordClient::onDisconnected(v.get("code").toInt(), v.get("message").isString() ? v.get("message").asString() : "");
        return;
    }
    case DiscordIpc::Frame: {
        core::Value v = core::Json::tryParse(m.payload).value_or(core::Value());
        core::Value evt = v.get("evt");
        core::Value data = v.get("data");
        if (evt == core::Value("READY")) {
            core::Value user = data.get("user");
            DiscordClient::onReady(user.get("username").toString(), user.get("discriminator").toString());
        } else if (evt == core::Value("ERROR")) {
            DiscordClient::onError(data.get("code").toInt(), data.get("message").toString());
        }
        return;
    }
    default: return;
    }
}

void Worker::sendPresence() {
    std::string payload;
    {
        std::lock_guard lock(shared().mutex);
        if (!shared().dirty) return;
        shared().dirty = false;
        const DiscordRichPresence& p = shared().presence;
        core::Value activity = core::Value::object();
        if (!p.state.empty()) activity.set("state", cut(p.state));
        if (!p.details.empty()) activity.set("details", cut(p.details));
        if (p.startTimestamp != 0 || p.endTimestamp != 0) {
            core::Value ts = core::Value::object();
            if (p.startTimestamp != 0) ts.set("start", static_cast<double>(p.startTimestamp));
            if (p.endTimestamp != 0) ts.set("end", static_cast<double>(p.endTimestamp));
            activity.set("timestamps", ts);
        }
        core::Value assets = core::Value::object();
        if (!p.largeImageKey.empty()) assets.set("large_image", cut(p.largeImageKey));
        if (!p.largeImageText.empty()) assets.set("large_text", cut(p.largeImageText));
        if (!p.smallImageKey.empty()) assets.set("small_image", cut(p.smallImageKey));
        if (assets.length() > 0) activity.set("assets", assets);
        activity.set("instance", false);
        core::Value args = core::Value::object({{"pid", static_cast<int>(::getpid())}, {"activity", activity}});
        core::Value cmd = core::Value::object(
            {{"cmd", "SET_ACTIVITY"}, {"args", args}, {"nonce", std::to_string(++shared().nonce)}});
        payload = core::Json::stringify(cmd);
    }
    ipc_.send(DiscordIpc::Frame, payload);
}

void stopWorker() {
    auto& w = worker();
    if (!w) return;
    if (w->stopAndWait(stopWait)) {
        w.reset(); // joins a thread that has already ended
        return;
    }
    // Stuck in a system call: the worker ends at its next step; exit and crash reports go on.
    core::trace("Discord: the presence worker did not stop in time");
    (void)w.release();
}

// At exit the scripts that may have replaced `shutdown` are gone: only the worker is stopped.
void shutdownAtExit() { stopWorker(); }

// The script form of changePresence: leaving an argument out (or nil) keeps its default.
void changePresenceFromScript(core::Args a) {
    using llua::argAt;
    std::optional<std::string> texts[3];
    for (int i = 0; i < 3; ++i)
        if (!argAt(a, i).isNull()) texts[i].emplace(argAt(a, i).toString());
    std::optional<bool> hasStart;
    if (!argAt(a, 3).isNull()) hasStart = argAt(a, 3).truthy();
    std::optional<double> end;
    if (argAt(a, 4).isNumber()) end = argAt(a, 4).asFloat();
    DiscordClient::changePresence(texts[0], texts[1], texts[2], hasStart, end);
}

} // namespace

bool DiscordClient::isInitialized = false;
const std::string DiscordClient::_defaultID = "1309457102815531019";
std::function<void()> DiscordClient::shutdown = &DiscordClient::defaultShutdown;
std::function<std::int64_t()> DiscordClient::nowMs = [] {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
};

const std::string& DiscordClient::clientID() {
    // Only the main thread writes the id, so it may read it without the lock.
    return shared().clientID;
}

std::string DiscordClient::set_clientID(const std::string& newID) {
    bool changed;
    {
        std::lock_guard lock(shared().mutex);
        changed = shared().clientID != newID;
        shared().clientID = newID;
    }
    if (changed && isInitialized) {
        shutdown();
        initialize();
        updatePresence();
    }
    return newID;
}

void DiscordClient::prepare() {
    if (!isInitialized && ClientPrefs::data && ClientPrefs::data->discordRPC) initialize();
    // Closing the window ends the presence at once; the exit hook is the fallback for every
    // other way out (a worker still running when the process exits would abort it).
    static int closeListener = -1;
    auto& closed = *flixel::FlxG::signals->windowClosed;
    if (!closed.has(closeListener)) {
        closeListener = closed.add([] {
            if (isInitialized) shutdown();
        });
    }
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        std::atexit(shutdownAtExit);
    }
}

void DiscordClient::check() {
    bool on = ClientPrefs::data && ClientPrefs::data->discordRPC;
    if (on && !isInitialized) initialize();
    else if (!on && isInitialized) shutdown();
}

void DiscordClient::initialize() {
    // At most one worker: a new one replaces (and first joins) the old.
    stopWorker();
    if (!isInitialized) core::trace("Discord Client initialized");
    std::string id;
    {
        std::lock_guard lock(shared().mutex);
        id = shared().clientID;
    }
    worker() = std::make_unique<Worker>(id);
    isInitialized = true;
}

void DiscordClient::defaultShutdown() {
    stopWorker();
    isInitialized = false;
}

void DiscordClient::changePresence(const std::optional<std::string>& details, const std::optional<std::string>& state,
                                   const std::optional<std::string>& smallImageKey,
                                   std::optional<bool> hasStartTimestamp, std::optional<double> endTimestamp,
                                   const std::optional<std::string>&) {
    double start = hasStartTimestamp.value_or(false) ? static_cast<double>(nowMs()) : 0.0;
    double end = endTimestamp.value_or(0.0);
    if (endTimestamp && *endTimestamp > 0) end = start + *endTimestamp;
    {
        std::lock_guard lock(shared().mutex);
        DiscordRichPresence& p = shared().presence;
        p.details = details.value_or("walking through the hallways");
        p.state = state.value_or("");
        p.largeImageKey = "iconog";
        p.largeImageText = "Nimblu Engine";
        p.smallImageKey = smallImageKey.value_or("");
        p.startTimestamp = static_cast<std::int64_t>(start / 1000.0);
        p.endTimestamp = static_cast<std::int64_t>(end / 1000.0);
    }
    updatePresence();
}

void DiscordClient::updatePresence() {
    std::lock_guard lock(shared().mutex);
    shared().dirty = true;
    shared().composed = true;
    Worker::wakeFd(shared().wakeFd);
}

void DiscordClient::resetClientID() { set_clientID(_defaultID); }

void DiscordClient::loadModRPC() {
    core::Value pack = Mods::getPack();
    if (pack.isNull() || !pack.has("discordRPC") || pack.get("discordRPC").isNull()) return;
    std::string id = pack.get("discordRPC").toString();
    if (id != clientID()) set_clientID(id);
}

DiscordRichPresence DiscordClient::presence() {
    std::lock_guard lock(shared().mutex);
    return shared().presence;
}

void DiscordClient::editPresence(const std::function<void(DiscordRichPresence&)>& edit) {
    std::lock_guard lock(shared().mutex);
    edit(shared().presence);
}

// What scripts see as DiscordClient.presence: each field reads and writes the composed presence,
// so a script can change it and send it again with updatePresence.
class DiscordPresenceRecord : public core::Object {};

void DiscordClient::onReady(const std::string& userName, const std::string& discriminator) {
    std::optional<std::int32_t> number = core::Std::parseInt(discriminator);
    if (number && *number == 0) core::trace("(Discord) Connected to User (" + userName + ")");
    else core::trace("(Discord) Connected to User (" + userName + "#" + discriminator + ")");
    changePresence();
}

void DiscordClient::onDisconnected(int code, const std::string& message) {
    core::trace("Discord: Disconnected (" + std::to_string(code) + ": " + message + ")");
}

void DiscordClient::onError(int code, const std::string& message) {
    core::trace("Discord: Error (" + std::to_string(code) + ": " + message + ")");
}

void DiscordClient::addLuaCallbacks(llua::State& lua) {
    using llua::argAt;
    llua::Lua_helper::add_callback(lua, "changeDiscordPresence", [](core::Args a) {
        changePresenceFromScript(a);
        return core::Value();
    });
    llua::Lua_helper::add_callback(lua, "changeDiscordClientID", [](core::Args a) {
        const core::Value& id = argAt(a, 0);
        set_clientID(id.isNull() ? _defaultID : id.toString());
        return core::Value();
    });
}

int DiscordClient::workerCount() { return Worker::alive.load(); }

void DiscordClient::resetForTests() {
    stopWorker();
    isInitialized = false;
    shutdown = &DiscordClient::defaultShutdown;
    nowMs = [] {
        using namespace std::chrono;
        return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    };
    std::lock_guard lock(shared().mutex);
    shared().clientID = _defaultID;
    shared().presence = {};
    shared().dirty = false;
    shared().composed = false;
}

} // namespace backend

REFLECT(backend::DiscordClient, "backend.DiscordClient")
    .staticField("isInitialized", &backend::DiscordClient::isInitialized, core::ReadOnly)
    .constant("_defaultID", core::Value(backend::DiscordClient::_defaultID))
    .staticProperty(
        "clientID", [] { return backend::DiscordClient::clientID(); },
        [](std::string id) { backend::DiscordClient::set_clientID(id); })
    // Scripts may swap the shutdown; reading it gives the function in force now, so a
    // replacement can call the one it replaced.
    .staticProperty(
        "shutdown",
        [] {
            std::function<void()> current = backend::DiscordClient::shutdown;
            return core::Value::function([current](core::Args) {
                if (current) current();
                return core::Value();
            });
        },
        [](core::Value fn) {
            if (fn.isFunction())
                backend::DiscordClient::shutdown = [fn] {
                    // Called on the way out (window close, crash): a failing script must not stop it.
                    try {
                        fn.call({});
                    } catch (const std::exception& e) {
                        core::trace(std::string("Presence shutdown failed: ") + e.what());
                    }
                };
            else backend::DiscordClient::shutdown = &backend::DiscordClient::defaultShutdown;
        })
    .staticMethod("prepare", &backend::DiscordClient::prepare)
    .staticMethod("check", &backend::DiscordClient::check)
    .staticMethod("initialize", &backend::DiscordClient::initialize)
    .staticMethod("changePresence",
                  [](core::Args a) {
                      // The sixth argument (a large image key) is accepted and not used.
                      backend::changePresenceFromScript(a);
                  })
    .staticMethod("updatePresence", &backend::DiscordClient::updatePresence)
    .staticProperty("presence",
                    [] {
                        static const core::Ref<backend::DiscordPresenceRecord> record =
                            core::make<backend::DiscordPresenceRecord>();
                        return record;
                    })
    .staticMethod("set_clientID", [](std::string id) { return backend::DiscordClient::set_clientID(id); })
    .staticMethod("resetClientID", &backend::DiscordClient::resetClientID)
    .staticMethod("loadModRPC", &backend::DiscordClient::loadModRPC);

namespace {
using Presence = backend::DiscordRichPresence;
using PresenceRecord = backend::DiscordPresenceRecord;

auto textGetter(std::string Presence::* field) {
    return [field](PresenceRecord&) { return backend::DiscordClient::presence().*field; };
}
auto textSetter(std::string Presence::* field) {
    return [field](PresenceRecord&, const std::string& v) {
        backend::DiscordClient::editPresence([&](Presence& p) { p.*field = v; });
    };
}
// Seconds since 1970 pass 32-bit integers in 2038: scripts get them as floats.
auto timeGetter(std::int64_t Presence::* field) {
    return [field](PresenceRecord&) { return double(backend::DiscordClient::presence().*field); };
}
auto timeSetter(std::int64_t Presence::* field) {
    return [field](PresenceRecord&, double v) {
        backend::DiscordClient::editPresence(
            [&](Presence& p) { p.*field = std::isfinite(v) ? std::int64_t(v) : 0; });
    };
}
} // namespace

REFLECT(backend::DiscordPresenceRecord, "backend.DiscordRichPresence")
    .property("state", textGetter(&Presence::state), textSetter(&Presence::state))
    .property("details", textGetter(&Presence::details), textSetter(&Presence::details))
    .property("largeImageKey", textGetter(&Presence::largeImageKey), textSetter(&Presence::largeImageKey))
    .property("largeImageText", textGetter(&Presence::largeImageText), textSetter(&Presence::largeImageText))
    .property("smallImageKey", textGetter(&Presence::smallImageKey), textSetter(&Presence::smallImageKey))
    .property("startTimestamp", timeGetter(&Presence::startTimestamp), timeSetter(&Presence::startTimestamp))
    .property("endTimestamp", timeGetter(&Presence::endTimestamp), timeSetter(&Presence::endTimestamp));
