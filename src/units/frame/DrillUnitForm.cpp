/*
 * Runs the screen shared by the drill units: it builds the controls from the unit's setup, draws
 * questions, marks answers and carries out commands. Toolbar and menu clicks are looked up in
 * their definition lists and end in runCommand, under trapErrors. The first showing runs
 * Form_Load, make_prob then takes the unit through clearSheet, readQuestion, afterRecordsetsClosed
 * and layoutQuestion in that order, and marking hands a copy of the sheet to markSheet and writes
 * the result back. Anser, CorrectAns, Scored and CurBox are shared by these steps and by the
 * units. Closing goes through Form_Unload, which may refuse it.
 */
#include "units/frame/DrillUnitForm.h"

#include "calculator/Calculator.h"
#include "common/ModCommon.h"
#include "platform/db/DbError.h"
#include "platform/ui/ButtonKeys.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PrinterSetup.h"
#include "platform/ui/ProgramEnd.h"
#include "platform/ui/Twips.h"
#include "records/RecordCommands.h"
#include "shell/ShellDialogs.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <charconv>
#include <stdexcept>

namespace drill {

namespace ui = platform::ui;

// ---- Helpers ------------------------------------------------------------------

void setForeColor(QWidget* box, QRgb colour)
{
    // Line edits draw with Text and labels with WindowText, so setting both makes this work for
    // either kind. Marking stores its verdict in this colour and reads it back through foreColor.
    QPalette p = box->palette();
    p.setColor(QPalette::Text, QColor(colour));
    p.setColor(QPalette::WindowText, QColor(colour));
    box->setPalette(p);
}

QRgb foreColor(const QWidget* box)
{
    // Reads the Text role, so a colour given through setTextColour, which sets WindowText alone,
    // does not show up here.
    return box->palette().color(QPalette::Text).rgb();
}

void setBackColor(QWidget* box, QRgb colour)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Base, QColor(colour));
    box->setPalette(p);
}

QRgb backColor(const QWidget* box)
{
    return box->palette().color(QPalette::Base).rgb();
}

// A tab stop is reached by the Tab key; a box without one still takes a click
// and a focus set by the program.
void setTabStop(QWidget* box, bool on)
{
    box->setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus);
}

bool tabStop(const QWidget* box)
{
    // StrongFocus contains the TabFocus bit and ClickFocus does not, so this reads back what
    // setTabStop chose. Marking and the Enter key both rely on it to tell which boxes count.
    return (box->focusPolicy() & Qt::TabFocus) != 0;
}

void setTextColour(QWidget* label, QRgb colour)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, QColor(colour));
    label->setPalette(p);
}

QLabel* arrayLabel(QWidget* parent, const QString& name, int index, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setProperty("Index", index);
    return l;
}

bool trapErrors(const std::function<void()>& fn)
{
    return trapErrors(fn, [](int, const QString& text) { ui::errorBox(text); });
}

bool trapErrors(const std::function<void()>& fn, const std::function<void(int, const QString&)>& report)
{
    // Returns true when fn ends by itself, an early return inside it included, and false after a
    // reported error. A database error is caught on its own to pass on its number; other standard
    // exceptions are reported with number 0. An exception of another type passes through.
    try {
        fn();
        return true;
    } catch (const platform::db::DbError& e) {
        report(e.number(), e.text());
    } catch (const std::exception& e) {
        report(0, QString::fromUtf8(e.what()));
    }
    return false;
}

QString shortestText(float value)
{
    char buf[64];
    // Without a precision, to_chars writes the fewest digits that read back as the same float, so
    // 0.1f gives 0.1. The fixed format avoids exponents, and 64 characters hold the longest float.
    // No terminating zero is written, so the length comes from res.ptr.
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    return QString::fromLatin1(buf, static_cast<int>(res.ptr - buf));
}

QString shortestText(double value)
{
    // Fixed notation can need over 300 characters for a very large or very small double, hence the
    // longer buffer.
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    return QString::fromLatin1(buf, static_cast<int>(res.ptr - buf));
}

