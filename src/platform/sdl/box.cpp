// The shell's boxes on SDL: drawn over the main window where it exists, so
// that the game's window keeps the focus, else in a small window of their
// own (a warning before the main window, or without it). The box is modal:
// while it stands its own loop takes SDL's events, and the game's input
// sees none of them.

#include <vector>

#include "platform/sdl/host.h"
#include "shell/window.h"

namespace sdl {
namespace {

// Buttons answer with their index from 0 up, so a negative value can mark a box still waiting.
constexpr int NoAnswer = -100;

// A box in a window of its own, at `scale` times its size.
struct OwnWindow {
  // Null while the box is drawn over the main window; RunBoxHere chooses its drawing and mouse
  // mapping by this.
  SDL_Window* Window = nullptr;
  int Scale = 1;
};

OwnWindow OpenOwnWindow(const BoxLayout& box) {
  // These bounds stand if SDL cannot tell the display's size.
  SDL_Rect desktop{0, 0, 640, 480};
  SDL_GetDisplayBounds(0, &desktop);
  OwnWindow own;
  // Doubled only if the doubled box fills at most half the desktop each way: on 1920x1080 a
  // 400x200 box becomes 800x400, while one 500 wide stays at 1, as 1000 exceeds 960.
  own.Scale = box.Width * 2 <= desktop.w / 2 && box.Height * 2 <= desktop.h / 2 ? 2 : 1;
  own.Window = SDL_CreateWindow(Utf8(box.Title).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                box.Width * own.Scale, box.Height * own.Scale, SDL_WINDOW_SHOWN);
  if (!own.Window) return own;
  SDL_RaiseWindow(own.Window);
  if (!X11WindowManagerRuns()) SDL_SetWindowInputFocus(own.Window);
  return own;
}

void DrawOwnWindow(const OwnWindow& own, const BoxLayout& box, const std::vector<uint8_t>& pixels) {
  SDL_Surface* out = SDL_GetWindowSurface(own.Window);
  // The rows are written below as 32-bit pixels, so other depths are not drawn.
  if (!out || out->format->BytesPerPixel != 4) return;
  uint32_t colours[256];
  for (int i = 0; i < 256; ++i)
    colours[i] = SDL_MapRGB(out->format, box.Colours[i].Red, box.Colours[i].Green, box.Colours[i].Blue);
  if (SDL_MUSTLOCK(out)) SDL_LockSurface(out);
  auto* base = static_cast<uint8_t*>(out->pixels);
  for (int y = 0; y < out->h; ++y) {
    // The pitch counts bytes and may exceed the visible width, so the row is found through a byte
    // pointer before the cast.
    auto* row = reinterpret_cast<uint32_t*>(base + static_cast<size_t>(y) * out->pitch);
    // At scale 2, window rows 6 and 7 both show box row 3; columns are repeated likewise.
    const int sy = y / own.Scale;
    if (sy >= box.Height) break;
    for (int x = 0; x < out->w && x / own.Scale < box.Width; ++x)
      row[x] = colours[pixels[static_cast<size_t>(sy) * box.Width + x / own.Scale]];
  }
  if (SDL_MUSTLOCK(out)) SDL_UnlockSurface(out);
  SDL_UpdateWindowSurface(own.Window);
}

// Right and Bottom lie just outside a button, so neighbours sharing an edge never both match.
// Returns -1 between buttons.
int ButtonAt(const BoxLayout& box, int x, int y) {
  for (int i = 0; i < box.ButtonCount; ++i) {
    const BoxArea& a = box.Buttons[i];
    if (x >= a.Left && x < a.Right && y >= a.Top && y < a.Bottom) return i;
  }
  return -1;
}

}  // namespace

// Runs the box until a button, a close or a lost display settles the answer, which is a button
// index or one of the Box codes. Once the mouse state is saved and OwnBoxesOpen raised, the only
// way out is through the end of the loop, where both are put back; a return added in between would
// skip that.
int RunBoxHere(const BoxLayout& box) {
  if (DisplayIsLost() || box.Width <= 0 || box.Height <= 0 || box.ButtonCount <= 0) return BoxNotShown;
  std::string why;
  if (!InitVideo(why)) return BoxNotShown;
  OwnWindow own;
  if (!MainWindow()) {
    own = OpenOwnWindow(box);
    if (!own.Window) return BoxNotShown;
  }
  const Uint32 ownId = own.Window ? SDL_GetWindowID(own.Window) : 0;
  const SDL_bool relative = SDL_GetRelativeMouseMode();
  // Relative mode hides the cursor and reports movement instead of a usable position, and the
  // buttons need both cursor and position.
  SDL_SetRelativeMouseMode(SDL_FALSE);
  const int cursor = SDL_ShowCursor(SDL_QUERY);
  SDL_ShowCursor(SDL_ENABLE);
  ++OwnBoxesOpen;

  std::vector<uint8_t> pixels(static_cast<size_t>(box.Width) * box.Height);
  // A focus outside the buttons falls back to the first one, which exists because an empty set was
  // refused above.
  int focus = box.Focus >= 0 && box.Focus < box.ButtonCount ? box.Focus : 0;
  int pressed = -1;
  auto paint = [&] {
    box.Paint(box, focus, pressed, pixels.data());
    if (own.Window)
      DrawOwnWindow(own, box, pixels);
    else
      SetBoxOverlay(pixels.data(), box.Width, box.Height, box.Colours);
  };
  // The box's pixel under a mouse event's point, by the window it came to.
  auto pointOnBox = [&](Uint32 windowId, int wx, int wy, int* x, int* y) {
    if (own.Window) {
      // Clicks in another window of the program must not be taken for points on this box.
      if (windowId != ownId) return false;
      *x = wx / own.Scale;
      *y = wy / own.Scale;
      return true;
    }
    return BoxOverlayPoint(wx, wy, x, y);
  };

  paint();
  int answer = NoAnswer;
  while (answer == NoAnswer) {
    SDL_Event e;
    // The wait ends every 100 ms without an event so that a lost display is noticed; otherwise the
    // loop could wait on a box nobody sees.
    if (!SDL_WaitEventTimeout(&e, 100)) {
      if (DisplayIsLost()) answer = BoxNotShown;
      continue;
    }
    switch (e.type) {
      case SDL_QUIT:  // SIGINT, SIGTERM
      case SDL_APP_TERMINATING:
        // This loop has taken the event from the queue, so the close request is passed on to the
        // program here.
        Dispatch({WindowMessage::Close});
        answer = BoxInterrupted;
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            // The main window's close is a close request for the program too.
            if (e.window.windowID != ownId) Dispatch({WindowMessage::Close});
            answer = BoxLeft;
            break;
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (own.Window)
              paint();
            else
              ShowAgain();
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            ReleaseAllInput();
            break;
          default:
            break;
        }
        break;
      case SDL_KEYDOWN: {
        const SDL_Keycode key = e.key.keysym.sym;
        const bool back = (e.key.keysym.mod & KMOD_SHIFT) != 0;
        // Alt+Enter is tested before plain Enter, or switching to full screen would also press the
        // focused button.
        if (key == SDLK_ESCAPE) {
          answer = BoxLeft;
        } else if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT)) {
          if (!own.Window) ToggleFullScreen();
        } else if (key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_SPACE) {
          answer = focus;
        } else if (key == SDLK_TAB || key == SDLK_RIGHT || key == SDLK_DOWN) {
          // Adding the count less one steps back without going negative: of 3 buttons, Shift+Tab
          // on 0 gives (0 + 2) % 3 = 2. Shift does not turn the arrow keys round.
          focus = (focus + (back && key == SDLK_TAB ? box.ButtonCount - 1 : 1)) % box.ButtonCount;
          paint();
        } else if (key == SDLK_LEFT || key == SDLK_UP) {
          focus = (focus + box.ButtonCount - 1) % box.ButtonCount;
          paint();
        }
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.button != SDL_BUTTON_LEFT) break;
        int x = 0, y = 0;
        const int at = pointOnBox(e.button.windowID, e.button.x, e.button.y, &x, &y) ? ButtonAt(box, x, y) : -1;
        if (e.type == SDL_MOUSEBUTTONDOWN) {
          if (at < 0) break;
          pressed = focus = at;
        } else {
          // A button answers only if the release falls on the one that was pressed; sliding off
          // before letting go cancels the click, though the focus stays there.
          if (pressed >= 0 && at == pressed) answer = pressed;
          pressed = -1;
        }
        paint();
        break;
      }
      default:
        break;
    }
  }

  LastOwnBoxClosedMs = NowMs();
  --OwnBoxesOpen;
  // Both settings return to what they were before the box, whether the game had the cursor hidden
  // or shown.
  SDL_ShowCursor(cursor);
  SDL_SetRelativeMouseMode(relative);
  if (own.Window)
    SDL_DestroyWindow(own.Window);
  else if (MainWindow())
    ClearBoxOverlay();
  return answer;
}

}  // namespace sdl

int WindowRunBox(const BoxLayout& box) { return sdl::RunBoxOnMainThread(box); }
