#pragma once

// Message boxes in the program's four styles. Every box goes through one prompter;
// tests replace it to state which box they expect and what it answers.

#include <QString>
#include <functional>

class QWidget;

namespace platform::ui {

inline const QString ProgramTitle = QStringLiteral("orvikミルネ");

// The buttons of the boxes, as a Japanese desktop labels them.
inline const QString YesText = QStringLiteral("はい(&Y)");
inline const QString NoText = QStringLiteral("いいえ(&N)");
inline const QString OkText = QStringLiteral("OK");

enum class MsgStyle {
    YesNoQuestion,   // confirmations
    OkExclamation,   // problems the program detects itself
    OkInformation,   // completions
    OkPlain,         // the text of a caught run-time error
};

enum class MsgAnswer { Ok, Yes, No };

struct MessageRequest {
    QString text;
    MsgStyle style = MsgStyle::OkPlain;
    QString title;   // the title shown: ProgramTitle where the caller gave none
};

using Prompter = std::function<MsgAnswer(const MessageRequest&)>;

// Shows a box and returns the answer. An empty title shows ProgramTitle.
MsgAnswer msgBox(const QString& text, MsgStyle style, const QString& title = {});

// Shorthand for the error box of an error trap: OK, no icon, the program's title.
void errorBox(const QString& text);

// Replaces the prompter (nullptr restores the real message boxes); returns the old one.
Prompter setPrompter(Prompter prompter);

// The parent window of the boxes: the active window, if any.
QWidget* boxParent();

}  // namespace platform::ui
