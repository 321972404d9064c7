// The display the window layer chooses before it starts, from the
// environment alone.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "platform/pmwin.h"

namespace {

// One row of the table: three environment values going in, then the returned problem and the
// QT_QPA_PLATFORM expected afterwards. Null and the empty string are separate inputs, and the
// "empty values" row expects both to count as no display.
struct Case {
  const char* what;
  const char* qpa;  // QT_QPA_PLATFORM before; null: unset
  const char* display;
  const char* wayland;
  const char* problem;  // null: there is a display
  const char* chosen;   // QT_QPA_PLATFORM after; null: unset
};

// Null has to go to unsetenv, because setenv needs a real string. The 1 lets a value replace what
// the row before left.
void Set(const char* name, const char* value) {
  if (value) setenv(name, value, 1);
  else unsetenv(name);
}

TEST(PmChooseDisplay, PrefersX11AndNamesWhatIsMissing) {
  const Case cases[] = {
      {"X11 only", nullptr, ":0", nullptr, nullptr, nullptr},
      {"Wayland with XWayland", nullptr, ":0", "wayland-0", nullptr, "xcb"},
      {"nothing", nullptr, nullptr, nullptr, "DISPLAY is not set", nullptr},
      {"empty values", nullptr, "", "", "DISPLAY is not set", nullptr},
      {"the user's platform", "offscreen", nullptr, nullptr, nullptr, "offscreen"},
      {"the user's platform on Wayland", "wayland", ":0", "wayland-0", nullptr, "wayland"},
  };
  for (const Case& c : cases) {
    // The environment outlives a row, and PmChooseDisplay may itself have written "xcb" here, so
    // all three variables are put back each time.
    Set("QT_QPA_PLATFORM", c.qpa);
    Set("DISPLAY", c.display);
    Set("WAYLAND_DISPLAY", c.wayland);
    const char* problem = PmChooseDisplay();
    // std::string cannot be built from null, so null becomes a marker on both sides.
    EXPECT_EQ(std::string(problem ? problem : "(none)"), std::string(c.problem ? c.problem : "(none)"))
        << c.what;
    const char* chosen = getenv("QT_QPA_PLATFORM");
    EXPECT_EQ(std::string(chosen ? chosen : "(unset)"), std::string(c.chosen ? c.chosen : "(unset)"))
        << c.what;
  }
}

}  // namespace
