// The live window on SDL2.
#include "sim/live/SdlWindow.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>
#include <thread>
#include <utility>

#include "sim/live/GraphicsDevices.h"

namespace sim {
namespace {

constexpr int kDefaultRefreshHz = 60;

// The SDL keys of each drive key, by position on the keyboard (scancodes), so that WASD sit
// under the same fingers on any layout.
constexpr std::array<std::pair<DriveKey, SDL_Scancode>, kDriveKeyCount> kDriveScancodes{{
    {DriveKey::W, SDL_SCANCODE_W},
    {DriveKey::S, SDL_SCANCODE_S},
    {DriveKey::A, SDL_SCANCODE_A},
    {DriveKey::D, SDL_SCANCODE_D},
    {DriveKey::Up, SDL_SCANCODE_UP},
    {DriveKey::Down, SDL_SCANCODE_DOWN},
    {DriveKey::Left, SDL_SCANCODE_LEFT},
    {DriveKey::Right, SDL_SCANCODE_RIGHT},
    {DriveKey::Space, SDL_SCANCODE_SPACE},
    {DriveKey::LeftShift, SDL_SCANCODE_LSHIFT},
}};

UiKey uiKey(const SDL_Keysym& key) {
  // The console key by position (the key left of 1), the letters by what they type.
  if (key.scancode == SDL_SCANCODE_GRAVE) return UiKey::Backquote;
  switch (key.sym) {
    case SDLK_ESCAPE:
      return UiKey::Escape;
    case SDLK_F12:
      return UiKey::F12;
    case SDLK_p:
      return UiKey::P;
    case SDLK_r:
      return UiKey::R;
    case SDLK_c:
      return UiKey::C;
    case SDLK_v:
      return UiKey::V;
    case SDLK_PLUS:
    case SDLK_EQUALS:  // the + key without Shift on most layouts
    case SDLK_KP_PLUS:
      return UiKey::Plus;
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
      return UiKey::Minus;
    case SDLK_h:
      return UiKey::H;
    case SDLK_g:
      return UiKey::G;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return UiKey::Return;
    case SDLK_BACKSPACE:
      return UiKey::Backspace;
    case SDLK_UP:
      return UiKey::Up;
    case SDLK_DOWN:
      return UiKey::Down;
    case SDLK_PAGEUP:
      return UiKey::PageUp;
    case SDLK_PAGEDOWN:
      return UiKey::PageDown;
    default:
      return UiKey::Other;
  }
}

// True when the renderer is OpenGL drawn by the CPU (Mesa's llvmpipe, softpipe or swrast, as on
// Xvfb or a machine without a graphics driver). A renderer named by SDL_RENDER_DRIVER is kept.
bool renderedInSoftware(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_getenv("SDL_RENDER_DRIVER") != nullptr || SDL_GetRendererInfo(renderer, &info) != 0 ||
      info.name == nullptr || std::string_view(info.name).substr(0, 6) != "opengl") {
    return false;
  }
  constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER
  using GetString = const unsigned char* (*)(unsigned);
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString != nullptr ? getString(kGlRenderer) : nullptr;
  if (name == nullptr) return false;
  const std::string_view text(reinterpret_cast<const char*>(name));
  return text.find("llvmpipe") != std::string_view::npos ||
         text.find("softpipe") != std::string_view::npos ||
         text.find("Software Rasterizer") != std::string_view::npos;
}

// Starts SDL's video on a real display. SDL would fall back to drawing off screen when there is
// no display, so unless SDL_VIDEODRIVER names a driver, only drivers that show a window are
// tried, and Wayland only when a compositor is named (else its library prints errors of its own).
Velkor::Status startVideo() {
  if (SDL_getenv("SDL_VIDEODRIVER") == nullptr) {
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
      const std::string name = SDL_GetVideoDriver(i);
      if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
      if (name == "wayland" && SDL_getenv("WAYLAND_DISPLAY") == nullptr) continue;
      drivers += (drivers.empty() ? "" : ",") + name;
    }
    if (drivers.empty())
      return Velkor::fail(Velkor::ErrorKind::output, "no display to open a window on");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    Velkor::Status error =
        Velkor::fail(Velkor::ErrorKind::output,
                     std::string("no display to open a window on (") + SDL_GetError() + ")");
    SDL_Quit();
    return error;
  }
  return {};
}

}  // namespace

