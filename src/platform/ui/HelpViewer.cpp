/*
 * Reads a help text file into topics and shows them in a window with a contents list, a keyword
 * search and a page view. showHelp is the entry: it reuses the open viewer or makes one, has
 * loadFile parse the file and build the keyword index, and lets runCommand choose the tab and the
 * first topic. Every way to a page, be it a list, a link or the back button, goes through
 * showTopic, which keeps the history and renders the topic as HTML. loadFile has to succeed before
 * runCommand, which relies on at least one topic being there.
 */
#include "platform/ui/HelpViewer.h"

#include "platform/ui/ButtonKeys.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/MessageBox.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>

namespace platform::ui {
namespace {

const QString Magic = QStringLiteral("!mirune-help 1");
const QString ContentsId = QStringLiteral("contents");
const QString BoxTitle = QStringLiteral("ヘルプ");

// Walks through the link matches, escaping the plain text between them, and then turns bold marks
// into tags over the finished string. Escaping has to come before the tags are added, or the tags
// themselves would show as text.
QString inlineHtml(const HelpDocument& doc, const QString& line)
{
    // Links and bold on escaped text; link targets are ids, so escaping keeps them.
    QString out;
    // Matches [[id]] and [[id|text]]. A link without a text shows the title of its topic, or the
    // bare id when the document has no such topic.
    static const QRegularExpression link(QStringLiteral(R"(\[\[([^\]|]+)(?:\|([^\]]+))?\]\])"));
    int pos = 0;
    auto it = link.globalMatch(line);
    while (it.hasNext()) {
        const auto m = it.next();
        out += line.mid(pos, m.capturedStart() - pos).toHtmlEscaped();
        const QString id = m.captured(1).trimmed();
        QString text = m.captured(2).trimmed();
        if (text.isEmpty()) {
            const HelpTopic* t = doc.find(id);
            text = t ? t->title : id;
        }
        out += QStringLiteral("<a href=\"topic:%1\">%2</a>").arg(id.toHtmlEscaped(), text.toHtmlEscaped());
        pos = m.capturedEnd();
    }
    out += line.mid(pos).toHtmlEscaped();
    // The match is the shortest possible, so "**a** and **b**" gives two bold pieces and not one
    // long one.
    static const QRegularExpression bold(QStringLiteral(R"(\*\*(.+?)\*\*)"));
    out.replace(bold, QStringLiteral("<b>\\1</b>"));
    return out;
}

// The one viewer of the program. As the window deletes itself on closing, the QPointer falls back
// to null and the next call makes a new one.
QPointer<HelpViewer>& instance()
{
    static QPointer<HelpViewer> v;
    return v;
}

}  // namespace

// The pointer goes into the topic list itself, so it holds only as long as that list is not
// changed or replaced.
const HelpTopic* HelpDocument::find(const QString& id) const
{
    for (const HelpTopic& t : topics)
        if (t.id == id)
            return &t;
    return nullptr;
}

bool parseHelp(const QString& text, HelpDocument& doc, QString* error)
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    QString t = text;
    if (t.startsWith(QChar(0xFEFF)))
        t.remove(0, 1);
    QStringList lines = t.split(QLatin1Char('\n'));
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    if (lines.isEmpty() || lines.first().trimmed() != Magic)
        return fail(QStringLiteral("ヘルプファイルの形式ではありません。"));

    // Parsing fills a local document that is moved to the caller only at the end, so a failure
    // leaves `doc` as it was.
    HelpDocument d;
    HelpTopic* cur = nullptr;
    for (int i = 1; i < lines.size(); ++i) {
        const QString& l = lines.at(i);
        if (l.startsWith(QLatin1String("@topic "))) {
            const QString id = l.mid(7).trimmed();
            // Ids must be unique, as find returns the first match and a second topic of the same
            // id could never be reached.
            if (id.isEmpty() || d.find(id))
                return fail(QStringLiteral("%1 行目: トピックの名前がないか、重なっています。").arg(i + 1));
            // The id serves as the title until an @title line replaces it.
            d.topics.append(HelpTopic{id, id, {}, {}});
            // Taken anew after each append, since growing the list may move its topics and leave
            // an older pointer dangling.
            cur = &d.topics.last();
        } else if (l.startsWith(QLatin1String("@helptitle "))) {
            d.title = l.mid(11).trimmed();
        } else if (!cur) {
            // Ahead of the first topic, blank lines and lines starting with # are skipped. Inside
            // a topic they belong to the body, where "## " marks a heading. The number in the
            // message counts from 1, hence i + 1.
            if (!l.trimmed().isEmpty() && !l.startsWith(QLatin1Char('#')))
                return fail(QStringLiteral("%1 行目: トピックの外に本文があります。").arg(i + 1));
        } else if (l.startsWith(QLatin1String("@title "))) {
            cur->title = l.mid(7).trimmed();
        } else if (l.startsWith(QLatin1String("@keywords "))) {
            // Keywords may be parted by the ASCII comma, the Japanese comma or the full-width
            // comma.
            static const QRegularExpression sep(QStringLiteral("[,、，]"));
            for (const QString& k : l.mid(10).split(sep, Qt::SkipEmptyParts))
                if (!k.trimmed().isEmpty())
                    cur->keywords.append(k.trimmed());
        } else {
            cur->body.append(l);
        }
    }
    if (d.topics.isEmpty())
        return fail(QStringLiteral("ヘルプファイルにトピックがありません。"));
    doc = std::move(d);
    return true;
}

