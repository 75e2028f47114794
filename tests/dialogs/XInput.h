// Real input from outside the program under test: a connection of its own to
// the X server, which finds a window by its title and sends keys and clicks
// through the server's test extension, as a user's keyboard and mouse do.
#pragma once

#include <string>

namespace xinput {

class Display {
 public:
  Display();
  ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;
  bool Ok() const { return m_dpy != nullptr; }

  // The top-level window with this title once it is on the screen; 0 after
  // timeoutMs.
  unsigned long WaitForWindow(const std::string& title, int timeoutMs = 20000);
  bool WindowGone(const std::string& title) { return Find(title) == 0; }
  // Whether the window of this title has gone within timeoutMs.
  bool WaitGone(const std::string& title, int timeoutMs);
  // Asks window w to close, as its title bar's close button does.
  void Close(unsigned long w);
  // Gives window w the keyboard focus and sends a key (an X keysym name:
  // "Return", "Escape", "2", "Tab"), pressed and released.
  void Key(unsigned long w, const char* keysym);
  void Type(unsigned long w, const std::string& text);

 private:
  unsigned long Find(const std::string& title);
  void* m_dpy = nullptr;
};

}  // namespace xinput
