/*
 * Starts the program's windows: startProgram shows the opening window and leaves showMenu in
 * ModCommon as a callback, so the menu can be opened through ModCommon alone. fillUnitRegistry
 * stores factories there, so a unit window is created only when its factory is called.
 */
#include "shell/Shell.h"

#include "common/ModCommon.h"
#include "platform/ui/PictureSurface.h"
#include "shell/FrmMain.h"
#include "shell/FrmOpen.h"
#include "units/amount/FrmPro11.h"
#include "units/amount/FrmPro12.h"
#include "units/equation/FrmPro13.h"
#include "units/quantity/FrmPro14.h"
#include "units/quantity/FrmPro15.h"

#include <QApplication>
#include <QIcon>

namespace shell {
namespace {

// Creates a unit window (its load handler sets the unit up) and shows it modeless.
template <class Form>
QWidget* showUnit()
{
    // With no parent and WA_DeleteOnClose the window owns itself, so the returned pointer dangles
    // once it is closed.
    auto* form = new Form;
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
    return form;
}

}  // namespace

// The three lists are matched by position: index 2 is FrmPro13, its title 化学反応式の練習 and number 13.
// A new unit needs an entry at the same place in each.
void fillUnitRegistry()
{
    // Each unit is one factory, which opens its window.
    ModCommon::UnitForms = {
        [] { return showUnit<FrmPro11>(); },
        [] { return showUnit<FrmPro12>(); },
        [] { return showUnit<FrmPro13>(); },
        [] { return showUnit<FrmPro14>(); },
        [] { return showUnit<FrmPro15>(); },
    };
    ModCommon::UnitTitles = {QStringLiteral("物質量の計算Ⅰ"), QStringLiteral("物質量の計算Ⅱ"),
                             QStringLiteral("化学反応式の練習"), QStringLiteral("化学反応式と量的関係Ⅰ"),
                             QStringLiteral("化学反応式と量的関係Ⅱ")};
    ModCommon::UnitProNos = {11, 12, 13, 14, 15};
}

void showMenu()
{
    auto* menu = new FrmMain;
    menu->show();
}

void startProgram()
{
    QApplication::setWindowIcon(
        QIcon(platform::ui::loadPicture(ModCommon::GetAppPath() + QStringLiteral("image/mirune.svg"), QSize(32, 32))));
    // Set before the opening window exists, so the callback is ready whenever the start-up goes
    // on.
    ModCommon::ShowMenu = [] { showMenu(); };
    auto* opening = new FrmOpen;
    opening->Form_Load();
    opening->show();
}

}  // namespace shell
