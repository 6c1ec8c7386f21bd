#pragma once

// The help viewer: a separate, non-modal window that reads the program's help
// file. Command 3 shows the contents; command 261 the keyword index with an empty
// search key. A missing or unreadable help file is reported by the viewer itself.
//
// The help file is text in UTF-8:
//   first line     "!mirune-help 1"
//   @helptitle T   the viewer's window title
//   @topic id      begins a topic ("contents" is the contents page)
//   @title T       the topic's title
//   @keywords a, b keywords of the index ("、" or "," between them)
//   other lines    the body: a blank line ends a paragraph, "## " a heading,
//                  "* " a list item, [[id]] or [[id|text]] a link to a topic,
//                  **text** bold; lines beginning "#" before the first topic are comments.

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLineEdit;
class QListWidget;
class QTabWidget;
class QTextBrowser;
class QPushButton;

namespace platform::ui {

inline constexpr int HelpContents = 3;
inline constexpr int HelpPartialKey = 261;

struct HelpTopic {
    QString id;
    QString title;
    QStringList keywords;
    QStringList body;   // the body lines as written
};

struct HelpDocument {
    QString title;
    QList<HelpTopic> topics;
    const HelpTopic* find(const QString& id) const;
};

struct HelpKeyword {
    QString keyword;
    QStringList topicIds;   // in the order of the file
};

// Reads the text of a help file; false with a reason when it is not one.
bool parseHelp(const QString& text, HelpDocument& doc, QString* error = nullptr);
// The topic as rich text; links are "topic:<id>".
QString topicHtml(const HelpDocument& doc, const HelpTopic& topic);
// The keyword index, sorted, each keyword once with its topics.
QList<HelpKeyword> keywordIndex(const HelpDocument& doc);
// The entries of the index that match a search key: those that begin with it
// first, then those that contain it; all of them for an empty key.
QList<HelpKeyword> matchKeywords(const QList<HelpKeyword>& index, const QString& key);

class HelpViewer : public QWidget {
    Q_OBJECT
public:
    explicit HelpViewer(QWidget* parent = nullptr);

    // Loads a help file; false (nothing changed) when it cannot be read.
    bool loadFile(const QString& path, QString* error = nullptr);
    void runCommand(int command);
    void showTopic(const QString& id);

    const HelpDocument& document() const { return doc_; }
    QString currentTopic() const { return current_; }

    QTabWidget* Tabs = nullptr;
    QListWidget* ContentsList = nullptr;
    QLineEdit* SearchKey = nullptr;
    QListWidget* KeywordList = nullptr;
    QListWidget* TopicsFound = nullptr;
    QPushButton* ShowButton = nullptr;
    QPushButton* BackButton = nullptr;
    QTextBrowser* TopicView = nullptr;

private:
    void SearchKey_textChanged(const QString& key);
    void KeywordList_currentRowChanged(int row);
    void KeywordList_itemActivated();
    void ShowButton_Click();
    void BackButton_Click();

    HelpDocument doc_;
    QList<HelpKeyword> index_;
    QList<HelpKeyword> shown_;
    QString path_;
    QString current_;
    QStringList history_;
};

// Opens (or brings forward) the viewer on the file with a command.
void showHelp(const QString& helpFilePath, int command);
// The viewer window while it is open, else nullptr.
HelpViewer* helpViewer();

}  // namespace platform::ui