// Goes through the body line by line with two pieces of state: the paragraph being gathered and
// whether a list is open. Each kind of line first closes what it cannot continue. The lines "a",
// "b" and "* c" give one paragraph "a<br>b", then a list with the item "c".
QString topicHtml(const HelpDocument& doc, const HelpTopic& topic)
{
    QString html = QStringLiteral("<h2 style=\"color:#000080\">%1</h2>\n").arg(topic.title.toHtmlEscaped());
    QString para;
    bool inList = false;
    auto flushPara = [&] {
        if (!para.isEmpty())
            html += QStringLiteral("<p>%1</p>\n").arg(para);
        para.clear();
    };
    auto closeList = [&] {
        if (inList)
            html += QStringLiteral("</ul>\n");
        inList = false;
    };
    for (const QString& raw : topic.body) {
        const QString l = raw.trimmed();
        if (l.isEmpty()) {
            flushPara();
            closeList();
        } else if (l.startsWith(QLatin1String("## "))) {
            flushPara();
            closeList();
            html += QStringLiteral("<h3>%1</h3>\n").arg(inlineHtml(doc, l.mid(3)));
        } else if (l.startsWith(QLatin1String("* "))) {
            flushPara();
            if (!inList)
                html += QStringLiteral("<ul>\n");
            inList = true;
            html += QStringLiteral("<li>%1</li>\n").arg(inlineHtml(doc, l.mid(2)));
        } else {
            closeList();
            if (!para.isEmpty())
                para += QStringLiteral("<br>");
            para += inlineHtml(doc, l);
        }
    }
    // A body need not end in a blank line, so whatever is still open is written out here.
    flushPara();
    closeList();
    return html;
}

// Turns the topics' keyword lists round into one entry per keyword with the ids of its topics, in
// document order. Keywords are compared exactly, so a difference in case makes two entries; a
// keyword repeated within one topic adds its id once.
QList<HelpKeyword> keywordIndex(const HelpDocument& doc)
{
    QList<HelpKeyword> index;
    for (const HelpTopic& t : doc.topics) {
        for (const QString& k : t.keywords) {
            auto it = std::find_if(index.begin(), index.end(), [&](const HelpKeyword& e) { return e.keyword == k; });
            if (it == index.end())
                index.append(HelpKeyword{k, {t.id}});
            else if (!it->topicIds.contains(t.id))
                it->topicIds.append(t.id);
        }
    }
    std::stable_sort(index.begin(), index.end(), [](const HelpKeyword& a, const HelpKeyword& b) {
        return QString::localeAwareCompare(a.keyword, b.keyword) < 0;
    });
    return index;
}

// An empty key gives the whole index. Otherwise, ignoring case, keywords that begin with the key
// come before those that merely contain it, each group in index order: "rec" puts "record" ahead
// of "play record".
QList<HelpKeyword> matchKeywords(const QList<HelpKeyword>& index, const QString& key)
{
    const QString k = key.trimmed();
    if (k.isEmpty())
        return index;
    QList<HelpKeyword> starts, contains;
    for (const HelpKeyword& e : index) {
        if (e.keyword.startsWith(k, Qt::CaseInsensitive))
            starts.append(e);
        else if (e.keyword.contains(k, Qt::CaseInsensitive))
            contains.append(e);
    }
    return starts + contains;
}

