// Start and reset of the whole window system: stock objects, the desktop, the
// classes the system registers itself, and the input script named by the
// environment. Everything starts on the first call of any platform function;
// tests reset it to a fresh state. Calls every module's reset.
#pragma once

namespace w32 {

void EnsureWindowSystem();
void ResetWindowSystem();
void CreateDesktop();

}  // namespace w32