QString valueText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Float:
        return shortestText(value.toFloat());
    case QMetaType::Double: {
        // A single-precision value widened to double shows its own shortest text.
        const double d = value.toDouble();
        const float f = static_cast<float>(d);
        // 0.1f widened to double is 0.10000000149011612; it survives the trip to float and back,
        // so it shows as 0.1. A value that needs double precision changes on that trip and shows
        // its own digits.
        return static_cast<double>(f) == d ? shortestText(f) : shortestText(d);
    }
    default:
        return value.toString();
    }
}

namespace {


QLabel* makeLabel(QWidget* parent, const QString& name, const QString& caption)
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name);
    return l;
}

void makeBoxedLabel(QLabel* l)
{
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, Qt::white);
    l->setPalette(p);
    l->setFrameStyle(QFrame::Box | QFrame::Plain);
    l->setLineWidth(1);
    l->setAlignment(Qt::AlignCenter);
}

}  // namespace

// ---- Construction -------------------------------------------------------------

DrillUnitForm::DrillUnitForm(int proNo, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      setup_(unitSetup(proNo))
{
    setObjectName(setup_.windowName);
    // The window is deleted after a close that was accepted; a close refused in closeEvent leaves
    // it alive.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(setup_.caption);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(pal);
    setFont(ui::jpFont(QStringLiteral("ＭＳ Ｐゴシック"), 11.25, true));

    // The order matters: buildControls makes the client area that holds the toolbar, and the
    // layout to which buildMenus attaches the menu bar.
    buildControls();
    buildToolbar();
    buildMenus();
    // The units' own buttons get their keys when the window is shown.
    ui::useButtonKeys(this);
    // The designed size; the opening sizes and places the window again.
    ui::resizeOuterTw(this, setup_.widthTw, setup_.heightTw);
}

DrillUnitForm::~DrillUnitForm() = default;

void DrillUnitForm::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("ClientArea"));
    layout->addWidget(client_);
    // Toolbar and status bar are in no layout; the filter sees each resize of the client area and
    // layoutClient places them by hand.
    client_->installEventFilter(this);

    FXImage1 = new ui::PictureSurface(client_);
    FXImage1->setObjectName(QStringLiteral("FXImage1"));
    FXImage1->setFill(ui::PictureSurface::Fill::Tile);
    const QString back = ModCommon::GetAppPath() + QStringLiteral("image/drill_back.svg");
    if (QFile::exists(back))
        FXImage1->setPicture(back);
    const QRect fx = setup_.fxImageTw;
    ui::placeTw(FXImage1, fx.x(), fx.y(), fx.width(), fx.height());
    // Under the menu bar the client area holds toolbar and picture surface with
    // the status bar below them, however tall the menu bar is.
    client_->setMinimumSize(FXImage1->geometry().right() + 1, FXImage1->geometry().bottom() + 1 + ui::px(360));
    // Closes the redraw round: requestRedraw sets the request flag, and the handler clears it when
    // the surface notifies.
    connect(FXImage1, &ui::PictureSurface::notify, this, &DrillUnitForm::FXImage1_Notify);

    Label1 = makeLabel(FXImage1, QStringLiteral("Label1"), QStringLiteral("問 題"));
    Label1->setFont(ui::jpFont(QStringLiteral("ＭＳ 明朝"), 12, true));
    ui::placeTw(Label1, 120, 180, 675, 315);

    Q_No = makeLabel(FXImage1, QStringLiteral("Q_No"), QStringLiteral("0"));
    makeBoxedLabel(Q_No);
    setTextColour(Q_No, qRgb(0, 0, 0));
    Q_No->setFont(ui::jpFont(QStringLiteral("ＭＳ ゴシック"), 15.75, true));
    ui::placeTw(Q_No, 840, 120, 915, 375);

    Label14 = makeLabel(FXImage1, QStringLiteral("Label14"), QStringLiteral("得　点"));
    Label14->setFont(ui::jpFont(QStringLiteral("ＭＳ 明朝"), 12, true));
    setTextColour(Label14, setup_.label14Colour);
    ui::placeTw(Label14, setup_.label14Tw.x(), setup_.label14Tw.y(), 915, 315);

    Scor = makeLabel(FXImage1, QStringLiteral("Scor"), QStringLiteral("0"));
    makeBoxedLabel(Scor);
    setTextColour(Scor, qRgb(128, 0, 0));
    Scor->setFont(ui::jpFont(QStringLiteral("ＭＳ ゴシック"), 15.75, true));
    ui::placeTw(Scor, setup_.scorTw.x(), setup_.scorTw.y(), 915, 375);

    // The position in Anser is the box's number in CorrectAns, in the marking sheet and in the
    // unit's own code. Units index Anser directly, so the setup's count has to cover every box
    // they touch.
    for (int i = 0; i < setup_.answerBoxes; ++i) {
        auto* box = new QLineEdit(FXImage1);
        box->setObjectName(QStringLiteral("Anser"));
        box->setProperty("Index", i);
        box->setAlignment(Qt::AlignCenter);
        box->setFont(ui::jpFont(QStringLiteral("ＭＳ 明朝"), 12, true));
        box->setMaxLength(setup_.answerMaxLength);
        // Boxes begin without a tab stop; the unit gives one to the boxes a question uses.
        setTabStop(box, false);
        box->installEventFilter(this);
        Anser.append(box);
    }

    StatusBar1 = new QWidget(client_);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    auto* bar = new QHBoxLayout(StatusBar1);
    bar->setContentsMargins(2, 2, 2, 2);
    bar->setSpacing(2);
    StatusBar1->setFont(ui::jpFont(QStringLiteral("ＭＳ Ｐゴシック"), 9, false));
    // The bar starts with its one panel; the opening adds the others.
    auto* first = new QLabel(StatusBar1);
    first->setObjectName(QStringLiteral("Panel1"));
    first->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    bar->addWidget(first);
    Panels.append(first);
    // The stretch stays last and keeps the panels to the left; Form_Load inserts its panels in
    // front of it.
    bar->addStretch(1);

    clock_ = new QTimer(this);
    // The clock shows minutes, but ticking each second keeps it at most about a second behind a
    // change of minute.
    clock_->setInterval(1000);
    connect(clock_, &QTimer::timeout, this, &DrillUnitForm::updateClock);
}

