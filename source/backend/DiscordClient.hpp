#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace llua {
class State;
}

namespace backend {

// The presence record sent to the local presence client.
struct DiscordRichPresence {
    std::string state;
    std::string details;
    std::int64_t startTimestamp = 0; // seconds since 1970, 0 for none
    std::int64_t endTimestamp = 0;
    std::string largeImageKey;
    std::string largeImageText;
    std::string smallImageKey;
};

// Rich presence: tells a presence client on this machine what the player is doing. All calls
// are made on the main thread and return at once; one worker thread owns the connection,
// (re)connects, sends the latest presence and runs the client's events. When no client is
// running, nothing is sent and nothing waits.
class DiscordClient {
public:
    static bool isInitialized;
    static const std::string _defaultID;
    static const std::string& clientID();
    static std::string set_clientID(const std::string& newID);

    static void prepare();
    static void check();
    static void initialize();
    // Replaceable (scripts may swap it); the default stops and joins the worker.
    static std::function<void()> shutdown;
    static void defaultShutdown();

    static void changePresence(const std::optional<std::string>& details = std::nullopt,
                               const std::optional<std::string>& state = std::nullopt,
                               const std::optional<std::string>& smallImageKey = std::nullopt,
                               std::optional<bool> hasStartTimestamp = std::nullopt,
                               std::optional<double> endTimestamp = std::nullopt,
                               const std::optional<std::string>& largeImageKey = std::nullopt);
    static void updatePresence();
    static void resetClientID();
    static void loadModRPC();
    static void addLuaCallbacks(llua::State& lua);

    // The presence last composed (a copy, taken under the lock).
    static DiscordRichPresence presence();
    // Changes the composed presence in place, under the lock; updatePresence sends it.
    static void editPresence(const std::function<void(DiscordRichPresence&)>& edit);

    // Event handlers, run on the worker thread.
    static void onReady(const std::string& userName, const std::string& discriminator);
    static void onDisconnected(int code, const std::string& message);
    static void onError(int code, const std::string& message);

    // Milliseconds since 1970 (UTC); tests replace it.
    static std::function<std::int64_t()> nowMs;
    // Number of workers alive (tests check there is never more than one).
    static int workerCount();

    static void resetForTests();
};

} // namespace backend
