// The help file format, the keyword search, the viewer's two commands, and the
// program's own help file.

#include "platform/ui/HelpViewer.h"
#include "platform/ui/MessageBox.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

using namespace platform::ui;

namespace {

// Other tests count on details of this text: the keyword line of mol mixes an ASCII comma, a
// Japanese comma and blanks, and 物質量 stands under both mol and eq. Six keyword entries therefore
// make five distinct keywords. One link in contents has no label and the other has one.
const char* Sample = "!mirune-help 1\n"
                     "# a comment\n"
                     "@helptitle テストのヘルプ\n"
                     "@topic contents\n"
                     "@title 目次\n"
                     "* [[mol]]\n"
                     "* [[eq|反応式へ]]\n"
                     "@topic mol\n"
                     "@title 物質量\n"
                     "@keywords 物質量, モル、mol\n"
                     "**太字** と <タグ> & 記号\n"
                     "@topic eq\n"
                     "@title 化学反応式\n"
                     "@keywords 化学反応式, 係数, 物質量\n"
                     "## 見出し\n"
                     "本文\n";

// The macro must expand to a string literal, since it is joined to the path at compile time. The
// tests thus read the help file in the source tree, not a copy beside the test binary.
QString helpFile()
{
    return QStringLiteral(MIRUNE_SOURCE_DIR "/data/help/mirune1.txt");
}

// An unopenable file gives a null string. parseHelp refuses empty text, so programHelpFile then
// fails at its parse check, not at some later lookup.
QString readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

}  // namespace

