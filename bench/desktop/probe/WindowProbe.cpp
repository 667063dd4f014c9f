// Watches a window through the X server, the way a player's eyes would: clicks it with XTest,
// then records every drawing the server reports on it (DAMAGE) and what each one changed.
//
//   bp_window_probe WINDOW click X Y
//   bp_window_probe WINDOW watch SECONDS [X Y]
//   bp_window_probe WINDOW at X Y [X Y ...]
//   bp_window_probe WINDOW grab
//   bp_window_probe 0 first-paint COMMAND [ARG ...]
//
// `grab` writes the window's pixels to stdout as a binary PPM. `first-paint` starts COMMAND
// (in the background; it keeps running) and prints `first_paint_ms=... window=... pid=...`:
// the start to the first drawing the server reports on the first top-level window mapped
// after it that leaves more than one colour in it (the server's fill of a new window is no
// paint), with that window and the command's process.
// `at` prints the colour of each of those pixels (hex RGB, one line), to tell which parts of
// the picture a click changed.
// X Y are window pixels from the top-left. `watch` clicks at X Y (when given) and watches for
// SECONDS; it prints one line of key=value figures:
//   frames      drawings seen (requests arriving within 3 ms count as one frame)
//   distinct    frames that changed at least one pixel
//   redrawn     pixels drawn, summed over every rectangle the server reported
//   changed     pixels that changed, summed over the frames
//   first_ms    click to the first frame that changed a pixel
//   last_ms     click to the last frame that changed a pixel
//   touched     pixels that changed at least once (what the watched span really changed)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

double Now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

int Fail(const std::string& why) {
  std::fprintf(stderr, "bp_window_probe: %s\n", why.c_str());
  return 1;
}

void Click(Display* dpy, Window win, int x, int y) {
  int rx = 0, ry = 0;
  Window child = 0;
  XTranslateCoordinates(dpy, win, DefaultRootWindow(dpy), x, y, &rx, &ry, &child);
  XTestFakeMotionEvent(dpy, -1, rx, ry, CurrentTime);
  XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
  XFlush(dpy);
  XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
  XFlush(dpy);
}

// The window's pixels as the server holds them, 4 bytes each, rows top to bottom.
struct Mirror {
  int w = 0, h = 0;
  std::vector<uint32_t> px;
  std::vector<uint8_t> touched;  // per pixel: changed at least once (when not empty)

  // Fetches a rectangle; returns how many of its pixels differ from what was there.
  int64_t Update(Display* dpy, Window win, int x, int y, int rw, int rh) {
    x = std::max(0, x);
    y = std::max(0, y);
    rw = std::min(rw, w - x);
    rh = std::min(rh, h - y);
    if (rw <= 0 || rh <= 0) return 0;
    XImage* img = XGetImage(dpy, win, x, y, static_cast<unsigned>(rw), static_cast<unsigned>(rh),
                            AllPlanes, ZPixmap);
    if (!img) return 0;
    int64_t changed = 0;
    for (int j = 0; j < rh; ++j) {
      for (int i = 0; i < rw; ++i) {
        const auto v = static_cast<uint32_t>(XGetPixel(img, i, j) & 0xFFFFFF);
        uint32_t& m = px[static_cast<size_t>(y + j) * w + x + i];
        if (m != v) {
          ++changed;
          if (!touched.empty()) touched[static_cast<size_t>(y + j) * w + x + i] = 1;
        }
        m = v;
      }
    }
    XDestroyImage(img);
    return changed;
  }
};

// True when the window shows more than one colour (sampled every 8 pixels).
bool Painted(Display* dpy, Window win) {
  XWindowAttributes wa{};
  if (!XGetWindowAttributes(dpy, win, &wa) || wa.width <= 0 || wa.height <= 0) return false;
  XImage* img = XGetImage(dpy, win, 0, 0, static_cast<unsigned>(wa.width),
                          static_cast<unsigned>(wa.height), AllPlanes, ZPixmap);
  if (!img) return false;
  const unsigned long first = XGetPixel(img, 0, 0) & 0xFFFFFF;
  bool more = false;
  for (int y = 0; y < wa.height && !more; y += 8) {
    for (int x = 0; x < wa.width && !more; x += 8)
      more = (XGetPixel(img, x, y) & 0xFFFFFF) != first;
  }
  XDestroyImage(img);
  return more;
}

