#pragma once

// The opening window: the animated label over cycling flames; after more than
// four seconds the start-up opens the databases and shows the menu.

#include <QWidget>

#include <cstdint>

class QLabel;
class QTimer;

namespace platform::ui {
class AnimatedLabel;
}

namespace shell {

// The outcomes of OpenInitial.
inline constexpr std::int16_t StartOk = 0;
inline constexpr std::int16_t StartEnded = 1;   // the program was ended (problem file missing)
inline constexpr std::int16_t StartError = 3;   // a run-time error was caught while opening

class FrmOpen : public QWidget {
    Q_OBJECT
public:
    FrmOpen();

    void Form_Load();
    void Timer1_Timer();
    void Form_Unload();
    virtual void CheckStart();
    void OpenInitial(std::int16_t& status);

    platform::ui::AnimatedLabel* FXLabel1 = nullptr;
    QLabel* fire1 = nullptr;
    QLabel* fire2 = nullptr;
    QLabel* fire3 = nullptr;
    QLabel* fire4 = nullptr;
    QLabel* fxblue = nullptr;
    QTimer* Timer1 = nullptr;

    // Whole seconds on the steady clock (ModCommon::monotonicSeconds), rounded,
    // at the end of the load handler.
    double SplashStart = 0;
    int FlameFrame = 0;

private:
    bool startingUp_ = false;   // set once CheckStart takes the window down

protected:
    // The label's caption-effect script (part of the load handler).
    virtual void PlayLabelScript();
    void closeEvent(QCloseEvent* event) override;
};

}  // namespace shell