void DrillUnitForm::buildToolbar()
{
    Toolbar1 = new QToolBar(client_);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    Toolbar1->setFloatable(false);
    Toolbar1->setIconSize(QSize(32, 32));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Twenty buttons fit the narrowest drill screen without an overflow menu.
    Toolbar1->layout()->setSpacing(0);
    Toolbar1->layout()->setContentsMargins(2, 0, 2, 0);
    Toolbar1->setStyleSheet(QStringLiteral("QToolButton { padding: 1px; margin: 0px; }"));
    Buttons.clear();
    // Slot 0 is a placeholder, so that Buttons[i] is the button with number i, counted from 1 as
    // in Toolbar1_ButtonClick. Loops over Buttons have to skip the null.
    Buttons.append(nullptr);
    const auto& defs = toolbarButtons(setup_.proNo);
    for (int i = 0; i < defs.size(); ++i) {
        const int index = i + 1;
        const ToolButtonDef& d = defs[i];
        QAction* a = nullptr;
        if (d.command == Command::None) {
            // A gap takes a number like a button does. Leaving it out would shift the later
            // numbers against the definition list, and a click would run the wrong command.
            auto* gap = new QWidget(Toolbar1);
            gap->setFixedWidth(6);
            a = Toolbar1->addWidget(gap);
        } else {
            // A missing icon leaves its button blank.
            const QString file = ModCommon::GetAppPath() + QStringLiteral("image/toolbar/") + d.icon + QStringLiteral(".svg");
            const QPixmap pm = QFile::exists(file) ? ui::loadPicture(file, QSize(32, 32)) : QPixmap();
            a = Toolbar1->addAction(pm.isNull() ? QIcon() : QIcon(pm), QString());
            a->setToolTip(d.tooltip);
            // Commands that need a question stay disabled until enableQuestionCommands runs at the
            // end of the first successful draw.
            a->setEnabled(!disabledAtOpening(d.command));
        }
        a->setObjectName(QStringLiteral("Button%1").arg(index));
        a->setProperty("Index", index);
        connect(a, &QAction::triggered, this, [this, index] { Toolbar1_ButtonClick(index); });
        Buttons.append(a);
    }
}

