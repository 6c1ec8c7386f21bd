#pragma once

class QWidget;

namespace calculator {

// Shows the one calculator window modeless, or brings it forward with its state.
void showCalculator();

}  // namespace calculator
