#pragma once

namespace shell {

// Shows the opening window; the start-up goes on from its timer.
void startProgram();

}  // namespace shell