void DrillUnitForm::buildMenus()
{
    MenuBar = new QMenuBar(this);
    MenuBar->setObjectName(QStringLiteral("MenuBar"));
    // Keeps the bar inside the window on platforms that would move it to a global menu.
    MenuBar->setNativeMenuBar(false);
    static_cast<QVBoxLayout*>(layout())->setMenuBar(MenuBar);

    // Builds one menu and ties each action to its position in items. Separators count as positions
    // too, so the handler can look the command up in the same list with the index it receives.
    auto build = [this](const QString& caption, const QString& name, const QVector<MenuItemDef>& items,
                        QVector<QAction*>& actions, void (DrillUnitForm::*handler)(int)) {
        QMenu* menu = MenuBar->addMenu(caption);
        menu->setObjectName(name);
        for (int i = 0; i < items.size(); ++i) {
            QAction* a = items[i].caption == QStringLiteral("-") ? menu->addSeparator() : menu->addAction(items[i].caption);
            a->setObjectName(name + QStringLiteral("No"));
            a->setProperty("Index", i);
            if (disabledAtOpening(items[i].command))
                a->setEnabled(false);
            connect(a, &QAction::triggered, this, [this, handler, i] { (this->*handler)(i); });
            actions.append(a);
        }
        return menu;
    };
    mnuFile = build(FileMenuCaption, QStringLiteral("mnuFile"), fileMenuItems(), mnuFileNo, &DrillUnitForm::mnuFileNo_Click);
    mnustady = build(StudyMenuCaption, setup_.studyMenuName, studyMenuItems(setup_.proNo), mnustadyNo,
                     &DrillUnitForm::mnustadyNo_Click);
    mnuHelp = build(HelpMenuCaption, QStringLiteral("mnuHelp"), helpMenuItems(), mnuHelpNo, &DrillUnitForm::mnuHelpNo_Click);
}

void DrillUnitForm::layoutClient()
{
    const int w = client_->width();
    const int h = client_->height();
    Toolbar1->setGeometry(0, 0, w, ui::px(630));
    // The height of 360 twips is the same as the reserve in the client area's minimum size in
    // buildControls; if they differ, the bar covers the picture surface or leaves a gap.
    StatusBar1->setGeometry(0, h - ui::px(360), w, ui::px(360));
}