struct SdlWindow::Sdl {
  ~Sdl() {
    if (pad != nullptr) SDL_GameControllerClose(pad);
    if (texture != nullptr) SDL_DestroyTexture(texture);
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (window != nullptr) SDL_DestroyWindow(window);
    if (gamepads) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_Quit();
  }

  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int textureWidth = 0;
  int textureHeight = 0;
  SDL_GameController* pad = nullptr;
  SDL_JoystickID padId = -1;
  bool gamepads = false;
  bool direct = false;  // frames copied into the window's surface, without a renderer
};

Velkor::Status SdlWindow::available() {
  // Video stays started for the window: SDL's X11 video does not always start again after
  // SDL_Quit in the same process. The window's end, or the program's, quits it.
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return {};
  if (Velkor::Status started = startVideo(); !started) return started;
  std::atexit(SDL_Quit);
  return {};
}

Velkor::Result<std::unique_ptr<SdlWindow>> SdlWindow::open(const std::string& title, int width,
                                                           int height) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
    if (Velkor::Status started = startVideo(); !started) return started;
  }
  // SDL's software renderer shows its frames through the window's own surface; by default SDL
  // would put that surface on an OpenGL texture, which costs more than it saves when OpenGL is
  // itself rendered in software (as under Xvfb).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  auto sdl = std::make_unique<Sdl>();
  // A gamepad is welcome but not needed: without the subsystem the keyboard still drives.
  sdl->gamepads = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  sdl->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (sdl->window == nullptr) {
    return Velkor::fail(Velkor::ErrorKind::output,
                        std::string("cannot open a window: ") + SDL_GetError());
  }
  // Without a graphics device OpenGL could only be emulated on the CPU: no renderer is made to
  // find that out, so no OpenGL driver is loaded only to be unloaded again.
  bool software = SDL_getenv("SDL_RENDER_DRIVER") == nullptr && !hasGraphicsDevice();
  if (!software) {
    sdl->renderer = SDL_CreateRenderer(sdl->window, -1, SDL_RENDERER_PRESENTVSYNC);
    SDL_RendererInfo info;
    software = sdl->renderer != nullptr &&
               (renderedInSoftware(sdl->renderer) ||
                (SDL_getenv("SDL_RENDER_DRIVER") == nullptr &&
                 SDL_GetRendererInfo(sdl->renderer, &info) == 0 && info.name != nullptr &&
                 std::string_view(info.name) == "software"));
  }
  if (software) {
    // The frame is painted on the CPU already; OpenGL emulated on the CPU would only add an
    // upload and a read-back, and a software renderer a texture copy. The frame goes straight
    // into the window's own surface.
    if (sdl->renderer != nullptr) {
      SDL_DestroyRenderer(sdl->renderer);
      sdl->renderer = nullptr;
    }
    if (SDL_GetWindowSurface(sdl->window) != nullptr) {
      sdl->direct = true;
    } else {
      sdl->renderer = SDL_CreateRenderer(sdl->window, -1, SDL_RENDERER_SOFTWARE);
    }
  }
  if (!sdl->direct && sdl->renderer == nullptr) {
    sdl->renderer = SDL_CreateRenderer(sdl->window, -1, 0);
  }
  if (!sdl->direct && sdl->renderer == nullptr) {
    return Velkor::fail(Velkor::ErrorKind::output,
                        std::string("cannot draw in the window: ") + SDL_GetError());
  }
  std::unique_ptr<SdlWindow> window(new SdlWindow(std::move(sdl)));
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(window->sdl_->window);
  const int hz =
      display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0
          ? mode.refresh_rate
          : kDefaultRefreshHz;
  window->refresh_ = std::chrono::nanoseconds(1'000'000'000 / hz);
  return window;
}

SdlWindow::SdlWindow(std::unique_ptr<Sdl> sdl) : sdl_(std::move(sdl)) {}

SdlWindow::~SdlWindow() = default;

void SdlWindow::openGamepad(int deviceIndex) {
  if (sdl_->pad != nullptr || !SDL_IsGameController(deviceIndex)) return;
  sdl_->pad = SDL_GameControllerOpen(deviceIndex);
  if (sdl_->pad != nullptr) {
    sdl_->padId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(sdl_->pad));
  }
}

