#pragma once

// Keys on the buttons of the program's windows, as on every desktop:
// - Enter on a focused push button presses it (Space already does);
// - Esc presses the window's cancelling button (its ｷｬﾝｾﾙ, 閉じる or 戻る, or the
//   ＯＫ of a box that has no other button) where it names one, and otherwise does
//   nothing: a dialog is never hidden behind its buttons' backs.
// Enter moves of the windows' own text boxes are theirs and stay as they are.

class QAbstractButton;
class QWidget;

namespace platform::ui {

// Gives a window these keys. Buttons made after the call get them when the
// window is shown.
void useButtonKeys(QWidget* window, QAbstractButton* escapeButton = nullptr);

}  // namespace platform::ui
