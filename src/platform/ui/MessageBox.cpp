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
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        break;
    case MsgStyle::OkExclamation:
        box.setIcon(QMessageBox::Warning);
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
        break;
    case MsgStyle::OkInformation:
        box.setIcon(QMessageBox::Information);
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
        break;
    case MsgStyle::OkPlain:
        box.setIcon(QMessageBox::NoIcon);
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
        break;
    }
    // The button texts are the program's own, so they read Japanese also where
    // Qt's translation is missing.
    if (QAbstractButton* b = box.button(QMessageBox::Yes))
        b->setText(YesText);
    if (QAbstractButton* b = box.button(QMessageBox::No))
        b->setText(NoText);
    if (QAbstractButton* b = box.button(QMessageBox::Ok))
        b->setText(OkText);
    const int answer = box.exec();
    if (r.style != MsgStyle::YesNoQuestion)
        return MsgAnswer::Ok;
    return answer == QMessageBox::Yes ? MsgAnswer::Yes : MsgAnswer::No;
}

Prompter& current()
{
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
    Prompter old = std::move(current());
    current() = std::move(prompter);
    return old;
}

}  // namespace platform::ui
