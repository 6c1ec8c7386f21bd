/*
 * Turns a text, a style and a title into one answer. msgBox fills in the title and hands the
 * request to the installed prompter; only when none is set does showReal build a Qt box and block
 * until it is answered. The prompter is one for the whole process, so code that installs its own
 * keeps the one setPrompter returns and puts it back afterwards.
 */
#include "platform/ui/MessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

namespace platform::ui {
namespace {

MsgAnswer showReal(const MessageRequest& r)
{
    QMessageBox box(boxParent());
    box.setWindowTitle(r.title);
    box.setText(r.text);
    switch (r.style) {
    case MsgStyle::YesNoQuestion:
        box.setIcon(QMessageBox::Question);
        break;
    case MsgStyle::OkExclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case MsgStyle::OkInformation:
        box.setIcon(QMessageBox::Information);
        break;
    case MsgStyle::OkPlain:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    // A question is answered はい or いいえ, every other box has OK alone; Enter
    // presses はい or OK.
    const bool question = r.style == MsgStyle::YesNoQuestion;
    box.setStandardButtons(question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok);
    box.setDefaultButton(question ? QMessageBox::Yes : QMessageBox::Ok);
    // The button texts are the program's own, so they read Japanese also where
    // Qt's translation is missing.
    if (QAbstractButton* b = box.button(QMessageBox::Yes))
        b->setText(YesText);
    if (QAbstractButton* b = box.button(QMessageBox::No))
        b->setText(NoText);
    if (QAbstractButton* b = box.button(QMessageBox::Ok))
        b->setText(OkText);
    const int answer = box.exec();
    if (!question)
        return MsgAnswer::Ok;
    // Anything but Yes counts as No, so Esc, which Qt maps to the No button here, does not
    // confirm.
    return answer == QMessageBox::Yes ? MsgAnswer::Yes : MsgAnswer::No;
}

Prompter& current()
{
    // Built on first use, so a call during static initialisation finds an empty function, not an
    // unconstructed one.
    static Prompter prompter;
    return prompter;
}

}  // namespace

QWidget* boxParent()
{
    return QApplication::activeWindow();
}

MsgAnswer msgBox(const QString& text, MsgStyle style, const QString& title)
{
    MessageRequest r{text, style, title.isEmpty() ? ProgramTitle : title};
    if (current())
        return current()(r);
    return showReal(r);
}

void errorBox(const QString& text)
{
    msgBox(text, MsgStyle::OkPlain);
}

Prompter setPrompter(Prompter prompter)
{
    // The moved-from function is left in an unspecified state, so it is assigned anew at once.
    Prompter old = std::move(current());
    current() = std::move(prompter);
    return old;
}

}  // namespace platform::ui
