#include "calculator/Calculator.h"

namespace calculator {
void showCalculator() {}
}  // namespace calculator
