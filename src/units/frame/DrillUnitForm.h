#pragma once

// The frame the five drill screens share: members, shared controls, set-up, the
// status bar and its prompts, the redraw request, the question cycle, the
// commands of the toolbar and the menus, the answer boxes' focus colours and
// Enter navigation, marking, and the close that returns to the menu screen.
// Each unit derives from it and adds its own screen and procedures.

#include "units/frame/SheetRules.h"
#include "units/frame/UnitTables.h"

#include "platform/db/Database.h"
#include "platform/ui/PictureSurface.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVariant>
#include <QVector>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QTimer;
class QToolBar;

namespace drill {

// The data control of a drill screen: the database file and the record source.
struct DataControl {
    QString databaseName;
    QString recordSource;
};

// Colours and tab stops of a text box, as the drill screens use them.
void setForeColor(QWidget* box, QRgb colour);
QRgb foreColor(const QWidget* box);
void setBackColor(QWidget* box, QRgb colour);
QRgb backColor(const QWidget* box);
void setTabStop(QWidget* box, bool on);
bool tabStop(const QWidget* box);
// The text colour of a label.
void setTextColour(QWidget* label, QRgb colour);
// A label of a control array: its name and its index (property "Index").
QLabel* arrayLabel(QWidget* parent, const QString& name, int index, const QString& text = {});

// Runs fn under an error trap: a run-time error shows its text in the error box.
// Returns false when an error was caught.
bool trapErrors(const std::function<void()>& fn);
// The same with a report of its own, given the error's number (0 where the
// error has none) and its text.
bool trapErrors(const std::function<void()>& fn, const std::function<void(int, const QString&)>& report);

// The shortest text of a number in its own precision: 16.67 (single) shows
// "16.67", 20 shows "20", 0.5 shows "0.5".
QString shortestText(float value);
QString shortestText(double value);
// A stored value as text: numbers by the rule above, texts as they are.
QString valueText(const QVariant& value);

class DrillUnitForm : public QWidget {
    Q_OBJECT
public:
    ~DrillUnitForm() override;

    // ---- Members ------------------------------------------------------------
    std::int16_t UnitProNo = 0;
    QWidget* SelfForm = nullptr;
    QPointer<QWidget> HintForm;
    QString UnitTitle;
    std::array<QVariant, CellCount> CorrectAns{};
    std::array<std::int16_t, CellCount> Scored{};
    std::int16_t CurBox = 0;
    std::int16_t LastBox = 0;
    std::int16_t QType = 0;
    std::int16_t GuideOn = 0;
    std::int16_t FullPoints = -1;
    std::int16_t PicCell = 0;
    std::int16_t BoxCount = 0;

    // ---- Shared controls ----------------------------------------------------
    QVector<QLineEdit*> Anser;
    QLabel* Q_No = nullptr;
    QLabel* Scor = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label14 = nullptr;
    platform::ui::PictureSurface* FXImage1 = nullptr;
    QWidget* StatusBar1 = nullptr;
    QVector<QLabel*> Panels;            // StatusBar1's panels 1 to 3, index 0 to 2
    QToolBar* Toolbar1 = nullptr;
    QVector<QAction*> Buttons;          // Toolbar1's buttons by index from 1 (0 unused)
    QMenuBar* MenuBar = nullptr;
    QMenu* mnuFile = nullptr;
    QVector<QAction*> mnuFileNo;
    QMenu* mnustady = nullptr;          // "mnuStady" in units 12 and 15
    QVector<QAction*> mnustadyNo;
    QMenu* mnuHelp = nullptr;
    QVector<QAction*> mnuHelpNo;
    DataControl Data1;

    // ---- Operations ---------------------------------------------------------
    void make_prob();
    virtual void marking();
    virtual void Gaid_On_Off() {}

    // The prompt shown in the status bar's third panel.
    QString prompt() const;
    void setPrompt(const QString& text);
    // The redraw request of FXImage1.
    void requestRedraw();

    // The client area below the menu bar: toolbar, FXImage1 and status bar.
    QWidget* clientArea() const { return client_; }
    const UnitSetup& setup() const { return setup_; }

    // ---- Event handlers -----------------------------------------------------
    void Form_Load();
    void Form_Unload(bool& cancel);
    void FXImage1_Notify();
    void Toolbar1_ButtonClick(int index);
    void mnuFileNo_Click(int index);
    void mnustadyNo_Click(int index);
    void mnuHelpNo_Click(int index);
    void Anser_GotFocus(int index);
    void Anser_LostFocus(int index);
    void Anser_KeyPress(int index, std::int16_t& keyAscii);

    // Puts the focus into an answer box the way Enter and the program do: its
    // text selected, so that typing replaces it.
    void focusAnswer(QLineEdit* box);

    void setVisible(bool visible) override;

protected:
    explicit DrillUnitForm(int proNo, QWidget* parent = nullptr);

    // ---- Hooks of the unit --------------------------------------------------
    // Set-up step 2: the unit's data-bound controls.
    virtual void loadDataControls() {}
    // Set-up step 6: the unit's sheet at opening (unit 13 clears it).
    virtual void loadSheet() {}
    // Set-up step 8: the introduction lines (units 12 and 15).
    virtual void loadIntroduction() {}
    // Question cycle step 3: clearing the answer sheet.
    virtual void clearSheet() = 0;
    // Question cycle step 10: reading the drawn question and building it.
    virtual void readQuestion(platform::db::Recordset& question) = 0;
    // After step 11, once both record sets are closed.
    virtual void afterRecordsetsClosed() {}
    // Between steps 13 and 14: laying out the question's lines and boxes.
    virtual void layoutQuestion() {}
    // The unit's hint window, made when the hint command first shows it.
    virtual QWidget* createHintForm() = 0;

    // Runs the command of a toolbar button or menu item.
    void runCommand(Command command);

    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildToolbar();
    void buildMenus();
    void layoutClient();
    void updateClock();
    void enableQuestionCommands();
    void showHintForm();
    static void closeWindowNamed(const QString& name);

    const UnitSetup& setup_;
    QWidget* client_ = nullptr;
    QTimer* clock_ = nullptr;
    bool loaded_ = false;
    bool exiting_ = false;
};

}  // namespace drill

using drill::DrillUnitForm;
