#pragma once

namespace shell {

// Shows the opening window; the start-up goes on from its timer.
void startProgram();

// Shows the menu screen (a new FrmMain, loaded, shown modeless).
void showMenu();

// Fills ModCommon's unit registry with the five rows of the menu; a unit whose
// window is not part of the program yet gets an empty factory.
void fillUnitRegistry();

}  // namespace shell
