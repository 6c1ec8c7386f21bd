#pragma once

// Qt's own texts in Japanese whatever the desktop's language: the standard
// buttons, the printer set-up, print and file dialogs, the print preview's tool
// tips. Qt's Japanese translation comes with the system's Qt translations; the
// few texts it leaves in English get Japanese texts of the program's own.

class QWidget;

namespace platform::ui {

// Loads Qt's Japanese translation into the application once and from then on
// gives every window that shows the Japanese texts of englishLeftovers(); true
// when the translation was found. Without it Qt's dialogs stay in English, while
// the program's own message boxes still read Japanese (they set their button
// texts themselves).
bool installJapaneseQtTexts();

// Replaces, in a window and its controls, the texts Qt's Japanese translation
// leaves in English (the print dialog's page range and double-sided printing,
// the printer properties' last tab) by Japanese ones.
void replaceEnglishLeftovers(QWidget* window);

}  // namespace platform::ui