bool DrillUnitForm::eventFilter(QObject* watched, QEvent* event)
{
    // Returning false lets the client area handle its own resize as well.
    if (watched == client_ && event->type() == QEvent::Resize) {
        layoutClient();
        return false;
    }
    auto* box = qobject_cast<QLineEdit*>(watched);
    // Stays -1 for the client area and for a line edit outside Anser, which then get the default
    // treatment.
    const int index = box ? static_cast<int>(Anser.indexOf(box)) : -1;
    if (index >= 0) {
        switch (event->type()) {
        case QEvent::FocusIn:
            Anser_GotFocus(index);
            break;
        case QEvent::FocusOut:
            Anser_LostFocus(index);
            break;
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            // Both Enter keys count as 13, and other keys as the first character of their text.
            // Keys without text, such as the arrows, leave 0 and do not reach Anser_KeyPress.
            std::int16_t keyAscii = 0;
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                keyAscii = 13;
            else if (!key->text().isEmpty())
                keyAscii = static_cast<std::int16_t>(key->text().at(0).unicode());
            if (keyAscii != 0)
                Anser_KeyPress(index, keyAscii);
            break;   // every key reaches the box as usual
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- Opening --------------------------------------------------------------------

void DrillUnitForm::setVisible(bool visible)
{
    // The opening waits for the first showing because Form_Load calls virtual methods, which would
    // not reach the unit's class from this constructor. loaded_ is set first, so that a showing
    // during Form_Load or after a hide does not start it again.
    if (visible && !loaded_) {
        loaded_ = true;
        Form_Load();
    }
    QWidget::setVisible(visible);
}

void DrillUnitForm::Form_Load()
{
    const auto report = [this](int, const QString& text) {
        ui::msgBox(text, ui::MsgStyle::OkPlain, setup_.loadErrorTitle);
    };
    // An error skips the remaining steps and is reported under the unit's own title; setVisible
    // then goes on to show the window as far as it was set up.
    trapErrors([this] {
        // 1. The data control.
        Data1.databaseName = ModCommon::ProblemDbPath;
        Data1.recordSource = setup_.recordSource;
        // 2. The unit's data-bound controls.
        loadDataControls();
        // 3 to 5. Unit number, references, title.
        ModCommon::CurrentProNo = setup_.proNo;
        // runCommand uses these three for saving, ranking and going back.
        UnitProNo = setup_.proNo;
        SelfForm = this;
        UnitTitle = setup_.unitTitle;
        // 6. LastBox; the unit's sheet at opening.
        if (setup_.lastBox > 0)
            LastBox = setup_.lastBox;
        loadSheet();
        // 7. Status bar: date, time and the start prompt.
        auto* bar = static_cast<QHBoxLayout*>(StatusBar1->layout());
        // With one panel present, the next is inserted at position 1 and named Panel2, then Panel3
        // at position 2, both before the stretch. updateClock and setPrompt do nothing until all
        // three exist, so they are called after this loop.
        while (Panels.size() < 3) {
            auto* panel = new QLabel(StatusBar1);
            panel->setObjectName(QStringLiteral("Panel%1").arg(Panels.size() + 1));
            panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            bar->insertWidget(static_cast<int>(Panels.size()), panel);
            Panels.append(panel);
        }
        // Called once by hand because the timer first fires after a full second.
        updateClock();
        clock_->start();
        Panels[2]->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        setPrompt(StartPrompt);
        // 8. Introduction lines.
        loadIntroduction();
        // 9. Start time of the visit.
        ModCommon::UnitStartTime = ModCommon::secondsSinceMidnight();
        // 10. Redraw request.
        requestRedraw();
        // 11. Size and place.
        ui::resizeOuterTw(this, setup_.widthTw, setup_.heightTw);
        ui::centreOnScreen(this);
    }, report);
}

void DrillUnitForm::updateClock()
{
    if (Panels.size() < 3)
        return;
    const QDateTime now = QDateTime::currentDateTime();
    Panels[0]->setText(now.date().toString(QStringLiteral(" yyyy/MM/dd ")));
    Panels[1]->setText(now.time().toString(QStringLiteral(" H:mm ")));
}

QString DrillUnitForm::prompt() const
{
    return Panels.size() >= 3 ? Panels[2]->text() : QString();
}

void DrillUnitForm::setPrompt(const QString& text)
{
    if (Panels.size() < 3)
        return;
    Panels[2]->setText(text);
    Panels[2]->adjustSize();
    // Fits the panel to the new text, so it shrinks again after a long prompt.
    Panels[2]->setFixedWidth(Panels[2]->sizeHint().width());
}

void DrillUnitForm::requestRedraw()
{
    FXImage1->setRedrawRequest(true);
}

void DrillUnitForm::FXImage1_Notify()
{
    FXImage1->setRedrawRequest(false);
}

// ---- The question cycle ----------------------------------------------------------

void DrillUnitForm::make_prob()
{
    // An error at any step leaves the later ones undone: the old question is already cleared, but
    // the counter does not rise and the commands keep their state.
    trapErrors([this] {
        // 1. Confirmation.
        const QString text = QStringLiteral("新規に問題を作成します。") + ModCommon::CrLf + QStringLiteral("よろしいですか？");
        // Asked before anything is cleared, so answering No leaves the current question and its
        // answers as they are.
        if (ui::msgBox(text, ui::MsgStyle::YesNoQuestion, QStringLiteral("確認ウィンドウ")) != ui::MsgAnswer::Yes)
            return;
        // 2. Expected answers and marks.
        CorrectAns.fill(QVariant(0));
        // Marks of the last question would otherwise count for the new one. readQuestion then
        // overwrites the expected answers of the boxes it uses.
        Scored.fill(0);
        // 3. The unit's clearing.
        clearSheet();
        // 4. Input prompt.
        setPrompt(InputPrompt);
        // 5 to 9. Draw the question.
        platform::db::RecordsetPtr all =
            ModCommon::problemDb().openRecordset(setup_.questionTable, platform::db::RecordsetType::Dynaset);
        all->moveLast();
        // The number drawn is used directly as 問題No in the filter, so the table's numbering has to
        // match what the picker returns. The count is narrowed to 16 bits, which limits the table
        // to 32767 records.
        const std::int16_t n = ModCommon::PickUniqueRandom(static_cast<std::int16_t>(all->recordCount()), setup_.cycle);
        all->setFilter(QStringLiteral("[問題No] = ") + QString::number(n));
        platform::db::RecordsetPtr question = all->openRecordset();
        question->moveFirst();
        // 10. The unit's own work.
        readQuestion(*question);
        // 11. Close both record sets.
        question->close();
        all->close();
        // The unit may move the focus here, with the database work already finished.
        afterRecordsetsClosed();
        // 12. Counter.
        Q_No->setText(QString::number(Q_No->text().toLongLong() + 1));
        // 13. Marking and guide commands.
        enableQuestionCommands();
        layoutQuestion();
        // 14. Redraw request.
        if (setup_.redrawAtCycleEnd)
            requestRedraw();
    });
}

void DrillUnitForm::enableQuestionCommands()
{
    // Enables every button, gaps included; a gap carries Command::None and does nothing. The null
    // in slot 0 is skipped.
    for (QAction* a : Buttons)
        if (a)
            a->setEnabled(true);
    for (QAction* a : mnustadyNo)
        a->setEnabled(true);
}

// ---- Marking --------------------------------------------------------------------

void DrillUnitForm::marking()
{
    trapErrors([this] {
        // The form's state is copied into plain data for markSheet and nothing on the screen
        // changes until its result is back, so the marking rules need no access to the controls.
        MarkingSheet sheet;
        sheet.rules = setup_.marking;
        sheet.lastIndex = setup_.markLastIndex;
        for (QLineEdit* box : Anser)
            sheet.boxes.append({box->text(), !box->isHidden(), tabStop(box), foreColor(box)});
        sheet.correctAns = CorrectAns;
        sheet.scored = Scored;
        sheet.fullPoints = FullPoints;
        sheet.guideOn = GuideOn;
        sheet.qType = QType;
        sheet.curBox = CurBox;
        // The score is kept as the text of Scor, which is read back as a number here and written
        // again below.
        sheet.score = Scor->text().toLongLong();

        const MarkingResult r = markSheet(sheet);
        // A guarded result ends the marking with colours, marks, score and prompt untouched.
        if (r.guarded)
            return;
        // The loop stops at the shorter of the two lists, and a box that already has its colour is
        // left alone.
        for (int i = 0; i < Anser.size() && i < r.foreColors.size(); ++i)
            if (foreColor(Anser[i]) != r.foreColors[i])
                setForeColor(Anser[i], r.foreColors[i]);
        // Marks, colours and points are taken over before the errors are looked at, so what the
        // result carries stays on the sheet even when an error message follows.
        Scored = r.scored;
        if (r.pointsAdded > 0)
            Scor->setText(QString::number(r.score));
        if (r.error == MarkingError::InputError) {
            ui::msgBox(r.errorText, ui::MsgStyle::OkExclamation, InputErrorTitle);
            return;
        }
        if (r.error == MarkingError::RunTime) {
            ui::errorBox(r.errorText);
            return;
        }
        // Set before the focus moves, because Anser_GotFocus may set CurBox again to the box that
        // receives the focus.
        CurBox = r.curBox;
        setPrompt(r.prompt);
        // A box that the question does not show keeps no focus: the focus stays.
        if (r.focusBox >= 0 && r.focusBox < Anser.size() && !Anser[r.focusBox]->isHidden()
            && Anser[r.focusBox]->isEnabled())
            focusAnswer(Anser[r.focusBox]);
    });
}

// ---- Answer boxes -----------------------------------------------------------------

void DrillUnitForm::focusAnswer(QLineEdit* box)
{
    // Selected also where the box had the focus already, or gets it only when its
    // window becomes active again. Tab selects by itself; a click puts the cursor
    // where it clicks.
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
}

void DrillUnitForm::Anser_GotFocus(int index)
{
    setBackColor(Anser[index], ColourFocus);
    // CurBox outlives the focus: a click on a menu or button may take the focus away, but marking
    // and the guide can still tell where the learner was.
    if (setup_.focusSetsCurBox)
        CurBox = static_cast<std::int16_t>(index);
}

void DrillUnitForm::Anser_LostFocus(int index)
{
    setBackColor(Anser[index], ColourWhite);
}

void DrillUnitForm::Anser_KeyPress(int index, std::int16_t& keyAscii)
{
    if (keyAscii != 13)
        return;
    trapErrors([this, index] {
        // enterTarget sees whether each box is shown and has a tab stop, in the order of Anser,
        // and returns the box to go to. A negative result leaves the focus where it is.
        QVector<NavBox> boxes;
        for (QLineEdit* box : Anser)
            boxes.append({!box->isHidden(), tabStop(box)});
        const int target = enterTarget(setup_.proNo, index, boxes);
        if (target >= 0)
            focusAnswer(Anser[target]);
    });
}

// ---- Commands -------------------------------------------------------------------

void DrillUnitForm::Toolbar1_ButtonClick(int index)
{
    const auto& defs = toolbarButtons(setup_.proNo);
    // Numbers run from 1 to the size of the list, so button 1 is defs[0].
    if (index < 1 || index > defs.size())
        return;
    const Command c = defs[index - 1].command;
    // make_prob and marking trap their own errors, so this outer trap catches what the other
    // commands throw.
    trapErrors([this, c] { runCommand(c); });
}

void DrillUnitForm::mnuFileNo_Click(int index)
{
    const auto& items = fileMenuItems();
    if (index < 0 || index >= items.size())
        return;
    const Command c = items[index].command;
    if (setup_.fileMenuErrorPrefix.isEmpty()) {
        trapErrors([this, c] { runCommand(c); });
        return;
    }
    // A box of the unit's own: the prefix, the error's number where it has one,
    // and its message.
    trapErrors([this, c] { runCommand(c); }, [this](int number, const QString& text) {
        // For error number 53 the first line reads prefix, space, 53; an error with number 0 shows
        // the prefix alone. The message follows on the next line.
        QString head = setup_.fileMenuErrorPrefix;
        if (number != 0)
            head += QStringLiteral(" ") + QString::number(number);
        ui::msgBox(head + ModCommon::CrLf + text, ui::MsgStyle::OkPlain);
    });
}

void DrillUnitForm::mnustadyNo_Click(int index)
{
    const auto& items = studyMenuItems(setup_.proNo);
    if (index < 0 || index >= items.size())
        return;
    const Command c = items[index].command;
    trapErrors([this, c] { runCommand(c); });
}

void DrillUnitForm::mnuHelpNo_Click(int index)
{
    const auto& items = helpMenuItems();
    if (index < 0 || index >= items.size())
        return;
    const Command c = items[index].command;
    trapErrors([this, c] { runCommand(c); });
}

void DrillUnitForm::runCommand(Command command)
{
    switch (command) {
    case Command::None:
        // Toolbar gaps end up here.
        break;
    case Command::Player:
        records::showPlayerDialog(this);
        break;
    case Command::SaveScore:
        if (ui::msgBox(QStringLiteral("今回の成績を保存します。よろしいですか？"), ui::MsgStyle::YesNoQuestion,
                       QStringLiteral("確認メッセージ"))
            == ui::MsgAnswer::Yes)
            ModCommon::SaveScore(SelfForm ? SelfForm : this, UnitProNo, UnitTitle);
        break;
    case Command::Ranking: {
        // The object lives until the case's closing brace, so it also covers the ranking window
        // call or the message, and it is destroyed if an exception leaves the block.
        ui::HourglassScope hourglass(this);
        if (ModCommon::MakeRankingTable(UnitProNo))
            records::showRankingWindow(this);
        else
            ui::msgBox(QStringLiteral("ネット混雑の為、もう一度実行して下さい。"), ui::MsgStyle::OkPlain);
        break;
    }
    // This asks for a close rather than forcing one: closeEvent runs Form_Unload, where the
    // learner can still answer No.
    case Command::Back:
        (SelfForm ? SelfForm : this)->close();
        break;
    case Command::PrinterSetup:
        ui::showPrinterSetup(this);
        break;
    case Command::Print: {
        ui::HourglassScope hourglass(this);
        records::showPrintDialog(this);
        break;
    }
    case Command::Exit:
        records::unloadPlayerDialog();
        // While the flag is set, closeEvent accepts at once, so ending the program does not ask
        // about returning to the menu. It is cleared again in case endProgram returns with the
        // program still running.
        exiting_ = true;
        ui::endProgram();
        exiting_ = false;
        break;
    case Command::NewQuestion:
        make_prob();
        break;
    case Command::Mark:
        marking();
        break;
    case Command::Hint:
        showHintForm();
        break;
    case Command::Guide:
        Gaid_On_Off();
        break;
    case Command::Calculator:
        calculator::showCalculator();
        break;
    case Command::HelpContents:
        shell::invokeHelp(3);
        break;
    case Command::KeywordSearch:
        shell::invokeHelp(261);
        break;
    case Command::Version:
        shell::showVersionBox(this);
        break;
    }
}

void DrillUnitForm::showHintForm()
{
    // An open hint window is brought to the front instead of opening a second one. A closed one is
    // created afresh, since a hint window such as FrmHint13 deletes itself on closing.
    if (HintForm && HintForm->isVisible()) {
        HintForm->raise();
        HintForm->activateWindow();
        return;
    }
    HintForm = createHintForm();
    // A unit may return null from createHintForm, and then nothing opens.
    if (HintForm)
        HintForm->show();
}

// ---- Closing ----------------------------------------------------------------------

void DrillUnitForm::closeWindowNamed(const QString& name)
{
    // The list is a copy, so closing windows does not disturb the loop. A hidden window counts as
    // open when its keptLoaded property is set.
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows)
        if (w->objectName() == name && (w->isVisible() || w->property("keptLoaded").toBool()))
            w->close();
}

void DrillUnitForm::closeEvent(QCloseEvent* event)
{
    if (exiting_) {
        event->accept();
        return;
    }
    bool cancel = false;
    // Form_Unload reports a refusal through cancel, and ignoring the event keeps the window open.
    Form_Unload(cancel);
    if (cancel)
        event->ignore();
    else
        event->accept();
}

void DrillUnitForm::Form_Unload(bool& cancel)
{
    // Tells an error before the menu was tried from one raised by ShowMenu itself; in the second
    // case it is not called again.
    bool menuTried = false;
    const bool ok = trapErrors([&] {
        // The companion windows are closed before the question is asked, so they stay closed when
        // the learner answers No.
        if (ModCommon::IsFormLoaded(setup_.hintFormName))
            closeWindowNamed(setup_.hintFormName);
        if (ModCommon::IsFormLoaded(QStringLiteral("Calculator")))
            closeWindowNamed(QStringLiteral("Calculator"));
        if (setup_.closesAtomicTable && ModCommon::IsFormLoaded(QStringLiteral("Frmatm")))
            closeWindowNamed(QStringLiteral("Frmatm"));
        if (ui::msgBox(QStringLiteral("メニュー画面に戻ります。よろしいですか？"), ui::MsgStyle::YesNoQuestion,
                       QStringLiteral("確認メッセージ"))
            != ui::MsgAnswer::Yes) {
            // The return leaves the lambda without an error, so ok is true and the refusal reaches
            // closeEvent unchanged.
            cancel = true;
            return;
        }
        menuTried = true;
        // ShowMenu is a replaceable hook and may be unset, so it is tested before each call.
        if (ModCommon::ShowMenu)
            ModCommon::ShowMenu();
    });
    if (ok)
        return;
    // The screen closes after an error; the menu screen comes back so that the
    // learner is not left without a window.
    cancel = false;
    // A second trap, because an exception must not leave the close event; an error here is
    // reported and the screen still closes.
    if (!menuTried)
        trapErrors([] {
            if (ModCommon::ShowMenu)
                ModCommon::ShowMenu();
        });
}

}  // namespace drill
