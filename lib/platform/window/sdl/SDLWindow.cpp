/*
 * Wraps an SDL window with its OpenGL context and translates SDL's events into platform events.
 * create() starts the subsystems, makes the window and then the context, and returns null if one
 * of these fails; the destructor undoes the steps in reverse. pollEvents() does the ongoing work:
 * it converts times to the platform clock, keeps the focus flag and the map of open controllers up
 * to date, and appends to the caller's list. The gamepad queries read that same map.
 */
#include "platform/window/sdl/SDLWindow.hpp"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <map>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif

#include "platform/KeyCodes.hpp"
#include "platform/time/Clock.hpp"

namespace platform {

// Holds a controller's handle from its added event until its removed event or the window's
// destructor, whichever closes it.
struct SDLWindow::Pads {
    std::map<int, SDL_GameController*> open; // by instance id
};

namespace {
// Shared by create() and the destructor: SDL counts the users of a subsystem, so the init and quit
// masks must match.
constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS;

SDL_Window* sdl(void* w) { return static_cast<SDL_Window*>(w); }

// -32768 / 32767 is slightly below -1, so the result is clamped.
float axisValue(Sint16 v) { return std::clamp(v / 32767.0f, -1.0f, 1.0f); }

// LeakSanitizer looks for pointers in the globals of the libraries still loaded when the program
// exits. SDL unloads the GL driver and D-Bus before then, so everything they still hold would be
// reported as leaked; under the sanitizer every library loaded so far stays until the end.
void keepLoadedLibrariesForTheLeakCheck() {
#if defined(__SANITIZE_ADDRESS__)
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            // The main program is listed with an empty name and is skipped. RTLD_NOLOAD loads
            // nothing new; together with RTLD_NODELETE it marks a library already present, so that
            // a later dlclose leaves it mapped.
            if (info->dlpi_name && *info->dlpi_name)
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            // Zero tells dl_iterate_phdr to go on to the next library.
            return 0;
        },
        nullptr);
#endif
}
} // namespace

std::unique_ptr<SDLWindow> SDLWindow::create(const WindowConfig& config, std::string* error) {
    auto fail = [&](const std::string& what) -> std::unique_ptr<SDLWindow> {
        // Read while the half-built window still exists, as its destructor makes further SDL calls
        // that could replace the message.
        if (error) *error = what + ": " + SDL_GetError();
        return nullptr;
    };
    // Keeps SDL from catching SIGINT and SIGTERM and turning them into quit events. It has to be
    // set before the init.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(kSubsystems) != 0) return fail("SDL could not start its video");
    // Made after the init has succeeded, because the destructor quits the subsystems.
    std::unique_ptr<SDLWindow> w(new SDLWindow());
    w->pads_ = std::make_unique<Pads>();

    // SDL applies these attributes when it creates the window and context, so they come first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // A depth of 32 asks for 8 alpha bits beside the 24 colour bits; 24 asks for none.
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, config.colorDepth >= 32 ? 8 : 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, config.depth ? 24 : 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, config.stencil ? 8 : 0);
    if (config.antialiasing > 0) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, config.antialiasing);
    }
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (config.allowHighDPI) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.alwaysOnTop) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    if (config.borderless) flags |= SDL_WINDOW_BORDERLESS;
    if (config.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (config.maximized) flags |= SDL_WINDOW_MAXIMIZED;
    if (config.minimized) flags |= SDL_WINDOW_MINIMIZED;
    if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
    // Covers the desktop at its current resolution instead of switching the video mode.
    if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // The coordinates fall back separately: x = 100 with y unset gives a window at 100, centred
    // vertically.
    const int x = config.x ? *config.x : int(SDL_WINDOWPOS_CENTERED);
    const int y = config.y ? *config.y : int(SDL_WINDOWPOS_CENTERED);
    w->window_ = SDL_CreateWindow(config.title.c_str(), x, y, config.width, config.height, flags);
    if (!w->window_) {
        // A driver without a depth or stencil buffer of that size still gives a usable window.
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
        w->window_ = SDL_CreateWindow(config.title.c_str(), x, y, config.width, config.height, flags);
    }
    if (!w->window_) return fail("the window could not be made");
    w->context_ = SDL_GL_CreateContext(sdl(w->window_));
    if (!w->context_) return fail("no OpenGL context");
    // The swap interval applies to the current context, so the context is made current before it
    // is set.
    SDL_GL_MakeCurrent(sdl(w->window_), static_cast<SDL_GLContext>(w->context_));
    SDL_GL_SetSwapInterval(config.vsync ? 1 : 0);
    // SDL may turn text input on with the video subsystem; from here on it waits for
    // setTextInput(true).
    SDL_StopTextInput();
    // Runs once the context exists, when the GL driver's libraries have been loaded and can be
    // marked.
    keepLoadedLibrariesForTheLeakCheck();
    return w;
}

