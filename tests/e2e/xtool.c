/* A small X client for the end-to-end tests.
 *
 *   xtool close WINDOW       asks WINDOW to close as a window manager's close box does
 *                            (a WM_DELETE_WINDOW client message)
 *   xtool bells SECONDS      counts the bells rung on the display for SECONDS and prints
 *                            the count
 *   xtool find TITLE         prints the id of the mapped top-level window called TITLE
 *   xtool destroy WINDOW     destroys WINDOW from this connection, as a misbehaving window
 *                            manager or a tool like `xdotool windowclose` does
 */
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <sys/time.h>

static int Close(Display* d, Window w) {
  XEvent ev;
  memset(&ev, 0, sizeof ev);
  ev.xclient.type = ClientMessage;
  ev.xclient.window = w;
  ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = (long)XInternAtom(d, "WM_DELETE_WINDOW", False);
  ev.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, w, False, NoEventMask, &ev);
  XFlush(d);
  return 0;
}

/* Set when the server refuses the destroy: the window was gone already. */
static int destroy_failed = 0;
static int NoteError(Display* d, XErrorEvent* e) {
  (void)d;
  (void)e;
  destroy_failed = 1;
  return 0;
}

/* Destroys the window and waits until the server has done it. */
static int Destroy(Display* d, Window w) {
  XSetErrorHandler(NoteError);
  XDestroyWindow(d, w);
  XSync(d, False);
  if (destroy_failed) fprintf(stderr, "xtool: cannot destroy window %lu\n", (unsigned long)w);
  return destroy_failed;
}

static int Bells(Display* d, double seconds) {
  int opcode, event_base, error_base, major = XkbMajorVersion, minor = XkbMinorVersion;
  if (!XkbQueryExtension(d, &opcode, &event_base, &error_base, &major, &minor)) {
    fprintf(stderr, "xtool: no XKB extension\n");
    return 1;
  }
  XkbSelectEvents(d, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
  XSync(d, False);
  printf("ready\n");
  fflush(stdout);
  struct timeval start, now;
  gettimeofday(&start, NULL);
  int count = 0;
  int fd = ConnectionNumber(d);
  for (;;) {
    while (XPending(d)) {
      XEvent ev;
      XNextEvent(d, &ev);
      if (ev.type == event_base && ((XkbAnyEvent*)&ev)->xkb_type == XkbBellNotify) ++count;
    }
    gettimeofday(&now, NULL);
    double left = seconds - (now.tv_sec - start.tv_sec) - (now.tv_usec - start.tv_usec) / 1e6;
    if (left <= 0) break;
    fd_set set;
    FD_ZERO(&set);
    FD_SET(fd, &set);
    struct timeval tv = {(long)left, (long)((left - (long)left) * 1e6)};
    select(fd + 1, &set, NULL, NULL, &tv);
  }
  printf("%d\n", count);
  return 0;
}

/* Whether the window's title (_NET_WM_NAME, else WM_NAME, in any text encoding that
 * holds ASCII as itself) is `title`. */
static int TitleIs(Display* d, Window w, const char* title) {
  const Atom props[2] = {XInternAtom(d, "_NET_WM_NAME", False), XA_WM_NAME};
  for (int i = 0; i < 2; ++i) {
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char* value = NULL;
    if (XGetWindowProperty(d, w, props[i], 0, 1024, False, AnyPropertyType, &type, &format, &n,
                           &after, &value) == Success &&
        value) {
      int match = format == 8 && strlen(title) == n && memcmp(value, title, n) == 0;
      XFree(value);
      if (type != None) return match;
    }
  }
  return 0;
}

static Window FindIn(Display* d, Window w, const char* title) {
  XWindowAttributes attr;
  if (TitleIs(d, w, title) && XGetWindowAttributes(d, w, &attr) && attr.map_state == IsViewable) {
    return w;
  }
  Window root, parent, *children = NULL;
  unsigned n = 0;
  Window found = 0;
  if (XQueryTree(d, w, &root, &parent, &children, &n)) {
    for (unsigned i = 0; i < n && !found; ++i) found = FindIn(d, children[i], title);
    if (children) XFree(children);
  }
  return found;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: xtool close WINDOW | bells SECONDS | find TITLE | destroy WINDOW\n");
    return 2;
  }
  Display* d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "xtool: cannot open display\n");
    return 1;
  }
  int rc = 2;
  if (strcmp(argv[1], "close") == 0) {
    rc = Close(d, (Window)strtoul(argv[2], NULL, 0));
  } else if (strcmp(argv[1], "destroy") == 0) {
    rc = Destroy(d, (Window)strtoul(argv[2], NULL, 0));
  } else if (strcmp(argv[1], "bells") == 0) {
    rc = Bells(d, atof(argv[2]));
  } else if (strcmp(argv[1], "find") == 0) {
    Window w = FindIn(d, DefaultRootWindow(d), argv[2]);
    if (w) printf("%lu\n", (unsigned long)w);
    rc = w ? 0 : 1;
  }
  XCloseDisplay(d);
  return rc;
}