struct Box {
  int x0, y0, x1, y1;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    return Fail(
        "usage: bp_window_probe WINDOW click X Y | watch SECONDS [X Y] | at X Y ... | grab"
        " | first-paint COMMAND ...");
  }
  const Window win = std::strtoul(argv[1], nullptr, 0);
  const std::string mode = argv[2];
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) return Fail("cannot open the display");
  int ev = 0, er = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(dpy, &ev, &er, &major, &minor)) return Fail("no XTest");

  if (mode == "click") {
    if (argc < 5) return Fail("click needs X Y");
    Click(dpy, win, std::atoi(argv[3]), std::atoi(argv[4]));
    XSync(dpy, False);
    XCloseDisplay(dpy);
    return 0;
  }
  if (mode == "first-paint") {
    if (argc < 4) return Fail("first-paint needs a command");
    int damageEvent = 0, damageError = 0;
    if (!XDamageQueryExtension(dpy, &damageEvent, &damageError)) return Fail("no DAMAGE");
    const Window root = DefaultRootWindow(dpy);
    XSelectInput(dpy, root, SubstructureNotifyMask);
    XSync(dpy, False);
    const double t0 = Now();
    const pid_t pid = fork();
    if (pid < 0) return Fail("cannot start the command");
    if (pid == 0) {
      setsid();  // outlives the probe, and is ended as a group of its own
      // Its output would hold the caller's pipe open as long as it runs.
      const int quiet = open("/dev/null", O_RDWR);
      if (quiet >= 0) {
        dup2(quiet, 0);
        dup2(quiet, 1);
        dup2(quiet, 2);
      }
      execvp(argv[3], argv + 3);
      _exit(127);
    }
    Window shown = 0;
    Damage damage = 0;
    XEvent e;
    while (Now() - t0 < 30) {
      if (!XPending(dpy)) {
        pollfd p{ConnectionNumber(dpy), POLLIN, 0};
        poll(&p, 1, 20);
        continue;
      }
      XNextEvent(dpy, &e);
      if (!shown && e.type == MapNotify && e.xmap.event == root && !e.xmap.override_redirect) {
        shown = e.xmap.window;
        damage = XDamageCreate(dpy, shown, XDamageReportNonEmpty);
        XSync(dpy, False);
      } else if (shown && e.type == damageEvent + XDamageNotify &&
                 reinterpret_cast<XDamageNotifyEvent*>(&e)->drawable == shown) {
        // The server's own fill of a newly mapped window is damage too: a paint is a picture
        // of more than one colour.
        XDamageSubtract(dpy, damage, 0, 0);
        if (!Painted(dpy, shown)) continue;
        std::printf("first_paint_ms=%.1f window=%lu pid=%d\n", (Now() - t0) * 1000, shown,
                    static_cast<int>(pid));
        XDamageDestroy(dpy, damage);
        XCloseDisplay(dpy);
        return 0;
      }
    }
    kill(-pid, SIGTERM);
    return Fail("the command showed no window within 30 s");
  }
  if (mode == "grab") {
    XWindowAttributes wa{};
    if (!XGetWindowAttributes(dpy, win, &wa)) return Fail("no such window");
    XImage* img = XGetImage(dpy, win, 0, 0, static_cast<unsigned>(wa.width),
                            static_cast<unsigned>(wa.height), AllPlanes, ZPixmap);
    if (!img) return Fail("cannot read the window's pixels");
    std::printf("P6\n%d %d\n255\n", wa.width, wa.height);
    std::vector<unsigned char> row(static_cast<size_t>(wa.width) * 3);
    for (int y = 0; y < wa.height; ++y) {
      for (int x = 0; x < wa.width; ++x) {
        const unsigned long v = XGetPixel(img, x, y);
        row[static_cast<size_t>(x) * 3] = static_cast<unsigned char>(v >> 16);
        row[static_cast<size_t>(x) * 3 + 1] = static_cast<unsigned char>(v >> 8);
        row[static_cast<size_t>(x) * 3 + 2] = static_cast<unsigned char>(v);
      }
      std::fwrite(row.data(), 1, row.size(), stdout);
    }
    XDestroyImage(img);
    XCloseDisplay(dpy);
    return 0;
  }
  if (mode == "at") {
    if (argc < 5 || (argc - 3) % 2 != 0) return Fail("at needs pairs X Y");
    XWindowAttributes wa{};
    if (!XGetWindowAttributes(dpy, win, &wa)) return Fail("no such window");
    XImage* img = XGetImage(dpy, win, 0, 0, static_cast<unsigned>(wa.width),
                            static_cast<unsigned>(wa.height), AllPlanes, ZPixmap);
    if (!img) return Fail("cannot read the window's pixels");
    std::string line;
    for (int i = 3; i + 1 < argc; i += 2) {
      const int x = std::atoi(argv[i]), y = std::atoi(argv[i + 1]);
      char v[16] = "-";  // off the window
      if (x >= 0 && y >= 0 && x < wa.width && y < wa.height) {
        std::snprintf(v, sizeof v, "%06lx", XGetPixel(img, x, y) & 0xFFFFFF);
      }
      line += (line.empty() ? "" : " ") + std::string(v);
    }
    XDestroyImage(img);
    XCloseDisplay(dpy);
    std::printf("%s\n", line.c_str());
    return 0;
  }
  if (mode != "watch" || argc < 4) return Fail("unknown mode");
  const double seconds = std::atof(argv[3]);
  const bool click = argc >= 6;

  int damageEvent = 0, damageError = 0;
  if (!XDamageQueryExtension(dpy, &damageEvent, &damageError)) return Fail("no DAMAGE");
  XWindowAttributes wa{};
  if (!XGetWindowAttributes(dpy, win, &wa)) return Fail("no such window");
  Mirror mirror;
  mirror.w = wa.width;
  mirror.h = wa.height;
  mirror.px.assign(static_cast<size_t>(mirror.w) * mirror.h, 0);
  const Damage damage = XDamageCreate(dpy, win, XDamageReportRawRectangles);
  XSync(dpy, False);
  mirror.Update(dpy, win, 0, 0, mirror.w, mirror.h);
  mirror.touched.assign(mirror.px.size(), 0);
  // Drawing reported before the click belongs to no frame of ours.
  XEvent e;
  while (XPending(dpy)) XNextEvent(dpy, &e);

  const double t0 = Now();
  if (click) Click(dpy, win, std::atoi(argv[4]), std::atoi(argv[5]));
  const double clicked = Now();

  int frames = 0, distinct = 0;
  int64_t redrawn = 0, changed = 0;
  double first = -1, last = -1;
  const int fd = ConnectionNumber(dpy);
  std::vector<Box> boxes;
  while (Now() - t0 < seconds) {
    if (!XPending(dpy)) {
      pollfd p{fd, POLLIN, 0};
      poll(&p, 1, 20);
      continue;
    }
    // One frame: everything reported until the server is quiet for 3 ms.
    const double arrived = Now();
    boxes.clear();
    for (;;) {
      while (XPending(dpy)) {
        XNextEvent(dpy, &e);
        if (e.type != damageEvent + XDamageNotify) continue;
        const auto* d = reinterpret_cast<XDamageNotifyEvent*>(&e);
        redrawn += int64_t{d->area.width} * d->area.height;
        boxes.push_back(
            {d->area.x, d->area.y, d->area.x + d->area.width, d->area.y + d->area.height});
      }
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 3) <= 0 && !XPending(dpy)) break;
    }
    if (boxes.empty()) continue;
    ++frames;
    int64_t delta = 0;
    for (const Box& b : boxes) {
      delta += mirror.Update(dpy, win, b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
    }
    if (delta > 0) {
      ++distinct;
      changed += delta;
      if (first < 0) first = arrived - clicked;
      last = arrived - clicked;
    }
  }
  XDamageDestroy(dpy, damage);
  XCloseDisplay(dpy);
  int64_t touched = 0;
  for (uint8_t t : mirror.touched) touched += t;
  std::printf(
      "frames=%d distinct=%d redrawn=%lld changed=%lld first_ms=%.2f last_ms=%.1f touched=%lld\n",
      frames, distinct, static_cast<long long>(redrawn), static_cast<long long>(changed),
      first * 1000, last * 1000, static_cast<long long>(touched));
  return 0;
}