HelpViewer::HelpViewer(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HelpViewer"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("ヘルプ"));
    resize(760, 520);

    auto* split = new QSplitter(this);
    Tabs = new QTabWidget(split);
    Tabs->setObjectName(QStringLiteral("Tabs"));

    ContentsList = new QListWidget;
    ContentsList->setObjectName(QStringLiteral("ContentsList"));
    Tabs->addTab(ContentsList, QStringLiteral("目次"));

    auto* indexPage = new QWidget;
    auto* iv = new QVBoxLayout(indexPage);
    iv->addWidget(new QLabel(QStringLiteral("調べたい言葉の最初の数文字を入力して下さい。")));
    SearchKey = new QLineEdit;
    SearchKey->setObjectName(QStringLiteral("SearchKey"));
    iv->addWidget(SearchKey);
    KeywordList = new QListWidget;
    KeywordList->setObjectName(QStringLiteral("KeywordList"));
    iv->addWidget(KeywordList, 3);
    iv->addWidget(new QLabel(QStringLiteral("関連するトピック")));
    TopicsFound = new QListWidget;
    TopicsFound->setObjectName(QStringLiteral("TopicsFound"));
    iv->addWidget(TopicsFound, 1);
    ShowButton = new QPushButton(QStringLiteral("表示(&D)"));
    ShowButton->setObjectName(QStringLiteral("ShowButton"));
    iv->addWidget(ShowButton);
    Tabs->addTab(indexPage, QStringLiteral("キーワード"));

    auto* right = new QWidget(split);
    auto* rv = new QVBoxLayout(right);
    rv->setContentsMargins(0, 0, 0, 0);
    BackButton = new QPushButton(QStringLiteral("戻る(&B)"));
    BackButton->setObjectName(QStringLiteral("BackButton"));
    BackButton->setEnabled(false);
    auto* bar = new QHBoxLayout;
    bar->addWidget(BackButton);
    bar->addStretch();
    rv->addLayout(bar);
    TopicView = new QTextBrowser;
    TopicView->setObjectName(QStringLiteral("TopicView"));
    // The browser must not follow links itself, as a "topic:" address is no document it could
    // load; the anchorClicked handler below passes the id to showTopic.
    TopicView->setOpenLinks(false);
    TopicView->setFont(jpFont(QStringLiteral("ＭＳ Ｐゴシック"), 11));
    rv->addWidget(TopicView);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 2);
    split->setSizes({250, 510});

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(split);

    connect(ContentsList, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        showTopic(item->data(Qt::UserRole).toString());
    });
    // A double click may reach showTopic through both signals; the second call finds the topic
    // already current and adds nothing to the history.
    connect(ContentsList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        showTopic(item->data(Qt::UserRole).toString());
    });
    connect(SearchKey, &QLineEdit::textChanged, this, &HelpViewer::SearchKey_textChanged);
    connect(SearchKey, &QLineEdit::returnPressed, this, &HelpViewer::ShowButton_Click);
    connect(KeywordList, &QListWidget::currentRowChanged, this, &HelpViewer::KeywordList_currentRowChanged);
    connect(KeywordList, &QListWidget::itemActivated, this, &HelpViewer::KeywordList_itemActivated);
    connect(TopicsFound, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        showTopic(item->data(Qt::UserRole).toString());
    });
    connect(TopicsFound, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        showTopic(item->data(Qt::UserRole).toString());
    });
    connect(ShowButton, &QPushButton::clicked, this, &HelpViewer::ShowButton_Click);
    connect(BackButton, &QPushButton::clicked, this, &HelpViewer::BackButton_Click);
    // Called once the buttons exist, so they are watched from the start. No cancelling button is
    // named, so Esc does not close the viewer.
    useButtonKeys(this);
    connect(TopicView, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        if (url.scheme() == QLatin1String("topic"))
            showTopic(url.path());
    });
}

// Everything that can fail happens before the first member is changed, so after a failed load the
// viewer still holds its former document, lists and history. The caller gets a message naming the
// file without its folder.
bool HelpViewer::loadFile(const QString& path, QString* error)
{
    QFile f(path);
    if (!f.exists()) {
        if (error)
            *error = QStringLiteral("ヘルプファイル「%1」が見つかりません。").arg(QFileInfo(path).fileName());
        return false;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("ヘルプファイル「%1」を開けません。").arg(QFileInfo(path).fileName());
        return false;
    }
    HelpDocument doc;
    QString why;
    if (!parseHelp(QString::fromUtf8(f.readAll()), doc, &why)) {
        if (error)
            *error = QStringLiteral("ヘルプファイル「%1」を読み込めません。\n%2").arg(QFileInfo(path).fileName(), why);
        return false;
    }
    doc_ = std::move(doc);
    path_ = path;
    index_ = keywordIndex(doc_);
    setWindowTitle(doc_.title.isEmpty() ? QStringLiteral("ヘルプ") : doc_.title);

    ContentsList->clear();
    for (const HelpTopic& t : doc_.topics) {
        auto* item = new QListWidgetItem(t.title, ContentsList);
        item->setData(Qt::UserRole, t.id);
    }
    // The text in the search box has not changed and so sends no signal, yet the index is new; the
    // call refills the keyword list from it.
    SearchKey_textChanged(SearchKey->text());
    // A topic the new document lacks must not stay current, or showTopic would put its id into the
    // history and Back would lead nowhere.
    if (!current_.isEmpty() && !doc_.find(current_))
        current_.clear();
    history_.clear();
    BackButton->setEnabled(false);
    return true;
}

