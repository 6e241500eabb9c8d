// The presenter: turns the visible buffer and the palette into a picture
// in the main window, and the frame clock that paces every flip.
//
// Two ways to the screen, chosen when the window is made:
//   - the graphics card: an accelerated SDL renderer with a streaming
//     texture the size of the picture (512 or 640 wide); the palette is
//     applied here into 32-bit rows, the card scales;
//   - the window's own surface, where there is no hardware renderer (a
//     virtual X server, a software GL): the palette and the scale-up are
//     applied here, straight into the surface.
// Either way only the rows that changed since the last picture are
// converted and sent, and on the window surface only the columns of each
// that changed (while the reels spin, a third of the width); a picture
// that did not change sends nothing, and an expose or a new size sends
// everything. The frame clock, not the driver's
// vsync, decides when a picture comes.

#include <time.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/sdl/host.h"
#include "platform/sdl/row_scaler.h"

namespace sdl {
namespace {

// --- what is shown (main thread only) -------------------------------------

// A picture of palette indices, rows back to back, and which of its rows
// changed since whoever reads it last looked, with the columns of each
// that changed.
struct TakenPicture {
  std::vector<uint8_t> Pixels;
  int Width = 0, Height = 0;
  PaletteEntry Colours[256] = {};
  std::vector<uint8_t> RowChanged;  // one flag a row
  std::vector<ColumnSpan> Changed;  // a row's changed columns, where it is flagged
  std::vector<uint64_t> Keys;       // a row's key as taken, 0 unknown
  bool AnyChanged = false;
  bool AllChanged = true;  // a new size or palette: every row counts as changed
};

// Row y of `picture` changed in `span` too.
void MarkChanged(TakenPicture& picture, int y, ColumnSpan span) {
  const auto at = static_cast<size_t>(y);
  ColumnSpan& marked = picture.Changed[at];
  if (picture.RowChanged[at]) {
    marked.First = std::min(marked.First, span.First);
    marked.End = std::max(marked.End, span.End);
  } else {
    marked = span;
    picture.RowChanged[at] = 1;
  }
  picture.AnyChanged = true;
}

// Copies into `into` the columns of the rows of `pixels` (w x h at
// `pitch`) that differ from what it holds, marking them; with `keys` (one
// a row), a row whose key is the one it holds is not even compared.
// Allocates only when the size changes.
void TakeRows(TakenPicture& into, const uint8_t* pixels, int pitch, int w, int h, const PaletteEntry* colours,
              const uint64_t* keys = nullptr) {
  if (w != into.Width || h != into.Height) {
    into.Width = w;
    into.Height = h;
    into.Pixels.assign(static_cast<size_t>(w) * h, 0);
    into.RowChanged.assign(static_cast<size_t>(h), 0);
    into.Changed.assign(static_cast<size_t>(h), ColumnSpan{0, 0});
    into.Keys.assign(static_cast<size_t>(h), 0);
    into.AllChanged = true;
  }
  if (!pixels) return;
  if (colours && std::memcmp(into.Colours, colours, sizeof into.Colours) != 0) {
    std::memcpy(into.Colours, colours, sizeof into.Colours);
    into.AllChanged = true;
  }
  for (int y = 0; y < h; ++y) {
    uint64_t& held = into.Keys[static_cast<size_t>(y)];
    if (keys && keys[y] == held && held != 0) continue;
    held = keys ? keys[y] : 0;
    uint8_t* row = into.Pixels.data() + static_cast<size_t>(y) * w;
    const uint8_t* from = pixels + static_cast<size_t>(y) * pitch;
    const ColumnSpan span = ChangedColumns(row, from, w);
    if (span.First >= span.End) continue;
    std::memcpy(row + span.First, from + span.First, static_cast<size_t>(span.End - span.First));
    MarkChanged(into, y, span);
  }
}

void ClearChanges(TakenPicture& picture) {
  std::fill(picture.RowChanged.begin(), picture.RowChanged.end(), 0);
  picture.AnyChanged = false;
  picture.AllChanged = false;
}

// What the main thread shows.
TakenPicture Game;
// Everything is to be drawn again: a new size, an expose, a palette change.
bool RedrawAll = true;

// A box over the picture (the please-wait box, a dialog, a warning).
struct Overlay {
  std::vector<uint8_t> Pixels;
  int Width = 0, Height = 0;
  const PaletteEntry* Colours = nullptr;
};
Overlay Box;
// Boxes are at most this many times their size: dialog units at four pixels.
constexpr int BoxMaxScale = 2;

WindowScale ScaleMode = WindowScale::Whole;

// The graphics card's way.
SDL_Renderer* Renderer = nullptr;
SDL_Texture* GameTexture = nullptr;
int TextureWidth = 0, TextureHeight = 0;
SDL_Texture* BoxTexture = nullptr;
std::vector<uint32_t> Staging;  // converted rows on their way to a texture

// The surface's way.
SDL_Surface* LastSurface = nullptr;
std::vector<uint16_t> Columns;      // FillColumns for the fit scale
int ColumnsFrom = 0, ColumnsTo = 0;  // the widths Columns was made for

// Where the game picture and the box went in the output, in its pixels.
SDL_Rect GameDest{0, 0, 0, 0};
SDL_Rect BoxDest{0, 0, 0, 0};
int OutWidth = 0, OutHeight = 0;

RowColours Colours32;
const char* PathName = "none";

// --- the hand-over from a flipping thread ----------------------------------

// Between a flipping thread and the main thread: the flipping thread
// copies the rows that changed into the mailed picture and goes on at
// once; the main thread takes them from there when it wakes. So a frame
// costs the flipping thread no wait for the main thread, and neither a
// second wake-up. Never destroyed: the process may end while a thread
// still posts.
std::mutex& HandOver = *new std::mutex;
TakenPicture& Mailed = *new TakenPicture;
bool MailedFresh = false;
bool Released = false;  // the display is gone: nothing is handed over any more

std::atomic<int64_t> PeriodNs{1'000'000'000 / 60};

// With SELVARINTH_STATS set, the pictures of the run are counted and the
// figures written to stderr when the window goes: the time from the
// program's start to the first picture of the emulation thread, the rate
// of its pictures after that, and the rows the presenter sent.
const uint64_t StartMs = NowMs();
uint64_t RunPictures = 0, FirstRunPictureMs = 0, LastRunPictureMs = 0;
uint64_t PicturesShown = 0, PicturesUnchanged = 0, RowsSent = 0, ColumnsSent = 0;

timespec NextFrame{};
bool NextFrameSet = false;

// Main thread: takes `picture` into Game.
void Take(const ScreenPicture& picture) {
  TakeRows(Game, picture.Pixels, picture.Pitch, picture.Pixels ? picture.Width : 0,
           picture.Pixels ? picture.Height : 0, picture.Colours);
}

void ForgetChanges() {
  ClearChanges(Game);
  RedrawAll = false;
}

// Where a w x h picture goes in an outW x outH output: by the scale mode,
// at most `maxScale` times, centred. A whole scale that does not reach 1
// shrinks the picture to fit.
SDL_Rect Placement(int w, int h, int outW, int outH, WindowScale mode, int maxScale) {
  SDL_Rect dest{0, 0, 0, 0};
  if (w <= 0 || h <= 0 || outW <= 0 || outH <= 0) return dest;
  const int scale = std::min({outW / w, outH / h, maxScale});
  if (mode == WindowScale::Whole && scale >= 1) {
    dest.w = w * scale;
    dest.h = h * scale;
  } else {
    // Aspect kept: the narrower of the two ratios, in whole pixels.
    if (int64_t{outW} * h <= int64_t{outH} * w) {
      dest.w = std::min(outW, w * maxScale);
      dest.h = static_cast<int>(int64_t{dest.w} * h / w);
    } else {
      dest.h = std::min(outH, h * maxScale);
      dest.w = static_cast<int>(int64_t{dest.h} * w / h);
    }
    dest.w = std::max(dest.w, 1);
    dest.h = std::max(dest.h, 1);
  }
  dest.x = (outW - dest.w) / 2;
  dest.y = (outH - dest.h) / 2;
  return dest;
}

bool SameRect(const SDL_Rect& a, const SDL_Rect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

void PlaceAll(int outW, int outH) {
  const SDL_Rect game = Placement(Game.Width, Game.Height, outW, outH, ScaleMode, 1 << 16);
  const SDL_Rect box = Placement(Box.Width, Box.Height, outW, outH, WindowScale::Whole, BoxMaxScale);
  if (outW != OutWidth || outH != OutHeight || !SameRect(game, GameDest) || !SameRect(box, BoxDest))
    RedrawAll = true;
  OutWidth = outW;
  OutHeight = outH;
  GameDest = game;
  BoxDest = box;
}

void MapColours(const SDL_PixelFormat* format, const PaletteEntry* entries) {
  uint32_t pixels[256];
  for (int i = 0; i < 256; ++i) pixels[i] = SDL_MapRGB(format, entries[i].Red, entries[i].Green, entries[i].Blue);
  SetRowColours(Colours32, pixels);
}

// --- the surface's way -----------------------------------------------------

// Draws rows of `pixels` (w x h) scaled into `dest` of `out`: the columns
// in `spans` of the rows marked in `changed`, or everything where
// `changed` is null; returns the output written as rectangles into
// `rects` (room for `room`; none when null), merging neighbours.
int DrawScaled(SDL_Surface* out, const uint8_t* pixels, int w, int h, const SDL_Rect& dest,
               const uint8_t* changed, const ColumnSpan* spans, SDL_Rect* rects, int room) {
  auto* base = static_cast<uint8_t*>(out->pixels);
  const bool whole = dest.w % w == 0 && dest.h % h == 0 && dest.w / w == dest.h / h;
  const int scale = whole ? dest.w / w : 0;
  if (!whole && (ColumnsFrom != w || ColumnsTo != dest.w)) {
    Columns.resize(static_cast<size_t>(dest.w));
    FillColumns(w, dest.w, Columns.data());
    ColumnsFrom = w;
    ColumnsTo = dest.w;
  }
  int count = 0;
  for (int y = 0; y < h; ++y) {
    if (changed && !changed[y]) continue;
    const RowSpan span = OutputRowsOf(y, h, dest.h);
    if (span.First >= span.End) continue;
    // The source columns [from, to) and the output columns [left, right)
    // that show them.
    const int from = changed ? spans[y].First : 0, to = changed ? spans[y].End : w;
    if (from >= to) continue;
    const int left = OutputRowsOf(from, w, dest.w).First, right = OutputRowsOf(to - 1, w, dest.w).End;
    if (left >= right) continue;
    const uint8_t* source = pixels + static_cast<size_t>(y) * w;
    auto rowAt = [&](int r) {
      return reinterpret_cast<uint32_t*>(base + static_cast<size_t>(dest.y + r) * out->pitch) + dest.x + left;
    };
    uint32_t* first = rowAt(span.First);
    int made = 1;
    if (scale == 2) {
      ScaleRowDouble(source + from, to - from, Colours32, first, rowAt(span.First + 1));
      made = 2;
    } else if (whole) {
      ScaleRowWhole(source + from, to - from, scale, Colours32, first);
    } else {
      ScaleRowColumns(source, Columns.data() + left, right - left, Colours32, first);
    }
    // The row repeated: a copy of the one just made.
    for (int r = span.First + made; r < span.End; ++r)
      std::memcpy(rowAt(r), first, static_cast<size_t>(right - left) * 4);
    ++RowsSent;
    ColumnsSent += static_cast<uint64_t>(to - from);
    if (!rects) continue;
    const SDL_Rect piece{dest.x + left, dest.y + span.First, right - left, span.End - span.First};
    SDL_Rect* last = count > 0 ? &rects[count - 1] : nullptr;
    if (last && last->y + last->h == piece.y && last->x == piece.x && last->w == piece.w) {
      last->h += piece.h;
    } else if (count < room) {
      rects[count++] = piece;
    } else {
      // Out of room: the last grows to take this one in as well.
      const int x0 = std::min(last->x, piece.x), x1 = std::max(last->x + last->w, piece.x + piece.w);
      *last = SDL_Rect{x0, last->y, x1 - x0, piece.y + piece.h - last->y};
    }
  }
  return count;
}

void ShowOnSurface(SDL_Window* window) {
  SDL_Surface* out = SDL_GetWindowSurface(window);
  if (!out || out->format->BytesPerPixel != 4) return;
  if (out != LastSurface) RedrawAll = true;  // a new size gives a new surface
  LastSurface = out;
  PlaceAll(out->w, out->h);
  const bool all = RedrawAll || Game.AllChanged || Box.Width > 0;
  if (!all && !Game.AnyChanged) {
    ++PicturesUnchanged;
    return;
  }
  ++PicturesShown;
  if (SDL_MUSTLOCK(out)) SDL_LockSurface(out);
  constexpr int Room = 64;
  SDL_Rect rects[Room];
  int count = 0;
  if (all) SDL_FillRect(out, nullptr, SDL_MapRGB(out->format, 0, 0, 0));
  if (GameDest.w > 0) {
    MapColours(out->format, Game.Colours);
    count = DrawScaled(out, Game.Pixels.data(), Game.Width, Game.Height, GameDest,
                       all ? nullptr : Game.RowChanged.data(), Game.Changed.data(), rects, Room);
  }
  if (Box.Width > 0 && BoxDest.w > 0) {
    MapColours(out->format, Box.Colours);
    DrawScaled(out, Box.Pixels.data(), Box.Width, Box.Height, BoxDest, nullptr, nullptr, nullptr, 0);
  }
  if (SDL_MUSTLOCK(out)) SDL_UnlockSurface(out);
  if (all)
    SDL_UpdateWindowSurface(window);
  else if (count > 0)
    SDL_UpdateWindowSurfaceRects(window, rects, count);
  ForgetChanges();
}

// --- the graphics card's way -----------------------------------------------

// Converts the rows of `pixels` (w wide) marked in `changed` (all where it
// is null) and sends each run of neighbouring rows to `texture`.
void SendRows(SDL_Texture* texture, const uint8_t* pixels, int w, int h, const uint8_t* changed) {
  if (Staging.size() < static_cast<size_t>(w) * h) Staging.resize(static_cast<size_t>(w) * h);
  for (int y = 0; y < h;) {
    if (changed && !changed[y]) {
      ++y;
      continue;
    }
    const int first = y;
    for (; y < h && (!changed || changed[y]); ++y)
      ConvertRow(pixels + static_cast<size_t>(y) * w, w, Colours32, Staging.data() + static_cast<size_t>(y) * w);
    const SDL_Rect run{0, first, w, y - first};
    SDL_UpdateTexture(texture, &run, Staging.data() + static_cast<size_t>(first) * w, w * 4);
    RowsSent += static_cast<uint64_t>(y - first);
    ColumnsSent += static_cast<uint64_t>(y - first) * static_cast<uint64_t>(w);
  }
}

SDL_Texture* MakeTexture(int w, int h) {
  SDL_Texture* t = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
  if (t) SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
  return t;
}

void ShowWithRenderer() {
  int outW = 0, outH = 0;
  if (SDL_GetRendererOutputSize(Renderer, &outW, &outH) != 0) return;
  PlaceAll(outW, outH);
  if (GameDest.w > 0 && (!GameTexture || TextureWidth != Game.Width || TextureHeight != Game.Height)) {
    if (GameTexture) SDL_DestroyTexture(GameTexture);
    GameTexture = MakeTexture(Game.Width, Game.Height);
    TextureWidth = Game.Width;
    TextureHeight = Game.Height;
    RedrawAll = true;
  }
  const bool all = RedrawAll || Game.AllChanged;
  if (!all && !Game.AnyChanged) {
    ++PicturesUnchanged;
    return;
  }
  ++PicturesShown;
  static SDL_PixelFormat* const format = SDL_AllocFormat(SDL_PIXELFORMAT_ARGB8888);
  if (GameDest.w > 0 && GameTexture) {
    MapColours(format, Game.Colours);
    SendRows(GameTexture, Game.Pixels.data(), Game.Width, Game.Height, all ? nullptr : Game.RowChanged.data());
  }
  SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 255);
  SDL_RenderClear(Renderer);
  if (GameDest.w > 0 && GameTexture) SDL_RenderCopy(Renderer, GameTexture, nullptr, &GameDest);
  if (Box.Width > 0 && BoxTexture) SDL_RenderCopy(Renderer, BoxTexture, nullptr, &BoxDest);
  SDL_RenderPresent(Renderer);
  ForgetChanges();
}

void Show() {
  SDL_Window* window = MainWindow();
  if (!window || DisplayIsLost()) return;
  if (Renderer)
    ShowWithRenderer();
  else
    ShowOnSurface(window);
}

// True when the renderer draws on the graphics card, not in a software GL
// that would only move the scale-up's work to another place of the
// processor.
bool OnGraphicsCard(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !(info.flags & SDL_RENDERER_ACCELERATED)) return false;
  if (std::strncmp(info.name, "opengl", 6) != 0) return true;
  using GetString = const unsigned char* (*)(unsigned);
  auto glGetString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned GlRenderer = 0x1F01;
  const auto* name = glGetString ? reinterpret_cast<const char*>(glGetString(GlRenderer)) : nullptr;
  if (!name) return false;
  for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
    if (std::strstr(name, soft)) return false;
  return true;
}

int64_t ToNs(const timespec& t) { return int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; }
timespec FromNs(int64_t ns) {
  return timespec{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}

}  // namespace

bool CreatePresenter(SDL_Window* window, WindowRenderer choice, WindowScale scale) {
  ScaleMode = scale;
  // Where the X server has no direct rendering there is no graphics card
  // to use, and a GL library loaded to find that out would only stay with
  // its threads.
  if (choice == WindowRenderer::Gpu || (choice == WindowRenderer::Auto && X11ServerRendersDirectly())) {
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (renderer && (choice == WindowRenderer::Gpu || OnGraphicsCard(renderer))) {
      Renderer = renderer;
      SDL_RendererInfo info{};
      SDL_GetRendererInfo(renderer, &info);
      PathName = info.name;
      return true;
    }
    if (renderer) SDL_DestroyRenderer(renderer);
  }
  PathName = "surface";
  return true;
}

const char* PresenterName() { return PathName; }

void ShowAgain() {
  RedrawAll = true;
  Show();
}

void SetBoxOverlay(const uint8_t* pixels, int width, int height, const PaletteEntry* colours) {
  Box.Width = width;
  Box.Height = height;
  Box.Pixels.assign(pixels, pixels + static_cast<size_t>(width) * height);
  Box.Colours = colours;
  if (Renderer) {
    if (BoxTexture) {
      int w = 0, h = 0;
      SDL_QueryTexture(BoxTexture, nullptr, nullptr, &w, &h);
      if (w != width || h != height) {
        SDL_DestroyTexture(BoxTexture);
        BoxTexture = nullptr;
      }
    }
    if (!BoxTexture) BoxTexture = MakeTexture(width, height);
    static SDL_PixelFormat* const format = SDL_AllocFormat(SDL_PIXELFORMAT_ARGB8888);
    MapColours(format, colours);
    if (BoxTexture) SendRows(BoxTexture, Box.Pixels.data(), width, height, nullptr);
  }
  ShowAgain();
}

void ClearBoxOverlay() {
  Box = Overlay{};
  ShowAgain();
}

bool BoxOverlayPoint(int windowX, int windowY, int* x, int* y) {
  SDL_Window* window = MainWindow();
  if (!window || Box.Width == 0 || BoxDest.w == 0) return false;
  // Mouse positions are in window points; the output may have more pixels.
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  if (w <= 0 || h <= 0) return false;
  const int64_t px = int64_t{windowX} * OutWidth / w, py = int64_t{windowY} * OutHeight / h;
  if (px < BoxDest.x || py < BoxDest.y || px >= BoxDest.x + BoxDest.w || py >= BoxDest.y + BoxDest.h) return false;
  *x = static_cast<int>((px - BoxDest.x) * Box.Width / BoxDest.w);
  *y = static_cast<int>((py - BoxDest.y) * Box.Height / BoxDest.h);
  return true;
}

void ServicePresent() {
  {
    std::lock_guard<std::mutex> lock(HandOver);
    if (!MailedFresh) return;
    MailedFresh = false;
    if (Mailed.AllChanged || Game.Width != Mailed.Width || Game.Height != Mailed.Height) {
      TakeRows(Game, Mailed.Pixels.data(), Mailed.Width, Mailed.Width, Mailed.Height, Mailed.Colours);
    } else {
      // Game holds what the mailed picture held before these changes, so
      // the columns marked are the ones that differ: no comparing again.
      for (int y = 0; y < Game.Height; ++y) {
        if (!Mailed.RowChanged[static_cast<size_t>(y)]) continue;
        const ColumnSpan span = Mailed.Changed[static_cast<size_t>(y)];
        const size_t at = static_cast<size_t>(y) * Game.Width + static_cast<size_t>(span.First);
        std::memcpy(Game.Pixels.data() + at, Mailed.Pixels.data() + at, static_cast<size_t>(span.End - span.First));
        MarkChanged(Game, y, span);
      }
    }
    ClearChanges(Mailed);
  }
  Show();
}

void Present(const ScreenPicture& picture) {
  if (OnMainThread()) {
    {
      // What a flipping thread mails next is to be taken whole.
      std::lock_guard<std::mutex> lock(HandOver);
      Mailed.AllChanged = true;
    }
    Take(picture);
    Show();
    PumpEvents(0);
    return;
  }
  const uint64_t now = NowMs();
  if (RunPictures++ == 0) FirstRunPictureMs = now;
  LastRunPictureMs = now;
  {
    std::lock_guard<std::mutex> lock(HandOver);
    if (Released) return;
    TakeRows(Mailed, picture.Pixels, picture.Pitch, picture.Pixels ? picture.Width : 0,
             picture.Pixels ? picture.Height : 0, picture.Colours, picture.RowKeys);
    // A picture like the last one shown (a third of them while playing)
    // gives the main thread nothing to do: it is not woken for it.
    if (!Mailed.AnyChanged && !Mailed.AllChanged) return;
    MailedFresh = true;
  }
  WakeMainThread();
}

void ReleasePresenter() {
  std::lock_guard<std::mutex> lock(HandOver);
  Released = true;
  MailedFresh = false;
}

void WaitForNextFrame() {
  // Without a display the emulation thread winds down at once. A start-up
  // asked to end (the refresh measurement, 128 flips, comes late in it)
  // does not wait out its flips either.
  if (DisplayIsLost() || (CloseWasRequested && OnMainThread())) return;
  const int64_t period = PeriodNs.load();
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  int64_t next = NextFrameSet ? ToNs(NextFrame) + period : ToNs(now) + period;
  // Fallen behind by more than a frame (a box, a stall): start afresh
  // rather than rushing through the frames missed.
  if (next < ToNs(now) - period) next = ToNs(now) + period;
  NextFrame = FromNs(next);
  NextFrameSet = true;
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &NextFrame, nullptr) == EINTR) {
  }
}

