#include "shell/Shell.h"

namespace shell {
void startProgram() {}
}  // namespace shell
