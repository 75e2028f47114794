/*
 * Drives another program's windows over a separate X connection, opened when the object is made
 * and closed with it. Both waits poll a title search of the window tree, which reads the server
 * afresh at each look, so no window state is kept between calls. Without a connection the search
 * finds nothing, and closing or typing does nothing.
 */
#include "XInput.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace xinput {

namespace {

::Display* D(void* p) { return static_cast<::Display*>(p); }

std::string TitleOf(::Display* dpy, Window w) {
  std::string title;
  Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
  Atom netName = XInternAtom(dpy, "_NET_WM_NAME", False);
  Atom type;
  int format;
  unsigned long n, after;
  unsigned char* data = nullptr;
  // The length counts 32-bit units, so up to 4096 bytes of title are read. A window without this
  // property leaves data null and falls through to the older WM_NAME.
  if (XGetWindowProperty(dpy, w, netName, 0, 1024, False, utf8, &type, &format, &n, &after, &data) == Success && data) {
    title.assign(reinterpret_cast<char*>(data), n);
    XFree(data);
    return title;
  }
  char* name = nullptr;
  if (XFetchName(dpy, w, &name) && name) {
    title = name;
    XFree(name);
  }
  return title;
}

// Depth first, a window before its children, since a window manager may wrap the titled window in
// a frame. The root is depth 0; windows at depth 4 are still compared, but their children are not.
Window FindIn(::Display* dpy, Window w, const std::string& title, int depth) {
  XWindowAttributes a;
  if (XGetWindowAttributes(dpy, w, &a) && a.map_state == IsViewable && TitleOf(dpy, w) == title) return w;
  if (depth > 3) return 0;
  Window root, parent, *kids = nullptr;
  unsigned int n = 0;
  if (!XQueryTree(dpy, w, &root, &parent, &kids, &n)) return 0;
  Window found = 0;
  for (unsigned int i = 0; i < n && !found; ++i) found = FindIn(dpy, kids[i], title, depth + 1);
  if (kids) XFree(kids);
  return found;
}

}  // namespace

Display::Display() { m_dpy = XOpenDisplay(nullptr); }

Display::~Display() {
  if (m_dpy) XCloseDisplay(D(m_dpy));
}

unsigned long Display::Find(const std::string& title) {
  if (!m_dpy) return 0;
  return FindIn(D(m_dpy), DefaultRootWindow(D(m_dpy)), title, 0);
}

unsigned long Display::WaitForWindow(const std::string& title, int timeoutMs) {
  // The deadline limits the search only: with 50 ms, a window found at the first look is returned
  // after about 300 ms.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    if (unsigned long w = Find(title)) {
      // Drawn and ready for input: a moment after it is mapped.
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      return w;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return 0;
}

bool Display::WaitGone(const std::string& title, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    if (WindowGone(title)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // One last look, so that a window closing during the final sleep, or a timeout of 0, still gets
  // a true answer.
  return WindowGone(title);
}

void Display::Close(unsigned long w) {
  if (!m_dpy || !w) return;
  ::Display* dpy = D(m_dpy);
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = w;
  ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
  ev.xclient.data.l[1] = CurrentTime;
  XSendEvent(dpy, w, False, NoEventMask, &ev);
  XSync(dpy, False);
}

void Display::Key(unsigned long w, const char* keysym) {
  if (!m_dpy || !w) return;
  ::Display* dpy = D(m_dpy);
  // Over the window, with the focus in it.
  XWindowAttributes a;
  XGetWindowAttributes(dpy, w, &a);
  int x = 0, y = 0;
  Window child;
  // Halfway across and 10 pixels down: a window 400 wide at (100, 50) gives the root position
  // (300, 60).
  XTranslateCoordinates(dpy, w, DefaultRootWindow(dpy), a.width / 2, 10, &x, &y, &child);
  XTestFakeMotionEvent(dpy, -1, x, y, CurrentTime);
  XSetInputFocus(dpy, w, RevertToPointerRoot, CurrentTime);
  XSync(dpy, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const KeyCode code = XKeysymToKeycode(dpy, XStringToKeysym(keysym));
  XTestFakeKeyEvent(dpy, code, True, CurrentTime);
  XTestFakeKeyEvent(dpy, code, False, CurrentTime);
  XSync(dpy, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

// Letters and digits are their own keysym names. Each character costs at least the 200 ms of
// pauses in Key.
void Display::Type(unsigned long w, const std::string& text) {
  for (char c : text) {
    const char s[2] = {c, 0};
    Key(w, s);
  }
}

}  // namespace xinput