// Expects a loaded document: parseHelp refuses one without topics, which is why first() can be
// used. The page shown is the topic with the contents id, or else the first topic of the file.
void HelpViewer::runCommand(int command)
{
    if (command == HelpPartialKey) {
        Tabs->setCurrentIndex(1);
        SearchKey->clear();
        // Clearing the box signals a change only if it held some text, so the full keyword list is
        // restored by a direct call as well.
        SearchKey_textChanged(QString());
        SearchKey->setFocus();
        // In keyword search a topic already on view stays there; one is chosen only when the page
        // is still empty.
        if (current_.isEmpty())
            showTopic(doc_.find(ContentsId) ? ContentsId : doc_.topics.first().id);
        return;
    }
    Tabs->setCurrentIndex(0);
    showTopic(doc_.find(ContentsId) ? ContentsId : doc_.topics.first().id);
}

void HelpViewer::showTopic(const QString& id)
{
    const HelpTopic* t = doc_.find(id);
    if (!t)
        return;
    // The topic being left goes into the history, but showing the same topic again does not add it
    // twice. An unknown id has returned above and changes neither page nor history.
    if (!current_.isEmpty() && current_ != id) {
        history_.append(current_);
        BackButton->setEnabled(true);
    }
    current_ = id;
    TopicView->setHtml(topicHtml(doc_, *t));
    for (int i = 0; i < ContentsList->count(); ++i)
        if (ContentsList->item(i)->data(Qt::UserRole).toString() == id)
            ContentsList->setCurrentRow(i);
}

void HelpViewer::SearchKey_textChanged(const QString& key)
{
    // shown_ runs parallel to the rows of KeywordList: row n of the list is entry n here. The two
    // must be changed together, as the other handlers use the row number as an index into shown_.
    shown_ = matchKeywords(index_, key);
    KeywordList->clear();
    for (const HelpKeyword& k : shown_)
        KeywordList->addItem(k.keyword);
    if (!shown_.isEmpty())
        KeywordList->setCurrentRow(0);
    else
        TopicsFound->clear();
}

void HelpViewer::KeywordList_currentRowChanged(int row)
{
    TopicsFound->clear();
    // The row is -1 when the list has no current item, as can happen while it is being refilled.
    if (row < 0 || row >= shown_.size())
        return;
    for (const QString& id : shown_.at(row).topicIds) {
        const HelpTopic* t = doc_.find(id);
        auto* item = new QListWidgetItem(t ? t->title : id, TopicsFound);
        item->setData(Qt::UserRole, id);
    }
}

void HelpViewer::KeywordList_itemActivated()
{
    ShowButton_Click();
}

void HelpViewer::ShowButton_Click()
{
    const int row = KeywordList->currentRow();
    if (row < 0 || row >= shown_.size())
        return;
    const int sub = TopicsFound->currentRow();
    const QStringList& ids = shown_.at(row).topicIds;
    // With no topic selected the keyword's first one is shown, so Enter in the search box opens
    // the best match directly.
    showTopic(ids.value(sub >= 0 ? sub : 0));
}

void HelpViewer::BackButton_Click()
{
    if (history_.isEmpty())
        return;
    // After visiting A, B and C the history holds A and B: Back takes B off and shows it, leaving
    // A for the next press.
    const QString id = history_.takeLast();
    current_.clear();   // going back adds nothing to the history
    showTopic(id);
    BackButton->setEnabled(!history_.isEmpty());
}

void showHelp(const QString& helpFilePath, int command)
{
    HelpViewer* v = instance();
    const bool fresh = !v;
    if (fresh)
        v = new HelpViewer;
    QString error;
    // Loading comes before the window is shown, so a bad file gives only the message. A viewer
    // made for this call is then deleted again, while one that was already open stays as it is.
    if (!v->loadFile(helpFilePath, &error)) {
        msgBox(error, MsgStyle::OkExclamation, BoxTitle);
        if (fresh)
            delete v;
        return;
    }
    // Registered only after a successful load, so helpViewer does not return a viewer without a
    // document.
    instance() = v;
    v->runCommand(command);
    v->show();
    v->raise();
    v->activateWindow();
}

HelpViewer* helpViewer()
{
    return instance();
}

}  // namespace platform::ui
