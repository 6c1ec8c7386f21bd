/*
 * Runs the dialog in which a player enters three numbers and a name, and stores them in the score
 * database. One instance is made at the first showPlayerDialog and kept: the buttons only hide it,
 * so the entered texts are still there at the next show, until unloadPlayerDialog deletes it. The
 * event filter on the boxes colours the focused one and moves on with Enter from box to box;
 * Cmd2_Click passes the texts to storePlayer and turns database errors into messages.
 */
#include "records/FPlayer.h"

#include "common/ModCommon.h"
#include "platform/db/Database.h"
#include "platform/ui/ButtonKeys.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Twips.h"
#include "records/RecordCommands.h"
#include "records/ScoreFile.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <limits>

using platform::ui::jpFont;
using platform::ui::MsgStyle;
using platform::ui::placeTw;

namespace records {
namespace {

QPointer<F_Player>& instance()
{
    // A QPointer turns null by itself when the dialog is deleted, so no caller finds a dangling
    // pointer here.
    static QPointer<F_Player> p;
    return p;
}

void setBase(QLineEdit* box, const QColor& c)
{
    QPalette pal = box->palette();
    pal.setColor(QPalette::Base, c);
    box->setPalette(pal);
}

}  // namespace

F_Player* playerDialog()
{
    return instance();
}

F_Player::F_Player(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_Player"));
    setWindowTitle(QStringLiteral("プレイヤーの登録"));
    // CustomizeWindowHint with the title hint, but no close button hint, asks for a title bar
    // without a close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setProperty("keptLoaded", true);

    const QString face = QStringLiteral("ＭＳ Ｐゴシック");
    const QFont font = jpFont(face, 12, true);
    auto label = [&](const char* name, const QString& text, int l, int t, int w, int h) {
        auto* lb = new QLabel(text, this);
        lb->setObjectName(QString::fromLatin1(name));
        lb->setFont(font);
        lb->setAttribute(Qt::WA_TranslucentBackground);
        placeTw(lb, l, t, w, h);
        return lb;
    };
    auto box = [&](const char* name, int l, int t, int w, int h, bool number) {
        auto* b = new QLineEdit(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setFont(font);
        b->setMaxLength(std::numeric_limits<int>::max());   // no box limits its length
        b->setAlignment(number ? Qt::AlignCenter : Qt::AlignLeft);
        // The number boxes take no input method, so digits arrive as typed; the texts are not
        // checked before Cmd2_Click.
        b->setAttribute(Qt::WA_InputMethodEnabled, !number);
        b->installEventFilter(this);
        placeTw(b, l, t, w, h);
        return b;
    };
    Label1 = label("Label1", QStringLiteral("プレイヤー名を入力して下さい！"), 420, 300, 3885, 315);
    Label1->setFont(jpFont(face, 12, true, true));
    Text1 = box("Text1", 480, 720, 495, 375, true);
    Label2 = label("Label2", QStringLiteral("年"), 1020, 780, 375, 375);
    Text2 = box("Text2", 1320, 720, 495, 375, true);
    Label3 = label("Label3", QStringLiteral("組"), 1860, 780, 375, 375);
    Text3 = box("Text3", 2160, 720, 495, 375, true);
    Label4 = label("Label4", QStringLiteral("番"), 2700, 780, 375, 375);
    Text4 = box("Text4", 3120, 720, 2835, 375, false);
    Text4->setText(QStringLiteral(" "));
    Cmd1 = new QPushButton(QStringLiteral("キャンセル"), this);
    Cmd1->setObjectName(QStringLiteral("Cmd1"));
    Cmd2 = new QPushButton(QStringLiteral("ＯＫ"), this);
    Cmd2->setObjectName(QStringLiteral("Cmd2"));
    for (QPushButton* b : {Cmd1, Cmd2}) {
        b->setFont(font);
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    placeTw(Cmd1, 2880, 1440, 1455, 495);
    placeTw(Cmd2, 4500, 1440, 1455, 495);
    // Each call puts its second widget right after its first, so the calls have to follow the
    // chain from Text1 to Cmd2.
    setTabOrder(Text1, Text2);
    setTabOrder(Text2, Text3);
    setTabOrder(Text3, Text4);
    setTabOrder(Text4, Cmd1);
    setTabOrder(Cmd1, Cmd2);
    connect(Cmd1, &QPushButton::clicked, this, &F_Player::Cmd1_Click);
    connect(Cmd2, &QPushButton::clicked, this, &F_Player::Cmd2_Click);
    // Neither button is the cancel button: Esc does nothing here.
    platform::ui::useButtonKeys(this);
    Form_Load();
}

void F_Player::Form_Load()
{
    // The order matters: the size must be final before it is fixed, and centring reads it. The
    // controls already stand, as the constructor calls this last.
    platform::ui::resizeOuterTw(this, 6480, 2685);
    setFixedSize(size());
    platform::ui::centreOnScreen(this);
}

bool F_Player::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box) {
        switch (event->type()) {
        case QEvent::FocusIn:
            Text_GotFocus(box);
            break;
        case QEvent::FocusOut:
            Text_LostFocus(box);
            break;
        case QEvent::KeyPress: {
            const auto* k = static_cast<QKeyEvent*>(event);
            // Key_Return is the main Enter key, Key_Enter the one on the number pad; both are
            // passed on as character code 13.
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                if (box == Text1)
                    Text1_KeyPress(13);
                else if (box == Text2)
                    Text2_KeyPress(13);
                else if (box == Text3)
                    Text3_KeyPress(13);
                else if (box == Text4)
                    Text4_KeyPress(13);
                break;   // the key goes on to the box
            }
            break;
        }
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void F_Player::Text_GotFocus(QLineEdit* box)
{
    // Yellow marks the box that has the focus; Text_LostFocus sets white again.
    setBase(box, QColor(255, 255, 0));
}

void F_Player::Text_LostFocus(QLineEdit* box)
{
    setBase(box, QColor(255, 255, 255));
}

void F_Player::Text1_KeyPress(int keyAscii)
{
    if (keyAscii == 13)
        Text2->setFocus();
}

void F_Player::Text2_KeyPress(int keyAscii)
{
    if (keyAscii == 13)
        Text3->setFocus();
}

void F_Player::Text3_KeyPress(int keyAscii)
{
    if (keyAscii == 13)
        Text4->setFocus();
}

void F_Player::Text4_KeyPress(int keyAscii)
{
    // Only the focus moves to the button; Cmd2_Click is not called from here.
    if (keyAscii == 13)
        Cmd2->setFocus();
}

void F_Player::Cmd1_Click()
{
    // Hiding ends the running exec() while the object and its texts stay. reject() could not do
    // this, as it is empty here.
    hide();
}

// QDialog sends both Esc and a close request through reject(), so the empty body keeps the dialog
// open for either.
void F_Player::reject()
{
    // Only the two buttons close the dialog.
}

void F_Player::Cmd2_Click()
{
    namespace err = platform::db::err;
    // On a DbError the dialog stays open with its texts, so the user can correct them; only a
    // successful store reaches the completion message and hide() below.
    try {
        storePlayer(scoreDb(), Text1->text(), Text2->text(), Text3->text(), Text4->text());
    } catch (const platform::db::DbError& e) {
        // Whichever of the three numbers was refused, the focus goes to the first box.
        if (e.number() == err::ConversionFailed) {
            platform::ui::msgBox(QStringLiteral("年･組･番は半角の数値を入力して下さい！"), MsgStyle::OkExclamation,
                                 QStringLiteral("エラーメッセージ"));
            Text1->setFocus();
        } else if (e.number() == err::ZeroLength) {
            platform::ui::msgBox(QStringLiteral("氏名を入力して下さい！"), MsgStyle::OkExclamation,
                                 QStringLiteral("エラーメッセージ"));
            Text4->setFocus();
        } else {
            platform::ui::errorBox(e.text());
        }
        return;
    }
    platform::ui::msgBox(QStringLiteral("プレイヤーの登録完了！"), MsgStyle::OkInformation,
                         QStringLiteral("確認メッセージ"));
    hide();
}

void showPlayerDialog(QWidget*)
{
    // Owned by no window: it outlives the drill screen that first showed it.
    if (!instance())
        instance() = new F_Player(nullptr);
    // Blocks until one of the buttons hides the dialog.
    instance()->exec();
}

void unloadPlayerDialog()
{
    // Deleting null does nothing, so this may be called before the first show; the next show then
    // builds a fresh dialog.
    delete instance().data();
}

}  // namespace records