// Also runs when create() fails half way, hence the null checks. The subsystems go last because
// the other objects depend on them.
SDLWindow::~SDLWindow() {
    if (pads_)
        for (auto& [id, pad] : pads_->open) SDL_GameControllerClose(pad);
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(sdl(window_));
    SDL_QuitSubSystem(kSubsystems);
}

// Takes a device index, which is valid just for opening, and files the pad under its instance id,
// which later events carry. Joysticks without a controller mapping are ignored.
void SDLWindow::openController(int deviceIndex, std::vector<Event>& out) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) return;
    int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    // Opening a pad twice raises SDL's reference count, so this close drops the extra reference
    // and the handle in the map stays valid.
    if (pads_->open.count(id)) {
        SDL_GameControllerClose(pad);
        return;
    }
    pads_->open[id] = pad;
    Event e = Event::simple(EventType::GamepadAdded, currentClock().nowMs());
    e.gamepad = id;
    // SDL may return null here, and a std::string cannot be built from that.
    const char* name = SDL_GameControllerName(pad);
    e.padName = name ? name : "";
    out.push_back(std::move(e));
}

void SDLWindow::pollEvents(std::vector<Event>& out) {
    SDL_Event ev;
    const double nowMs = currentClock().nowMs();
    // Both clocks are read once per poll, so the batch shares one offset: at 5000 ms and 800
    // ticks, an event stamped 790 becomes 4990 ms. The unsigned subtraction survives a wrap of the
    // tick counter: 5 - 4294967290 gives 11.
    const Uint32 nowTicks = SDL_GetTicks();
    // SDL stamps events in its own ticks; translate to our clock.
    auto stamp = [&](Uint32 t) { return nowMs - double(Uint32(nowTicks - t)); };
    while (SDL_PollEvent(&ev)) {
        Event e;
        e.timestampMs = stamp(ev.common.timestamp);
        switch (ev.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            e.type = ev.type == SDL_KEYDOWN ? EventType::KeyDown : EventType::KeyUp;
            e.scancode = ev.key.keysym.scancode;
            // Looked up by scancode, so the key's physical position decides and not the keyboard
            // layout.
            e.keyCode = keyCodeFromScancode(e.scancode);
            e.repeat = ev.key.repeat != 0;
            break;
        case SDL_TEXTINPUT:
            e.type = EventType::TextInput;
            e.text = ev.text.text;
            break;
        case SDL_MOUSEMOTION:
            e.type = EventType::MouseMove;
            e.x = ev.motion.x, e.y = ev.motion.y, e.dx = ev.motion.xrel, e.dy = ev.motion.yrel;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            e.type = ev.type == SDL_MOUSEBUTTONDOWN ? EventType::MouseDown : EventType::MouseUp;
            e.x = ev.button.x, e.y = ev.button.y;
            e.button = ev.button.button == SDL_BUTTON_LEFT     ? MouseButton::Left
                       : ev.button.button == SDL_BUTTON_MIDDLE ? MouseButton::Middle
                       : ev.button.button == SDL_BUTTON_RIGHT  ? MouseButton::Right
                                                               : MouseButton::Other;
            break;
        case SDL_MOUSEWHEEL: {
            e.type = EventType::MouseWheel;
            // With flipped (natural) scrolling SDL reports opposite signs; multiplying by -1 turns
            // them back.
            float flip = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            e.wheelX = ev.wheel.x * flip;
            e.wheelY = ev.wheel.y * flip;
            SDL_GetMouseState(&e.x, &e.y);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // Here `which` is a device index; in the other controller events it is an instance id.
            // openController() appends its own event, so the push below is skipped.
            openController(ev.cdevice.which, out);
            continue;
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = pads_->open.find(ev.cdevice.which);
            // A device that was not opened here has no GamepadAdded event to match, so its removal
            // is dropped.
            if (it == pads_->open.end()) continue;
            SDL_GameControllerClose(it->second);
            pads_->open.erase(it);
            e.type = EventType::GamepadRemoved;
            e.gamepad = ev.cdevice.which;
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            e.type = ev.type == SDL_CONTROLLERBUTTONDOWN ? EventType::GamepadButtonDown : EventType::GamepadButtonUp;
            e.gamepad = ev.cbutton.which;
            e.sdlButton = ev.cbutton.button;
            e.padButton = padButtonFromSdl(ev.cbutton.button);
            break;
        case SDL_CONTROLLERAXISMOTION:
            e.type = EventType::GamepadAxis;
            e.gamepad = ev.caxis.which;
            e.axis = GamepadAxis(std::clamp<int>(ev.caxis.axis, 0, 5));
            e.axisValue = axisValue(ev.caxis.value);
            // Triggers read 0..1, so a negative value becomes 0; sticks keep their sign.
            if (e.axis == GamepadAxis::TriggerLeft || e.axis == GamepadAxis::TriggerRight)
                e.axisValue = std::max(0.0f, e.axisValue);
            break;
        case SDL_WINDOWEVENT:
            switch (ev.window.event) {
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                focused_ = true;
                e.type = EventType::FocusGained;
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                focused_ = false;
                e.type = EventType::FocusLost;
                break;
            // SIZE_CHANGED also comes for sizes set by the program, which SDL_WINDOWEVENT_RESIZED
            // leaves out.
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                e.type = EventType::Resize;
                // Asks for drawable pixels, as the event itself carries window units, which can be
                // smaller on a high-DPI display.
                e.width = width();
                e.height = height();
                break;
            case SDL_WINDOWEVENT_CLOSE: e.type = EventType::Close; break;
            // Must be continue: a break would reach the push below with a default Event, whose
            // type is Close.
            default: continue;
            }
            break;
        // The search covers the whole of out, so a Close that the caller left there from an
        // earlier poll also suppresses this one.
        case SDL_QUIT:
            // Closing the last window also posts a quit: report one close.
            if (std::any_of(out.begin(), out.end(), [](const Event& o) { return o.type == EventType::Close; }))
                continue;
            e.type = EventType::Close;
            break;
        default: continue;
        }
        out.push_back(std::move(e));
    }
}

void SDLWindow::swap() { SDL_GL_SwapWindow(sdl(window_)); }

int SDLWindow::width() const {
    int w = 0, h = 0;
    // With high DPI this can exceed the configured size: 1280 at a scale of 2 reads 2560.
    SDL_GL_GetDrawableSize(sdl(window_), &w, &h);
    return w;
}

int SDLWindow::height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(sdl(window_), &w, &h);
    return h;
}

