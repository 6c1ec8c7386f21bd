#pragma once

// The hourglass pointer while a command opens databases or windows.

namespace platform::ui {

void hourglassOn();
void hourglassOff();

class HourglassScope {
public:
    HourglassScope() { hourglassOn(); }
    ~HourglassScope() { hourglassOff(); }
    HourglassScope(const HourglassScope&) = delete;
    HourglassScope& operator=(const HourglassScope&) = delete;
};

}  // namespace platform::ui