void SetFrameRate(int hz) { PeriodNs = 1'000'000'000 / (hz > 0 ? hz : 60); }

int64_t FrameNanoseconds() { return PeriodNs.load(); }

void ReleaseScreen() {
  if (std::getenv("SELVARINTH_STATS") && RunPictures > 1) {
    const double seconds = double(LastRunPictureMs - FirstRunPictureMs) / 1000.0;
    std::fprintf(stderr, "stats: first game picture %llu ms after start; %llu pictures in %.2f s, %.2f a second\n",
                 static_cast<unsigned long long>(FirstRunPictureMs - StartMs),
                 static_cast<unsigned long long>(RunPictures), seconds, double(RunPictures - 1) / seconds);
    std::fprintf(stderr,
                 "stats: presented by %s: %llu pictures sent, %llu unchanged, %.1f rows a picture sent, "
                 "%.1f pixels of a row\n",
                 PathName, static_cast<unsigned long long>(PicturesShown),
                 static_cast<unsigned long long>(PicturesUnchanged),
                 PicturesShown ? double(RowsSent) / double(PicturesShown) : 0.0,
                 RowsSent ? double(ColumnsSent) / double(RowsSent) : 0.0);
  }
  if (GameTexture) SDL_DestroyTexture(GameTexture);
  if (BoxTexture) SDL_DestroyTexture(BoxTexture);
  if (Renderer) SDL_DestroyRenderer(Renderer);
  GameTexture = BoxTexture = nullptr;
  Renderer = nullptr;
  TextureWidth = TextureHeight = 0;
  LastSurface = nullptr;
  GameDest = BoxDest = SDL_Rect{0, 0, 0, 0};
  OutWidth = OutHeight = 0;
  RedrawAll = true;
}

void PresentBlack() {
  Take(ScreenPicture{});
  Show();
}

}  // namespace sdl
