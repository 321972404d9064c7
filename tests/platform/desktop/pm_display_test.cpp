// The display the window layer chooses before it starts, from the
// environment alone.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "platform/pmwin.h"

namespace {

struct Case {
  const char* what;
  const char* qpa;  // QT_QPA_PLATFORM before; null: unset
  const char* display;
  const char* wayland;
  const char* problem;  // null: there is a display
  const char* chosen;   // QT_QPA_PLATFORM after; null: unset
};

void Set(const char* name, const char* value) {
  if (value) setenv(name, value, 1);
  else unsetenv(name);
}

// No test may rely on a display: the X servers named here never answer (no
// test uses display 1999), so the cases show the choice and the probe's
// answer without one.
TEST(PmChooseDisplay, PrefersX11AndNamesWhatIsMissing) {
  const char* const deaf = "no X server answers at DISPLAY=:1999";
  const Case cases[] = {
      {"X11 that does not answer", nullptr, ":1999", nullptr, deaf, nullptr},
      {"Wayland with XWayland", nullptr, ":1999", "wayland-0", deaf, "xcb"},
      {"nothing", nullptr, nullptr, nullptr, "DISPLAY is not set", nullptr},
      {"empty values", nullptr, "", "", "DISPLAY is not set", nullptr},
      {"not a display name", nullptr, "nowhere", nullptr, "DISPLAY=nowhere names no display", nullptr},
      {"X11 named, DISPLAY unset", "xcb", nullptr, nullptr, "DISPLAY is not set", "xcb"},
      {"X11 named, with options", "xcb:nograb", ":1999", nullptr, deaf, "xcb:nograb"},
      {"X11 named, DISPLAY empty", "xcb", "", nullptr, "DISPLAY is not set", "xcb"},
      {"the user's platform", "offscreen", nullptr, nullptr, nullptr, "offscreen"},
      {"the user's platform on Wayland", "wayland", ":1999", "wayland-0", nullptr, "wayland"},
  };
  for (const Case& c : cases) {
    Set("QT_QPA_PLATFORM", c.qpa);
    Set("DISPLAY", c.display);
    Set("WAYLAND_DISPLAY", c.wayland);
    const char* problem = PmChooseDisplay();
    EXPECT_EQ(std::string(problem ? problem : "(none)"), std::string(c.problem ? c.problem : "(none)"))
        << c.what;
    const char* chosen = getenv("QT_QPA_PLATFORM");
    EXPECT_EQ(std::string(chosen ? chosen : "(unset)"), std::string(c.chosen ? c.chosen : "(unset)"))
        << c.what;
  }
}

}  // namespace