bool SdlWindow::poll(WindowEvent& out) {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    switch (event.type) {
      case SDL_QUIT:
        out = {WindowEvent::Kind::Quit, UiKey::Other, {}, 0};
        return true;
      case SDL_KEYDOWN:
        out = {WindowEvent::Kind::Key, uiKey(event.key.keysym), {}, 0};
        return true;
      case SDL_TEXTINPUT:
        out = {WindowEvent::Kind::Text, UiKey::Other, event.text.text, 0};
        return true;
      case SDL_MOUSEWHEEL: {
        const int notches =
            event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        if (notches == 0) break;
        out = {WindowEvent::Kind::Wheel, UiKey::Other, {}, notches};
        return true;
      }
      case SDL_WINDOWEVENT:
        // What the window showed may be gone: the next frame is presented whatever it holds.
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
            event.window.event == SDL_WINDOWEVENT_SHOWN ||
            event.window.event == SDL_WINDOWEVENT_RESTORED ||
            event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          showsLast_ = false;
        }
        break;
      case SDL_CONTROLLERDEVICEADDED:
        openGamepad(event.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        if (sdl_->pad != nullptr && event.cdevice.which == sdl_->padId) {
          SDL_GameControllerClose(sdl_->pad);
          sdl_->pad = nullptr;
          sdl_->padId = -1;
        }
        break;
      default:
        break;
    }
  }
  return false;
}

KeyboardState SdlWindow::keyboard() const {
  int count = 0;
  const Uint8* held = SDL_GetKeyboardState(&count);
  KeyboardState keys;
  for (const auto& [key, scancode] : kDriveScancodes) {
    keys.set(key, scancode < count && held[scancode] != 0);
  }
  return keys;
}

GamepadState SdlWindow::gamepad() const {
  GamepadState state;
  SDL_GameController* pad = sdl_->pad;
  if (pad == nullptr) return state;
  state.connected = true;
  state.leftStickX = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
  state.leftTrigger = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
  state.rightTrigger = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
  state.boostButton = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_B) != 0;
  state.powerslideButton = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_X) != 0;
  return state;
}

int SdlWindow::width() const {
  int w = 0, h = 0;
  if (sdl_->direct || SDL_GetRendererOutputSize(sdl_->renderer, &w, &h) != 0)
    SDL_GetWindowSize(sdl_->window, &w, &h);
  return w;
}

int SdlWindow::height() const {
  int w = 0, h = 0;
  if (sdl_->direct || SDL_GetRendererOutputSize(sdl_->renderer, &w, &h) != 0)
    SDL_GetWindowSize(sdl_->window, &w, &h);
  return h;
}

void SdlWindow::present(const unsigned char* pixels, int stride, int width, int height) {
  if (sdl_->direct) {
    // The surface follows the window's size; a frame painted for the size before is cut to it.
    SDL_Surface* surface = SDL_GetWindowSurface(sdl_->window);
    if (surface == nullptr) return;
    const int w = std::min(width, surface->w);
    const int h = std::min(height, surface->h);
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    // A plain copy of rows when the formats match (as on X11), else converted.
    SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGB888, pixels, stride, surface->format->format,
                      surface->pixels, surface->pitch);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    showsLast_ = SDL_UpdateWindowSurface(sdl_->window) == 0;
    return;
  }
  if (sdl_->texture == nullptr || sdl_->textureWidth != width || sdl_->textureHeight != height) {
    if (sdl_->texture != nullptr) SDL_DestroyTexture(sdl_->texture);
    sdl_->texture = SDL_CreateTexture(sdl_->renderer, SDL_PIXELFORMAT_RGB888,
                                      SDL_TEXTUREACCESS_STREAMING, width, height);
    sdl_->textureWidth = width;
    sdl_->textureHeight = height;
  }
  if (sdl_->texture == nullptr) return;
  SDL_UpdateTexture(sdl_->texture, nullptr, pixels, stride);
  SDL_RenderClear(sdl_->renderer);
  SDL_RenderCopy(sdl_->renderer, sdl_->texture, nullptr, nullptr);
  SDL_RenderPresent(sdl_->renderer);
  showsLast_ = true;
}

std::chrono::nanoseconds SdlWindow::now() const {
  static const Uint64 frequency = SDL_GetPerformanceFrequency();
  const Uint64 count = SDL_GetPerformanceCounter();
  // Whole seconds and the rest apart, so that the product cannot overflow.
  const Uint64 seconds = count / frequency;
  const Uint64 rest = count % frequency;
  return std::chrono::nanoseconds(
      static_cast<std::int64_t>(seconds * 1'000'000'000ULL + rest * 1'000'000'000ULL / frequency));
}

void SdlWindow::waitUntil(std::chrono::nanoseconds moment) {
  const std::chrono::nanoseconds left = moment - now();
  if (left > std::chrono::nanoseconds::zero()) std::this_thread::sleep_for(left);
}

std::string SdlWindow::rendererName() const {
  if (sdl_->direct) return "window surface";
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(sdl_->renderer, &info) != 0 || info.name == nullptr) return "unknown";
  return info.name;
}

}  // namespace sim
