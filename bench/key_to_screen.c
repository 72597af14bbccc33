// Key to screen, measured at the X server: presses a key with XTest and waits
// for the first damage after which a region of the screen differs in content
// from what it showed before the key. A change no wider than a caret (a blink)
// does not count. Prints one JSON line: the milliseconds of each key, how many
// keys showed no change in time, and the pixels the screen redrew for each key
// (the damage from its press to the end of the gap after it, anywhere).
//
//   key-to-screen --window ID --rect X,Y,W,H [--samples 30] [--warmup 2]
//                 [--gap 250] [--timeout 2000] [--key a]
//
// The window gets the keyboard focus; the rectangle is in root coordinates.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <errno.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>

// A caret is one or two pixels wide; a typed character is several.
#define CARET_WIDTH 3

typedef struct {
  int x, y, width, height;
} Rect;

typedef struct {
  Display* display;
  Window root;
  Rect region;
  int damage_event;
  XImage* image;
  XShmSegmentInfo shm;
  unsigned char* before;
  size_t bytes;
  double painted;  // pixels damaged since the last key was pressed
} Probe;

static double now_ms(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (double)ts.tv_sec * 1000.0 + (double)ts.tv_nsec / 1e6;
}

static void die(const char* what) {
  fprintf(stderr, "key-to-screen: %s\n", what);
  exit(1);
}

static int overlaps(const Rect* r, const XRectangle* area) {
  return area->x < r->x + r->width && r->x < area->x + area->width && area->y < r->y + r->height &&
         r->y < area->y + area->height;
}

static void capture(Probe* p) {
  if (!XShmGetImage(p->display, p->root, p->image, p->region.x, p->region.y, AllPlanes))
    die("could not read the screen");
}

// How wide the part of the region that differs from `before` is, in pixels (0: the same).
static int changed_width(const Probe* p) {
  const size_t row_bytes = (size_t)p->image->bytes_per_line;
  const int pixel = p->image->bits_per_pixel / 8;
  int left = p->region.width, right = -1;
  for (int y = 0; y < p->region.height; y++) {
    const unsigned char* now = (const unsigned char*)p->image->data + (size_t)y * row_bytes;
    const unsigned char* then = p->before + (size_t)y * row_bytes;
    if (memcmp(now, then, (size_t)p->region.width * (size_t)pixel) == 0) continue;
    for (int x = 0; x < p->region.width; x++) {
      if (memcmp(now + x * pixel, then + x * pixel, (size_t)pixel) == 0) continue;
      if (x < left) left = x;
      if (x > right) right = x;
    }
  }
  return right < 0 ? 0 : right - left + 1;
}

// Handles every event already there; answers whether one of them damaged the region.
static int drain(Probe* p) {
  int touched = 0;
  while (XPending(p->display)) {
    XEvent event;
    XNextEvent(p->display, &event);
    if (event.type != p->damage_event + XDamageNotify) continue;
    const XDamageNotifyEvent* damage = (const XDamageNotifyEvent*)&event;
    p->painted += (double)damage->area.width * (double)damage->area.height;
    if (overlaps(&p->region, &damage->area)) touched = 1;
  }
  return touched;
}

// Waits up to `ms` for events; answers whether any arrived.
static int wait_events(Probe* p, double ms) {
  if (XEventsQueued(p->display, QueuedAlready) > 0) return 1;
  if (ms <= 0) return 0;
  struct pollfd fd = {ConnectionNumber(p->display), POLLIN, 0};
  int ready = poll(&fd, 1, (int)(ms + 0.999));
  if (ready < 0 && errno != EINTR) die("poll failed");
  return ready > 0 || XPending(p->display) > 0;
}

// Lets the screen settle for `ms`, handling what arrives meanwhile.
static void idle(Probe* p, double ms) {
  const double until = now_ms() + ms;
  for (double left = ms; left > 0; left = until - now_ms())
    if (wait_events(p, left)) drain(p);
  drain(p);
}

static void press(Probe* p, KeyCode code) {
  XTestFakeKeyEvent(p->display, code, True, CurrentTime);
  XTestFakeKeyEvent(p->display, code, False, CurrentTime);
  XFlush(p->display);
}

// Waits until the region has had no damage for `quiet` ms (at most `limit` ms), so that a key is
// pressed on a still screen and no drawing from before it is taken for its own.
static void settle(Probe* p, double quiet, double limit) {
  const double until = now_ms() + limit;
  double calm_since = now_ms();
  while (now_ms() < until && now_ms() - calm_since < quiet) {
    const double left = quiet - (now_ms() - calm_since);
    if (wait_events(p, left) && drain(p)) calm_since = now_ms();
  }
}

