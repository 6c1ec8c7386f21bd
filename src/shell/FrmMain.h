#pragma once

// The menu screen: five buttons and the unit menu open the drill units; the file
// menu reaches the settings, clearing and compaction of the score file; the help
// menu the help file and the version box.

#include <QMainWindow>

#include <array>

class QAction;
class QLabel;
class QMenu;
class QPushButton;

namespace platform::ui {
class AnimatedLabel;
class PictureSurface;
}

namespace shell {

class FrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit FrmMain(QWidget* parent = nullptr);

    void Form_Load();
    void Form_Activate();
    void Form_Unload();
    void MainCmd_Click(int index);
    void mnuProNo_Click(int index);
    void mnuFileNo_Click(int index);
    void mnuHelpNo_Click(int index);

    platform::ui::PictureSurface* FXImage1 = nullptr;
    std::array<QPushButton*, 5> MainCmd{};
    platform::ui::PictureSurface* FXImage2 = nullptr;
    platform::ui::AnimatedLabel* FXLabel1 = nullptr;
    QLabel* Label2 = nullptr;
    QMenu* mnuFile = nullptr;
    QMenu* mnuPro = nullptr;
    QMenu* mnuHelp = nullptr;
    std::array<QAction*, 5> mnuFileNo{};   // index 3 is the separator
    std::array<QAction*, 5> mnuProNo{};
    std::array<QAction*, 4> mnuHelpNo{};   // index 2 is the separator

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void openUnit(int index);
    bool leavingForUnit_ = false;
};

}  // namespace shell
