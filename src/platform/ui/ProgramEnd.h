#pragma once

// The end of the program. The program calls endProgram(); tests install a hook
// to see that it was asked to end instead of ending the test process.

#include <functional>

namespace platform::ui {

// Closes every window and leaves the event loop; the process then ends.
void endProgram();

// Replaces what endProgram does (nullptr restores the real end); returns the old hook.
std::function<void()> setEndHook(std::function<void()> hook);

// How often endProgram was called in this process (for tests).
int endRequests();

}  // namespace platform::ui