class TestHelpViewer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this after every test function and every data row, also after a failed one.
    // The prompter has to go because unreadableFileReportedByViewer installs one that refers to
    // its own local list.
    void cleanup()
    {
        setPrompter(nullptr);
        if (HelpViewer* v = helpViewer())
            v->close();
        // No event loop runs between tests, so a deleteLater would stay pending and the next test
        // could still find the old viewer. A null receiver delivers the deferred deletions of all
        // objects.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void parsesTopics()
    {
        HelpDocument doc;
        QVERIFY(parseHelp(QString::fromUtf8(Sample), doc));
        QCOMPARE(doc.title, QStringLiteral("テストのヘルプ"));
        QCOMPARE(doc.topics.size(), 3);
        // The three keywords must come out without the blank that follows the ASCII comma,
        // whichever of the two commas parts them.
        QCOMPARE(doc.find(QStringLiteral("mol"))->keywords, (QStringList{"物質量", "モル", "mol"}));
        const QString html = topicHtml(doc, *doc.find(QStringLiteral("contents")));
        QVERIFY(html.contains(QStringLiteral("<a href=\"topic:mol\">物質量</a>")));   // title of the target
        // The label after the bar wins over the title of the target, which is 化学反応式.
        QVERIFY(html.contains(QStringLiteral("<a href=\"topic:eq\">反応式へ</a>")));
        const QString body = topicHtml(doc, *doc.find(QStringLiteral("mol")));
        QVERIFY(body.contains(QStringLiteral("<b>太字</b>")));
        // The same source line holds ** marks and raw brackets, so the text has to be escaped
        // without harming the b tags made from the marks.
        QVERIFY(body.contains(QStringLiteral("&lt;タグ&gt; &amp; 記号")));
        QVERIFY(topicHtml(doc, *doc.find(QStringLiteral("eq"))).contains(QStringLiteral("<h3>見出し</h3>")));
    }

    // Each row breaks the format in its own way. The row with the stray line still has a topic
    // after it, so a parser that merely skipped unknown text would be caught.
    void rejectsWhatIsNoHelpFile_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("no header") << "@topic a\n@title A\n";
        QTest::newRow("no topic") << "!mirune-help 1\n# only a comment\n";
        QTest::newRow("text outside a topic") << "!mirune-help 1\nstray\n@topic a\n";
        QTest::newRow("topic twice") << "!mirune-help 1\n@topic a\n@topic a\n";
    }
    void rejectsWhatIsNoHelpFile()
    {
        QFETCH(QString, text);
        HelpDocument doc;
        QString why;
        // The reason is an optional third argument, left out by the tests that expect success; on
        // failure it must be filled in.
        QVERIFY(!parseHelp(text, doc, &why));
        QVERIFY(!why.isEmpty());
    }

    void keywordSearch_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("found");
        // 物質量 belongs to two topics but is expected once, because the index merges equal keywords.
        QTest::newRow("empty key lists all") << "" << QStringList{"mol", "モル", "化学反応式", "係数", "物質量"};
        QTest::newRow("prefix") << "化学" << QStringList{"化学反応式"};
        QTest::newRow("prefix before contains") << "モ" << QStringList{"モル"};
        // No keyword starts with 反応; it is found inside 化学反応式, so a search by prefix alone would
        // miss it.
        QTest::newRow("contains") << "反応" << QStringList{"化学反応式"};
        QTest::newRow("case ignored") << "MO" << QStringList{"mol"};
        QTest::newRow("nothing") << "酸化" << QStringList{};
    }
    void keywordSearch()
    {
        QFETCH(QString, key);
        QFETCH(QStringList, found);
        HelpDocument doc;
        QVERIFY(parseHelp(QString::fromUtf8(Sample), doc));
        QStringList got;
        for (const HelpKeyword& k : matchKeywords(keywordIndex(doc), key))
            got << k.keyword;
        // Sorting both sides means the test checks which keywords are found, not the order in
        // which the viewer would list them.
        std::sort(got.begin(), got.end());
        std::sort(found.begin(), found.end());
        QCOMPARE(got, found);
    }

    void keywordWithTwoTopics()
    {
        HelpDocument doc;
        QVERIFY(parseHelp(QString::fromUtf8(Sample), doc));
        const auto hits = matchKeywords(keywordIndex(doc), QStringLiteral("物質量"));
        QCOMPARE(hits.size(), 1);
        // One entry carries both topics, in the order in which they stand in the file.
        QCOMPARE(hits.first().topicIds, (QStringList{"mol", "eq"}));
    }

    // The steps build on one another: the same window is used throughout, and each check of the
    // current topic depends on the moves before it.
    void commands()
    {
        showHelp(helpFile(), HelpContents);
        HelpViewer* v = helpViewer();
        QVERIFY(v && v->isVisible());
        QCOMPARE(v->Tabs->currentIndex(), 0);
        QCOMPARE(v->currentTopic(), QStringLiteral("contents"));

        // The keyword search: one window, brought forward, the key emptied.
        v->SearchKey->setText(QStringLiteral("電卓"));
        // The key was given a text just before, so finding it empty afterwards shows that this
        // command cleared it.
        showHelp(helpFile(), HelpPartialKey);
        QCOMPARE(helpViewer(), v);
        QCOMPARE(v->Tabs->currentIndex(), 1);
        QVERIFY(v->SearchKey->text().isEmpty());
        // An empty key filters nothing, so the list must hold as many rows as the whole index of
        // the loaded document.
        QCOMPARE(v->KeywordList->count(), keywordIndex(v->document()).size());

        // Typing filters the list; the chosen keyword opens its topic.
        v->SearchKey->setText(QStringLiteral("マウス電卓"));   // as typed, character by character
        // Exactly one row is left, so Return in the key field has only one keyword to open.
        QCOMPARE(v->KeywordList->count(), 1);
        QTest::keyClick(v->SearchKey, Qt::Key_Return);
        QCOMPARE(v->currentTopic(), QStringLiteral("calculator"));
        QVERIFY(v->TopicView->toHtml().contains(QStringLiteral("マウス電卓")));

        // A link of a topic opens the topic it names; back returns.
        Q_EMIT v->TopicView->anchorClicked(QUrl(QStringLiteral("topic:save")));
        // Emitting the signal by hand takes the place of a mouse click. The address has the topic:
        // form that topicHtml writes into its links.
        QCOMPARE(v->currentTopic(), QStringLiteral("save"));
        v->BackButton->click();
        // Back goes a single step, to the topic opened by the keyword, not to the contents page
        // shown first.
        QCOMPARE(v->currentTopic(), QStringLiteral("calculator"));
    }

    void unreadableFileReportedByViewer_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::newRow("missing") << false;
        QTest::newRow("not a help file") << true;
    }
    void unreadableFileReportedByViewer()
    {
        QFETCH(bool, exists);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("mirune1.hlp"));
        // The inner scope matters: the QFile destructor flushes and closes the file before the
        // viewer opens the same path.
        if (exists) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("MZ\x90\x00 binary");
        }
        QList<MessageRequest> boxes;
        // Recording the request instead of showing a box keeps the test from blocking on a modal
        // window. The lambda refers to the local list, so it must not outlive this function;
        // cleanup removes it.
        setPrompter([&](const MessageRequest& r) {
            boxes.append(r);
            return MsgAnswer::Ok;
        });
        showHelp(path, HelpContents);
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes.first().text.contains(QStringLiteral("mirune1.hlp")));
        QCOMPARE(boxes.first().style, MsgStyle::OkExclamation);
        QCOMPARE(boxes.first().title, QStringLiteral("ヘルプ"));
        // A failed load must not leave an empty window behind.
        QVERIFY(!helpViewer());
    }

    // The program's help: every link leads to a topic, and the subjects a learner
    // or teacher looks for are there and reachable from the contents.
    void programHelpFile()
    {
        HelpDocument doc;
        QString why;
        QVERIFY2(parseHelp(readAll(helpFile()), doc, &why), qPrintable(why));
        QVERIFY(doc.find(QStringLiteral("contents")));
        // The capture stops at a closing bracket or a bar, so [[eq|反応式へ]] yields eq and [[mol]]
        // yields mol.
        static const QRegularExpression link(QStringLiteral(R"(\[\[([^\]|]+))"));
        QStringList fromContents;
        for (const HelpTopic& t : doc.topics) {
            QVERIFY2(!t.title.isEmpty() && !t.body.isEmpty(), qPrintable(t.id));
            QVERIFY2(!t.keywords.isEmpty(), qPrintable(t.id));
            auto it = link.globalMatch(t.body.join(QLatin1Char('\n')));
            while (it.hasNext()) {
                const QString target = it.next().captured(1).trimmed();
                QVERIFY2(doc.find(target), qPrintable(t.id + QStringLiteral(" -> ") + target));
                // Only links standing on the contents page itself are gathered, so the check below
                // demands that each subject be one click away.
                if (t.id == QLatin1String("contents"))
                    fromContents << target;
            }
        }
        // These are topic ids, not titles. Renaming a topic in the help file means changing it
        // here too.
        for (const char* id : {"unit11", "unit12", "unit13", "unit14", "unit15", "guide", "calculator", "player",
                               "save", "ranking", "print", "settings", "share", "teacher", "rebuild", "clear",
                               "compact"}) {
            QVERIFY2(fromContents.contains(QString::fromLatin1(id)), id);
        }
    }
};

QTEST_MAIN(TestHelpViewer)
#include "test_helpviewer.moc"