void SDLWindow::setTitle(const std::string& title) { SDL_SetWindowTitle(sdl(window_), title.c_str()); }

void SDLWindow::setFullscreen(bool on) {
    SDL_SetWindowFullscreen(sdl(window_), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

// Asked of the window each time, so a change made by the window manager is seen too.
bool SDLWindow::fullscreen() const {
    // SDL_WINDOW_FULLSCREEN_DESKTOP includes this bit, so the test holds for both kinds of
    // fullscreen.
    return (SDL_GetWindowFlags(sdl(window_)) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SDLWindow::setCursorVisible(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

void SDLWindow::setTextInput(bool on) {
    if (on) SDL_StartTextInput();
    else SDL_StopTextInput();
}

std::string SDLWindow::gamepadName(int gamepad) const {
    auto it = pads_->open.find(gamepad);
    if (it == pads_->open.end()) return {};
    const char* name = SDL_GameControllerName(it->second);
    return name ? name : "";
}

std::vector<int> SDLWindow::connectedGamepads() const {
    std::vector<int> ids;
    // The map is ordered, so the ids come out ascending.
    for (auto& [id, pad] : pads_->open) ids.push_back(id);
    return ids;
}

int SDLDisplayInfo::refreshRate() const {
    // Without a window, or when SDL returns a negative index, display 0 is asked instead.
    int index = window_ ? SDL_GetWindowDisplayIndex(sdl(window_->sdlWindow())) : 0;
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(index < 0 ? 0 : index, &mode) != 0) return 0;
    // SDL uses 0 for an unspecified rate, which matches the interface's value for unknown.
    return mode.refresh_rate;
}

} // namespace platform