// One key: ms from its press to the damage that changed the region, or -1 after `timeout`.
static double one_key(Probe* p, KeyCode code, double timeout) {
  settle(p, 50, 1000);
  capture(p);
  memcpy(p->before, p->image->data, p->bytes);
  p->painted = 0;
  const double pressed = now_ms();
  press(p, code);
  for (;;) {
    const double left = pressed + timeout - now_ms();
    if (left <= 0 || !wait_events(p, left)) return -1;
    // The time is taken when the damage arrives, before the region is read.
    const double arrived = now_ms();
    if (!drain(p)) continue;
    capture(p);
    if (changed_width(p) > CARET_WIDTH) return arrived - pressed;
  }
}

static int parse_rect(const char* text, Rect* r) {
  return sscanf(text, "%d,%d,%d,%d", &r->x, &r->y, &r->width, &r->height) == 4 && r->width > 0 && r->height > 0;
}

int main(int argc, char** argv) {
  Window window = 0;
  Rect region = {0, 0, 0, 0};
  int samples = 30, warmup = 2;
  double gap = 250, timeout = 2000;
  const char* key = "a";
  for (int i = 1; i + 1 < argc; i += 2) {
    const char* name = argv[i];
    const char* value = argv[i + 1];
    if (strcmp(name, "--window") == 0) window = (Window)strtoul(value, NULL, 0);
    else if (strcmp(name, "--rect") == 0) { if (!parse_rect(value, &region)) die("--rect wants X,Y,W,H"); }
    else if (strcmp(name, "--samples") == 0) samples = atoi(value);
    else if (strcmp(name, "--warmup") == 0) warmup = atoi(value);
    else if (strcmp(name, "--gap") == 0) gap = atof(value);
    else if (strcmp(name, "--timeout") == 0) timeout = atof(value);
    else if (strcmp(name, "--key") == 0) key = value;
    else die("unknown option");
  }
  if (window == 0 || region.width == 0 || samples < 1) die("usage: key-to-screen --window ID --rect X,Y,W,H [--samples N]");

  Probe p = {0};
  p.display = XOpenDisplay(NULL);
  if (!p.display) die("cannot open the display");
  int event_base, error_base, major, minor;
  if (!XTestQueryExtension(p.display, &event_base, &error_base, &major, &minor)) die("no XTEST on this display");
  if (!XDamageQueryExtension(p.display, &p.damage_event, &error_base)) die("no DAMAGE on this display");
  if (!XShmQueryExtension(p.display)) die("no MIT-SHM on this display");
  p.root = DefaultRootWindow(p.display);
  p.region = region;

  const int screen = DefaultScreen(p.display);
  p.image = XShmCreateImage(p.display, DefaultVisual(p.display, screen), (unsigned)DefaultDepth(p.display, screen),
                            ZPixmap, NULL, &p.shm, (unsigned)region.width, (unsigned)region.height);
  if (!p.image) die("cannot make the screen image");
  p.bytes = (size_t)p.image->bytes_per_line * (size_t)region.height;
  p.shm.shmid = shmget(IPC_PRIVATE, p.bytes, IPC_CREAT | 0600);
  if (p.shm.shmid < 0) die("shmget failed");
  p.shm.shmaddr = p.image->data = shmat(p.shm.shmid, NULL, 0);
  p.shm.readOnly = False;
  if (!XShmAttach(p.display, &p.shm)) die("XShmAttach failed");
  shmctl(p.shm.shmid, IPC_RMID, NULL);  // gone once both sides detach
  p.before = malloc(p.bytes);
  if (!p.before) die("out of memory");

  const KeyCode code = XKeysymToKeycode(p.display, XStringToKeysym(key));
  if (code == 0) die("no key code for --key");
  // Damage to the root window reports drawing anywhere on the screen.
  Damage damage = XDamageCreate(p.display, p.root, XDamageReportRawRectangles);
  XSetInputFocus(p.display, window, RevertToParent, CurrentTime);
  XSync(p.display, False);
  idle(&p, gap);

  double* times = calloc((size_t)samples, sizeof *times);
  double* painted = calloc((size_t)samples, sizeof *painted);
  if (!times || !painted) die("out of memory");
  for (int i = 0; i < warmup + samples; i++) {
    const double ms = one_key(&p, code, timeout);
    idle(&p, gap);
    if (i < warmup) continue;
    times[i - warmup] = ms;
    painted[i - warmup] = p.painted;
  }
  int missed = 0;
  printf("{\"samples\":[");
  for (int i = 0, shown = 0; i < samples; i++) {
    if (times[i] < 0) missed++;
    else printf("%s%.3f", shown++ ? "," : "", times[i]);
  }
  printf("],\"missed\":%d,\"painted\":[", missed);
  for (int i = 0; i < samples; i++) printf("%s%.0f", i ? "," : "", painted[i]);
  printf("]}\n");
  XDamageDestroy(p.display, damage);
  XShmDetach(p.display, &p.shm);
  XCloseDisplay(p.display);
  return 0;
}
