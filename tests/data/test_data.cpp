// The generated database files: the rules every question source keeps, the
// formula weights of unit 11 against the atomic-weight table, the text questions
// of units 12 and 15 against the derivations kept in their sources, the
// score-file template's tables, kinds, record and indexes, and the generator
// itself.

#include "ChemFormula.h"
#include "Derivation.h"
#include "ExactCompare.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <optional>

namespace {

const QString problemDbPath = QStringLiteral(MIRUNE_PROGRAM_DIR "/mirune1.pro");
const QString scoreTemplatePath = QStringLiteral(MIRUNE_SCORE_TEMPLATE);
const QString makedbPath = QStringLiteral(MIRUNE_MAKEDB);
const QString problemSources = QStringLiteral(MIRUNE_PROBLEM_SOURCES);
const QString keptSettings = QStringLiteral(MIRUNE_KEPT_SETTINGS);

// A read-only (or, for a scratch copy, writable) connection that closes itself.
class Conn {
public:
    explicit Conn(const QString& path, bool writable = false)
    {
        const int flags = writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
        if (sqlite3_open_v2(path.toUtf8().constData(), &db_, flags, nullptr) != SQLITE_OK) {
            sqlite3_close(db_);
            db_ = nullptr;
        }
    }
    ~Conn() { sqlite3_close(db_); }
    Conn(const Conn&) = delete;
    Conn& operator=(const Conn&) = delete;
    bool ok() const { return db_ != nullptr; }
    sqlite3* db() const { return db_; }

    // Every row of a statement, each as a list of values (a null is an invalid QVariant).
    QList<QVariantList> rows(const QString& sql) const
    {
        QList<QVariantList> out;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
            qWarning("%s: %s", qPrintable(sql), sqlite3_errmsg(db_));
            return out;
        }
        while (sqlite3_step(st) == SQLITE_ROW) {
            QVariantList row;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                switch (sqlite3_column_type(st, i)) {
                case SQLITE_NULL: row << QVariant(); break;
                case SQLITE_INTEGER: row << QVariant(qlonglong(sqlite3_column_int64(st, i))); break;
                case SQLITE_FLOAT: row << QVariant(sqlite3_column_double(st, i)); break;
                default:
                    row << QVariant(QString::fromUtf8(
                        reinterpret_cast<const char*>(sqlite3_column_text(st, i))));
                }
            }
            out << row;
        }
        sqlite3_finalize(st);
        return out;
    }

    int exec(const QString& sql) const
    {
        return sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    }

    // Column name -> declared type, in table order.
    QList<QPair<QString, QString>> columns(const QString& table) const
    {
        QList<QPair<QString, QString>> out;
        for (const auto& r : rows(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table)))
            out << qMakePair(r.at(1).toString(), r.at(2).toString());
        return out;
    }

private:
    sqlite3* db_ = nullptr;
};

// Sum of the atomic weights over a formula such as "H2SO4", "Ca(OH)2" or
// "CuSO4·5H2O" (a hydrate: parts joined by a middle dot, each with an optional
// leading count). Empty for a formula that does not parse or names an element
// the table lacks.
class FormulaWeight {
public:
    explicit FormulaWeight(const QMap<QString, double>& weights) : w_(weights) {}

    std::optional<double> operator()(const QString& formula) const { return chem::formulaWeight(formula, w_); }

private:
    QMap<QString, double> w_;
};

QMap<QString, double> weightTable(const Conn& c)
{
    QMap<QString, double> map;
    for (const auto& r : c.rows(QStringLiteral("SELECT 元素記号, 原子量 FROM T_原子量")))
        map.insert(r.at(0).toString(), r.at(1).toDouble());
    return map;
}

// The journal mode a file keeps between connections: bytes 18 and 19 of the
// header are 1 for the rollback journal and 2 for WAL.
QByteArray headerVersions(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.read(20).mid(18, 2);
}

int runMakedb(const QStringList& args, QString* err = nullptr)
{
    QProcess p;
    p.start(makedbPath, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return -1;
    if (err)
        *err = QString::fromUtf8(p.readAllStandardError());
    return p.exitCode();
}

// The generator's command line of the build for mirune1.pro at the given path:
// the sources of data/problem in the build's order, the settings it keeps.
QStringList problemDbCommand(const QString& output)
{
    QStringList args{QStringLiteral("--output"), output};
    if (!keptSettings.isEmpty())
        args << QStringLiteral("--keep") << keptSettings;
    const QDir dir(problemSources);
    for (const QString& name : dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name))
        args << dir.filePath(name);
    return args;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(content) == content.size();
}

using FieldList = QList<QPair<QString, QString>>;

FieldList numbered(const QString& prefix, int from, int to, const QString& type)
{
    FieldList out;
    for (int i = from; i <= to; ++i)
        out << qMakePair(prefix + QString::number(i), type);
    return out;
}

// The text questions of units 12 and 15, as the learner reads them: the lines
// shown without the guide, the number of boxes and the stored answers.
struct TextQuestion {
    int no = 0;
    int picture = 0;
    int boxes = 0;
    QStringList lines;      // question lines in their rows, guide and Null lines left out
    QVariantList answers;   // Ans0 .. Ans10
};

QList<TextQuestion> textQuestions(const Conn& c, const QString& table)
{
    QString sql = QStringLiteral("SELECT 問題No, Type1, Type2");
    for (int i = 0; i < 16; ++i)
        sql += QStringLiteral(", QText%1").arg(i);
    for (int i = 0; i < 11; ++i)
        sql += QStringLiteral(", Ans%1").arg(i);
    sql += QStringLiteral(" FROM \"%1\" ORDER BY 問題No").arg(table);
    QList<TextQuestion> out;
    for (const auto& r : c.rows(sql)) {
        TextQuestion q;
        q.no = r.at(0).toInt();
        q.picture = r.at(1).toInt();
        q.boxes = r.at(2).toInt();
        for (int i = 0; i < 16; ++i) {
            const QString line = r.at(3 + i).toString();
            if (r.at(3 + i).isValid() && !line.startsWith(QLatin1Char('!')))
                q.lines << line;
        }
        q.answers = r.mid(19, 11);
        out << q;
    }
    return out;
}

// A number in half-width or full-width digits.
int digitsValue(const QString& digits)
{
    int n = 0;
    for (const QChar c : digits)
        n = n * 10 + (c.unicode() >= 0xFF10 ? c.unicode() - 0xFF10 : c.unicode() - '0');
    return n;
}

// A question read the way its instructions apply: the lines before the first item
// are the header (block 0), each item opens a block that runs to the next, and a
// box belongs to the block whose text names it first. Blanks at the ends of the
// lines and titles in 【】 are left out, so a sentence runs on across lines.
struct QuestionLayout {
    QStringList blocks;
    QString all;
    QMap<int, int> blockOfBox;
    QMap<int, int> exponentOf;   // mantissa box -> exponent box, from "［a］×10の［n］乗"
    QList<int> named;            // the boxes an instruction "1以上10未満" names
};

QuestionLayout layOut(const TextQuestion& q, const QString& boxPattern, const QString& itemPattern)
{
    static const QRegularExpression blanks(QStringLiteral("^[ 　]+|[ 　]+$"));
    static const QRegularExpression title(QStringLiteral("【[^】]*】"));
    static const QRegularExpression oneToTen(QStringLiteral("1\\s*以上\\s*10\\s*未満"));
    const QRegularExpression item(itemPattern);
    const QRegularExpression box(boxPattern);
    const QRegularExpression power(boxPattern + QStringLiteral("×(?:10|１０)の") + boxPattern + QStringLiteral("乗"));

    QuestionLayout l;
    l.blocks << QString();
    for (const QString& line : q.lines) {
        if (item.match(line).hasMatch())
            l.blocks << QString();
        QString text = line;
        text.remove(title).remove(blanks);
        l.blocks.last() += text;
    }
    l.all = l.blocks.join(QString());
    for (int b = 0; b < l.blocks.size(); ++b)
        for (auto it = box.globalMatch(l.blocks[b]); it.hasNext();) {
            const int n = digitsValue(it.next().captured(1));
            if (!l.blockOfBox.contains(n))
                l.blockOfBox.insert(n, b);
        }
    for (auto it = power.globalMatch(l.all); it.hasNext();) {
        const auto m = it.next();
        l.exponentOf.insert(digitsValue(m.captured(1)), digitsValue(m.captured(2)));
    }
    // The boxes named between the "ただし" (or the start of the sentence) and the
    // words "1以上10未満".
    for (auto it = oneToTen.globalMatch(l.all); it.hasNext();) {
        const auto m = it.next();
        const qsizetype start = std::max<qsizetype>({l.all.lastIndexOf(QStringLiteral("ただし"), m.capturedStart()),
                                                     l.all.lastIndexOf(QStringLiteral("。"), m.capturedStart()) + 1, 0});
        const QString span = l.all.mid(start, m.capturedStart() - start);
        for (auto b = box.globalMatch(span); b.hasNext();)
            l.named << digitsValue(b.next().captured(1));
    }
    return l;
}

// The rounding a block of text asks for; several different ones are an error.
std::optional<derivation::Rounding> statedRounding(const QString& text, QString* error)
{
    using derivation::Rounding;
    static const QRegularExpression figures(QStringLiteral("有効数字\\s*([0-9０-９]+)\\s*桁"));
    static const QRegularExpression place(QStringLiteral("小数第\\s*([0-9０-９]+)\\s*位を四捨五入"));
    static const QRegularExpression whole(QStringLiteral("整数で"));
    QList<Rounding> found;
    for (auto it = figures.globalMatch(text); it.hasNext();)
        found << Rounding{Rounding::Significant, digitsValue(it.next().captured(1))};
    for (auto it = place.globalMatch(text); it.hasNext();)
        found << Rounding{Rounding::Decimals, digitsValue(it.next().captured(1)) - 1};
    if (whole.match(text).hasMatch())
        found << Rounding{Rounding::Decimals, 0};
    if (found.isEmpty())
        return std::nullopt;
    for (const Rounding& r : found)
        if (!(r == found.first()))
            *error = QStringLiteral("asks for two roundings in \"%1\"").arg(text);
    return found.first();
}

// The derivation lines of a question source: "#= <問題No> | <box 1> | <box 2> ...",
// each cell an expression, "^" for the power of ten of the box before it, or a
// word for an answer that is not computed: "choice" (a number from a word list or
// a yes/no), "balance" (a coefficient of an equation), "read" (read off the
// picture).
QMap<int, QStringList> derivationLines(const QString& path, QString* error)
{
    QMap<int, QStringList> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = path + QStringLiteral(" cannot be read");
        return out;
    }
    int lineNo = 0;
    while (!f.atEnd()) {
        ++lineNo;
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (!line.startsWith(QStringLiteral("#=")))
            continue;
        QStringList cells = line.mid(2).split(QLatin1Char('|'));
        for (QString& cell : cells)
            cell = cell.trimmed();
        bool ok = false;
        const int no = cells.takeFirst().toInt(&ok);
        if (!ok || out.contains(no))
            *error += QStringLiteral("line %1: no question number or a second line for it; ").arg(lineNo);
        out.insert(no, cells);
    }
    return out;
}

QMap<QString, derivation::Rational> exactWeights(const Conn& c)
{
    QMap<QString, derivation::Rational> map;
    for (const auto& r : c.rows(QStringLiteral("SELECT 元素記号, 原子量 FROM T_原子量")))
        map.insert(r.at(0).toString(), derivation::fromDouble(r.at(1).toDouble()));
    return map;
}

}  // namespace

Q_DECLARE_METATYPE(FieldList)

class TestData : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QFile::exists(problemDbPath), qPrintable(problemDbPath));
        QVERIFY2(QFile::exists(scoreTemplatePath), qPrintable(scoreTemplatePath));
    }

    // Each question source has every field its unit reads by name, in the kind
    // the unit reads it as; when it holds questions, 問題No runs 1..N without a gap
    // or repeat and N reaches the unit's draw cycle.
    void questionSources_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("cycle");
        QTest::addColumn<FieldList>("fields");
        const QString key = QStringLiteral("INTEGER");
        const FieldList texts = numbered(QStringLiteral("QText"), 0, 15, QStringLiteral("VARCHAR(100)"));
        const FieldList answers = numbered(QStringLiteral("Ans"), 0, 10, QStringLiteral("DOUBLE"));
        const FieldList types{{QStringLiteral("Type1"), QStringLiteral("SMALLINT")},
                              {QStringLiteral("Type2"), QStringLiteral("SMALLINT")}};

        QTest::newRow("unit 11") << QStringLiteral("物質量の計算") << 20
            << FieldList{{QStringLiteral("問題No"), key},
                         {QStringLiteral("物質名"), QStringLiteral("NONEMPTY VARCHAR(20)")},
                         {QStringLiteral("化学式"), QStringLiteral("VARCHAR(20)")},
                         {QStringLiteral("化学式量"), QStringLiteral("DOUBLE")}};
        QTest::newRow("unit 12") << QStringLiteral("物質量の計算Ⅱ") << 25
            << (FieldList{{QStringLiteral("問題No"), key}} + types + texts + answers);
        QTest::newRow("unit 13") << QStringLiteral("反応式の係数") << 65
            << (FieldList{{QStringLiteral("問題No"), key},
                          {QStringLiteral("反応名"), QStringLiteral("VARCHAR(60)")},
                          {QStringLiteral("Type1"), QStringLiteral("SMALLINT")}}
                + numbered(QStringLiteral("Ans"), 0, 5, QStringLiteral("SMALLINT"))
                + numbered(QStringLiteral("物質"), 0, 5, QStringLiteral("VARCHAR(20)")));
        QTest::newRow("unit 14") << QStringLiteral("反応式の量的関係") << 10
            << (FieldList{{QStringLiteral("問題No"), key},
                          {QStringLiteral("反応名"), QStringLiteral("VARCHAR(60)")},
                          {QStringLiteral("Q_type"), QStringLiteral("SMALLINT")}}
                + numbered(QStringLiteral("係数"), 1, 4, QStringLiteral("SMALLINT"))
                + numbered(QStringLiteral("分子量"), 1, 4, QStringLiteral("DOUBLE"))
                + numbered(QStringLiteral("物質"), 1, 4, QStringLiteral("VARCHAR(20)")));
        QTest::newRow("unit 15") << QStringLiteral("反応式の量的関係Ⅱ") << 25
            << (FieldList{{QStringLiteral("問題No"), key}} + types + texts + answers);
    }

    void questionSources()
    {
        QFETCH(QString, source);
        QFETCH(int, cycle);
        QFETCH(FieldList, fields);
        Conn c(problemDbPath);
        QVERIFY(c.ok());

        QMap<QString, QString> declared;
        for (const auto& [name, type] : c.columns(source))
            declared.insert(name, type);
        QVERIFY2(!declared.isEmpty(), qPrintable(source + " is missing"));
        for (const auto& [name, type] : fields) {
            QVERIFY2(declared.contains(name), qPrintable(source + " lacks " + name));
            QCOMPARE(declared.value(name), type);
        }

        const auto numbers = c.rows(QStringLiteral("SELECT 問題No, typeof(問題No) FROM \"%1\" ORDER BY 問題No").arg(source));
        if (numbers.isEmpty())
            return;   // no questions yet
        QVERIFY2(numbers.size() >= cycle,
                 qPrintable(QStringLiteral("%1 questions, the cycle needs %2").arg(numbers.size()).arg(cycle)));
        for (int i = 0; i < numbers.size(); ++i) {
            QCOMPARE(numbers.at(i).at(1).toString(), QStringLiteral("integer"));
            QCOMPARE(numbers.at(i).at(0).toLongLong(), qlonglong(i + 1));
        }
    }

    void formulaParser_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<double>("weight");   // -1: does not parse
        QTest::newRow("simple") << QStringLiteral("H2O") << 18.0;
        QTest::newRow("two-letter symbols") << QStringLiteral("NaCl") << 58.5;
        QTest::newRow("repeated element") << QStringLiteral("CH3COOH") << 60.0;
        QTest::newRow("bracketed group") << QStringLiteral("Ca(OH)2") << 74.0;
        QTest::newRow("nested groups") << QStringLiteral("Ca3(PO4)2") << 310.0;
        QTest::newRow("hydrate") << QStringLiteral("CuSO4·5H2O") << 249.5;
        QTest::newRow("unknown element") << QStringLiteral("Xy2") << -1.0;
        QTest::newRow("lower-case start") << QStringLiteral("h2o") << -1.0;
        QTest::newRow("unclosed bracket") << QStringLiteral("Ca(OH2") << -1.0;
        QTest::newRow("stray bracket") << QStringLiteral("H2)O") << -1.0;
        QTest::newRow("full-width digit") << QStringLiteral("H２O") << -1.0;
        QTest::newRow("empty") << QString() << -1.0;
    }

    void formulaParser()
    {
        QFETCH(QString, formula);
        QFETCH(double, weight);
        Conn c(problemDbPath);
        QVERIFY(c.ok());
        FormulaWeight parse(weightTable(c));
        const auto sum = parse(formula);
        if (weight < 0) {
            QVERIFY2(!sum, qPrintable(formula));
        } else {
            QVERIFY2(sum.has_value(), qPrintable(formula));
            QVERIFY2(std::fabs(*sum - weight) < 1e-9, qPrintable(QString::number(*sum)));
        }
    }

    // Every substance of unit 11 has a name, a formula the atomic-weight table can
    // weigh, and a stored formula weight within 0.05 of that sum.
    void unit11FormulaWeights()
    {
        Conn c(problemDbPath);
        QVERIFY(c.ok());
        FormulaWeight parse(weightTable(c));
        const auto rows = c.rows(QStringLiteral("SELECT 問題No, 物質名, 化学式, 化学式量 FROM 物質量の計算 ORDER BY 問題No"));
        QVERIFY(rows.size() >= 20);
        QStringList wrong;
        for (const auto& r : rows) {
            const QString label = r.at(0).toString() + QLatin1Char(' ') + r.at(2).toString();
            if (r.at(1).toString().trimmed().isEmpty())
                wrong << label + QStringLiteral(": no name");
            const auto sum = parse(r.at(2).toString());
            if (!sum)
                wrong << label + QStringLiteral(": formula does not parse");
            else if (!r.at(3).isValid() || std::fabs(*sum - r.at(3).toDouble()) > 0.05 + 1e-9)
                wrong << label + QStringLiteral(": stored %1, sum %2").arg(r.at(3).toString()).arg(*sum);
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
    }

    // The arithmetic the derivations are checked with: exact decimals, half-up
    // rounding, the significant figures of measured numbers, formula weights.
    void derivationArithmetic_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<int>("kind");   // derivation::Rounding::Kind
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("figures");   // -1: no measured number
        using derivation::Rounding;
        QTest::newRow("decimal sum exact") << "0.1 + 0.2" << int(Rounding::Exact) << 0 << "0.3" << 1;
        QTest::newRow("half up, figures") << "0.10 * 500 / 1000 * M(NaCl)" << int(Rounding::Significant) << 3 << "2.93" << 2;
        QTest::newRow("half up, whole") << "1.0 * 1000 / M(H2O)" << int(Rounding::Decimals) << 0 << "56" << 2;
        QTest::newRow("below one") << "0.050 / M(H2O) * 6.0e23" << int(Rounding::Significant) << 2 << "1700000000000000000000" << 2;
        QTest::newRow("negative power") << "M(Al) / 6.0e23" << int(Rounding::Exact) << 0 << "0.000000000000000000000045" << 2;
        QTest::newRow("recurring") << "1 / 3" << int(Rounding::Exact) << 0 << "1/3" << -1;
        QTest::newRow("hydrate, brackets") << "M(CuSO4・5H2O) - M(Al2(SO4)3) / 2" << int(Rounding::Exact) << 0 << "78.5" << -1;
        QTest::newRow("rounds up to a new digit") << "9.96" << int(Rounding::Significant) << 2 << "10" << 3;
    }

    void derivationArithmetic()
    {
        QFETCH(QString, expression);
        QFETCH(int, kind);
        QFETCH(int, n);
        QFETCH(QString, value);
        QFETCH(int, figures);
        Conn c(problemDbPath);
        QVERIFY(c.ok());
        derivation::Evaluator evaluate(exactWeights(c));
        const derivation::Result r = evaluate(expression);
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        const derivation::Rounding how{derivation::Rounding::Kind(kind), n};
        QCOMPARE(derivation::toString(derivation::applyRounding(r.value, how)), value);
        QCOMPARE(r.leastFigures == INT_MAX ? -1 : r.leastFigures, figures);
    }

    // Units 12 and 15: how each names its boxes and opens its items.
    static void textUnits()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("item");
        QTest::newRow("unit 12") << QStringLiteral("物質量の計算Ⅱ") << QStringLiteral("12_amount2.txt")
                                 << QStringLiteral("［([0-9０-９]+)］") << QStringLiteral("^\\(\\d+\\)");
        QTest::newRow("unit 15") << QStringLiteral("反応式の量的関係Ⅱ") << QStringLiteral("15_quantities2.txt")
                                 << QStringLiteral("（([0-9０-９]+)）") << QStringLiteral("^（[0-9０-９]+）");
    }

    void mantissaBoxes_data() { textUnits(); }

    // A number asked as "［a］×10の［n］乗" comes with the instruction that a is
    // 1 or more and below 10; the instruction names exactly the boxes followed by
    // "×10", and the stored answer of each such box lies in [1, 10).
    void mantissaBoxes()
    {
        QFETCH(QString, table);
        QFETCH(QString, box);
        QFETCH(QString, item);
        Conn c(problemDbPath);
        QVERIFY(c.ok());
        const QRegularExpression followed(box + QStringLiteral("×(?:10|１０)"));
        QStringList wrong;
        int mantissaCount = 0;
        const auto questions = textQuestions(c, table);
        QVERIFY(questions.size() >= 25);
        for (const TextQuestion& q : questions) {
            const QuestionLayout l = layOut(q, box, item);
            QList<int> mantissas;
            for (auto it = followed.globalMatch(l.all); it.hasNext();)
                mantissas << digitsValue(it.next().captured(1));
            const QString at = QStringLiteral("question %1 box ").arg(q.no);
            for (const int n : l.named)
                if (!mantissas.contains(n))
                    wrong << at + QString::number(n) + QStringLiteral(" is told to take 1 to below 10 but no ×10 follows it");
            for (const int n : mantissas) {
                ++mantissaCount;
                if (!l.named.contains(n))
                    wrong << at + QString::number(n) + QStringLiteral(" is a mantissa the question does not bound");
                const QVariant a = n >= 1 && n <= q.boxes ? q.answers.at(n - 1) : QVariant();
                if (!a.isValid() || a.toDouble() < 1.0 || a.toDouble() >= 10.0)
                    wrong << at + QString::number(n) + QStringLiteral(" stores %1, not 1 to below 10").arg(a.toString());
            }
        }
        QVERIFY2(mantissaCount >= 4, "the powers of ten are recognised");
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    }

    void derivations_data() { textUnits(); }

    // Every box of every question has a derivation in the source. A computed
    // answer is its derivation evaluated exactly with the stored atomic weights
    // and rounded as the text of its item (or else of the question) says; where
    // the text says nothing the exact value is the answer and carries no more
    // significant figures than the least precise number it comes from. Every
    // rounding the text states serves some box, and an answer that takes the
    // atomic weight of copper or zinc comes with the value in the text.
    void derivations()
    {
        using namespace derivation;
        QFETCH(QString, table);
        QFETCH(QString, source);
        QFETCH(QString, box);
        QFETCH(QString, item);
        Conn c(problemDbPath);
        QVERIFY(c.ok());
        QString error;
        const auto lines = derivationLines(problemSources + QLatin1Char('/') + source, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        Evaluator evaluate(exactWeights(c));
        // Textbooks give copper as 63.5 or 64 and zinc as 65.4 or 65, so a question
        // whose answer takes either states the value it uses.
        QMap<QString, QString> disputed;
        for (const auto& r : c.rows(QStringLiteral("SELECT 元素記号, 原子量 FROM T_原子量 WHERE 元素記号 IN ('Cu', 'Zn')")))
            disputed.insert(r.at(0).toString(), QString::number(r.at(1).toDouble()));
        QCOMPARE(disputed.size(), 2);
        QStringList wrong;
        int computed = 0;
        for (const TextQuestion& q : textQuestions(c, table)) {
            const QString at = QStringLiteral("question %1").arg(q.no);
            if (!lines.contains(q.no)) {
                wrong << at + QStringLiteral(": no derivation line");
                continue;
            }
            const QStringList cells = lines.value(q.no);
            if (cells.size() != q.boxes) {
                wrong << at + QStringLiteral(": %1 derivations for %2 boxes").arg(cells.size()).arg(q.boxes);
                continue;
            }
            const QuestionLayout l = layOut(q, box, item);
            QList<std::optional<Rounding>> rules;
            QList<bool> used;
            for (const QString& text : l.blocks) {
                QString twice;
                rules << statedRounding(text, &twice);
                used << false;
                if (!twice.isEmpty())
                    wrong << at + QStringLiteral(": ") + twice;
            }
            QMap<int, int> mantissaOf;
            for (auto it = l.exponentOf.begin(); it != l.exponentOf.end(); ++it)
                mantissaOf.insert(it.value(), it.key());

            for (int n = 1; n <= q.boxes; ++n) {
                const QString cell = cells.at(n - 1);
                const QVariant stored = q.answers.at(n - 1);
                const QString where = at + QStringLiteral(" box %1: ").arg(n);
                if (!l.blockOfBox.contains(n)) {
                    wrong << where + QStringLiteral("the text does not name this box");
                    continue;
                }
                if (!stored.isValid()) {
                    wrong << where + QStringLiteral("no stored answer");
                    continue;
                }
                if (cell == QLatin1String("choice") || cell == QLatin1String("balance") || cell == QLatin1String("read")) {
                    if (stored.toDouble() != std::floor(stored.toDouble()))
                        wrong << where + QStringLiteral("a %1 answer is a whole number, stored %2").arg(cell, stored.toString());
                    if (cell == QLatin1String("read") && q.picture == 0)
                        wrong << where + QStringLiteral("read off a picture the question does not show");
                    continue;
                }
                if (cell == QLatin1String("^")) {
                    if (!mantissaOf.contains(n))
                        wrong << where + QStringLiteral("\"^\" for a box that is no power of ten");
                    continue;
                }
                if (mantissaOf.contains(n)) {
                    wrong << where + QStringLiteral("a power of ten is derived with its mantissa (\"^\")");
                    continue;
                }
                const Result result = evaluate(cell);
                if (!result.error.isEmpty()) {
                    wrong << where + cell + QStringLiteral(": ") + result.error;
                    continue;
                }
                ++computed;
                for (auto d = disputed.cbegin(); d != disputed.cend(); ++d) {
                    const QRegularExpression uses(d.key() + QStringLiteral("(?![a-z])"));
                    const QRegularExpression stated(d.key() + QStringLiteral("\\s*[＝=]\\s*")
                                                    + QRegularExpression::escape(d.value()) + QStringLiteral("(?![0-9])"));
                    if (uses.match(cell).hasMatch() && !stated.match(l.all).hasMatch())
                        wrong << where + QStringLiteral("%1 takes the atomic weight of %2, which the text does not state (%2＝%3)")
                                             .arg(cell, d.key(), d.value());
                }
                const int block = l.blockOfBox.value(n);
                const int ruleBlock = rules[block] ? block : (rules[0] ? 0 : -1);
                const Rounding how = ruleBlock >= 0 ? *rules[ruleBlock] : Rounding{};
                if (ruleBlock >= 0)
                    used[ruleBlock] = true;

                Rational value = result.value;
                int exponent = 0;
                const bool power = l.exponentOf.contains(n);
                if (power) {
                    if (value.num <= 0) {
                        wrong << where + cell + QStringLiteral(" is not a positive number");
                        continue;
                    }
                    exponent = magnitude(value);
                    value = div(value, pow10(exponent));
                }
                Rational expected = applyRounding(value, how);
                if (power && !less(expected, make(10, 1))) {
                    expected = div(expected, make(10, 1));
                    ++exponent;
                }
                if (how.kind == Rounding::Exact) {
                    if (!terminates(value))
                        wrong << where + QStringLiteral("%1 = %2 does not come out even, so the text must say how to round")
                                             .arg(cell, toString(value));
                    else if (significantDigits(value) > result.leastFigures)
                        wrong << where + QStringLiteral("%1 = %2 has more significant figures than its data (%3)")
                                             .arg(cell, toString(value)).arg(result.leastFigures);
                }
                if (!(fromDouble(stored.toDouble()) == expected))
                    wrong << where + QStringLiteral("%1 is %2 (%3), stored %4")
                                         .arg(cell, toString(expected), describe(how), stored.toString());
                if (power) {
                    const int e = l.exponentOf.value(n);
                    const QVariant storedExponent = e >= 1 && e <= q.boxes ? q.answers.at(e - 1) : QVariant();
                    if (!storedExponent.isValid() || storedExponent.toDouble() != exponent)
                        wrong << where + QStringLiteral("%1 is ×10 to the %2, stored %3 in box %4")
                                             .arg(cell).arg(exponent).arg(storedExponent.toString()).arg(e);
                }
            }
            for (int b = 0; b < rules.size(); ++b)
                if (rules[b] && !used[b])
                    wrong << at + QStringLiteral(": the text asks for %1 where no computed box takes it")
                                      .arg(describe(*rules[b]));
        }
        QVERIFY2(computed >= 50, qPrintable(QStringLiteral("%1 computed answers").arg(computed)));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    }

    void atomicWeights_data()
    {
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<double>("weight");
        const QList<QPair<const char*, double>> table{
            {"H", 1.0}, {"He", 4.0}, {"C", 12}, {"N", 14}, {"O", 16}, {"Na", 23}, {"Mg", 24},
            {"Al", 27}, {"Si", 28}, {"P", 31}, {"S", 32}, {"Cl", 35.5}, {"K", 39}, {"Ca", 40},
            {"Fe", 56}, {"Cu", 63.5}, {"Zn", 65.4}, {"Ag", 108}};
        for (const auto& [symbol, weight] : table)
            QTest::newRow(symbol) << QString::fromLatin1(symbol) << weight;
    }

    void atomicWeights()
    {
        QFETCH(QString, symbol);
        QFETCH(double, weight);
        Conn c(problemDbPath);
        QVERIFY(c.ok());
        const auto rows = c.rows(QStringLiteral("SELECT 原子量 FROM T_原子量 WHERE 元素記号 = '%1'").arg(symbol));
        QCOMPARE(rows.size(), 1);   // once, so the grids show no duplicates
        COMPARE_EXACT(rows.at(0).at(0).toDouble(), weight);
    }

    // The settings record: the start-up reads pathflag as a number and pathname
    // as a text, so pathname must be a zero-length text rather than Null. The
    // program folder's file may hold a teacher's settings (a rebuild keeps them),
    // so the supplied values are checked in a file generated afresh.
    void settingsRecord()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString fresh = dir.filePath(QStringLiteral("mirune1.pro"));
        QString err;
        QCOMPARE(runMakedb(problemDbCommand(fresh), &err), 0);
        QVERIFY2(err.isEmpty(), qPrintable(err));
        Conn c(fresh);
        QVERIFY(c.ok());
        const FieldList expected{{QStringLiteral("pathflag"), QStringLiteral("SMALLINT")},
                                 {QStringLiteral("pathname"), QStringLiteral("VARCHAR(255)")},
                                 {QStringLiteral("ValName"), QStringLiteral("VARCHAR(50)")},
                                 {QStringLiteral("ValSname"), QStringLiteral("VARCHAR(50)")}};
        QCOMPARE(c.columns(QStringLiteral("ValTeble")), expected);
        const auto rows = c.rows(QStringLiteral("SELECT pathflag, typeof(pathname), pathname, ValName, ValSname FROM ValTeble"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).at(0), QVariant(qlonglong(0)));
        QCOMPARE(rows.at(0).at(1).toString(), QStringLiteral("text"));
        QCOMPARE(rows.at(0).at(2).toString(), QString());
        QVERIFY(!rows.at(0).at(3).toString().isEmpty());
        QVERIFY(!rows.at(0).at(4).toString().isEmpty());
    }

    // Every file keeps the rollback journal: a score file in a shared folder must
    // never switch to WAL. The program folder's score file is a byte copy of the
    // template (copyIfAbsent) and holds a learner's scores, so it is not read here.
    void journalMode_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("problem database") << problemDbPath;
        QTest::newRow("score template") << scoreTemplatePath;
    }

    void journalMode()
    {
        QFETCH(QString, path);
        QVERIFY2(QFile::exists(path), qPrintable(path));
        QCOMPARE(headerVersions(path), QByteArray("\x01\x01", 2));
        QVERIFY(!QFile::exists(path + QStringLiteral("-wal")));
    }

    // The template holds the two permanent tables and nothing else: no ranking
    // table and no stored query.
    void scoreTemplateObjects()
    {
        Conn c(scoreTemplatePath);
        QVERIFY(c.ok());
        QStringList objects;
        for (const auto& r : c.rows(QStringLiteral("SELECT type, name FROM sqlite_master WHERE type IN ('table', 'view') ORDER BY name")))
            objects << r.at(0).toString() + QLatin1Char(' ') + r.at(1).toString();
        objects.sort();
        QStringList expected{QStringLiteral("table T_成績記録"), QStringLiteral("table T_ﾌﾟﾚｲﾔｰ登録")};
        expected.sort();
        QCOMPARE(objects, expected);
    }

    void scoreTemplateFields_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<FieldList>("fields");
        const QString name = QStringLiteral("NONEMPTY VARCHAR(34)");
        const QString smallint = QStringLiteral("SMALLINT");
        QTest::newRow("score records") << QStringLiteral("T_成績記録")
            << FieldList{{QStringLiteral("ProNo"), smallint}, {QStringLiteral("年"), smallint},
                         {QStringLiteral("組"), smallint}, {QStringLiteral("番"), smallint},
                         {QStringLiteral("氏名"), name}, {QStringLiteral("得点"), smallint},
                         {QStringLiteral("順位"), smallint}, {QStringLiteral("時間"), QStringLiteral("VARCHAR(8)")},
                         {QStringLiteral("日付"), QStringLiteral("DATE")},
                         {QStringLiteral("ﾃｰﾌﾞﾙ名"), QStringLiteral("VARCHAR(30)")}};
        QTest::newRow("stored player") << QStringLiteral("T_ﾌﾟﾚｲﾔｰ登録")
            << FieldList{{QStringLiteral("年"), smallint}, {QStringLiteral("組"), smallint},
                         {QStringLiteral("番"), smallint}, {QStringLiteral("氏名"), name}};
    }

    // Each table has its fields in their kinds, and 氏名 refuses a zero-length
    // text in the file itself while it takes a name.
    void scoreTemplateFields()
    {
        QFETCH(QString, table);
        QFETCH(FieldList, fields);
        {
            Conn c(scoreTemplatePath);
            QVERIFY(c.ok());
            QCOMPARE(c.columns(table), fields);
        }
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString copy = dir.filePath(QStringLiteral("seiseki.dat"));
        QVERIFY(QFile::copy(scoreTemplatePath, copy));
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        Conn c(copy, true);
        QVERIFY(c.ok());
        QCOMPARE(c.exec(QStringLiteral("INSERT INTO \"%1\" (氏名) VALUES ('')").arg(table)), SQLITE_CONSTRAINT);
        QCOMPARE(c.exec(QStringLiteral("INSERT INTO \"%1\" (氏名) VALUES ('山田')").arg(table)), SQLITE_OK);
    }

    // One supplied player whose values fit the ranking copy (16-bit numbers, a
    // name of at most 34 characters).
    void storedPlayer()
    {
        Conn c(scoreTemplatePath);
        QVERIFY(c.ok());
        const auto rows = c.rows(QStringLiteral("SELECT 年, 組, 番, 氏名, typeof(年), typeof(組), typeof(番) FROM T_ﾌﾟﾚｲﾔｰ登録"));
        QCOMPARE(rows.size(), 1);
        const auto& r = rows.at(0);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(r.at(4 + i).toString(), QStringLiteral("integer"));
            QVERIFY(r.at(i).toLongLong() >= -32768 && r.at(i).toLongLong() <= 32767);
        }
        QVERIFY(!r.at(3).toString().isEmpty());
        QVERIFY(r.at(3).toString().size() <= 34);
        QCOMPARE(c.rows(QStringLiteral("SELECT count(*) FROM T_成績記録")).at(0).at(0).toLongLong(), 0);
    }

    // The ranking of a unit and the print query are served by an index in their
    // own order: no full scan and no sort of the whole table.
    void queryPlans_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("index");
        const QString cols = QStringLiteral("SELECT ProNo, 年, 組, 番, 氏名, 得点, 日付, 時間, ﾃｰﾌﾞﾙ名 FROM T_成績記録 ");
        QTest::newRow("ranking") << cols + QStringLiteral("WHERE ProNo = 11 ORDER BY 得点 DESC")
                                 << QStringLiteral("IX_成績記録_得点");
        QTest::newRow("print, all filters") << cols + QStringLiteral("WHERE 年 = 2 AND 組 = 3 AND 日付 = '2024-05-14' AND ProNo = 12 ORDER BY 年, 組, 番")
                                            << QStringLiteral("IX_成績記録_印刷");
        QTest::newRow("print, no filter") << cols + QStringLiteral("WHERE 年 IS NOT NULL AND 組 IS NOT NULL AND 日付 IS NOT NULL AND ProNo = 13 ORDER BY 年, 組, 番")
                                          << QStringLiteral("IX_成績記録_印刷");
    }

    void queryPlans()
    {
        QFETCH(QString, sql);
        QFETCH(QString, index);
        Conn c(scoreTemplatePath);
        QVERIFY(c.ok());
        QStringList plan;
        for (const auto& r : c.rows(QStringLiteral("EXPLAIN QUERY PLAN ") + sql))
            plan << r.last().toString();
        const QString text = plan.join(QStringLiteral(" / "));
        QVERIFY2(text.contains(QStringLiteral("USING INDEX ") + index), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("TEMP B-TREE")), qPrintable(text));
    }

    // The program folder receives the template only where no score file exists.
    void copyIfAbsent()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString target = dir.filePath(QStringLiteral("seiseki.dat"));
        QCOMPARE(runMakedb({QStringLiteral("--copy-if-absent"), scoreTemplatePath, target}), 0);
        QCOMPARE(readAll(target), readAll(scoreTemplatePath));

        QVERIFY(writeFile(target, "scores saved by a learner"));
        QCOMPARE(runMakedb({QStringLiteral("--copy-if-absent"), scoreTemplatePath, target}), 0);
        QCOMPARE(readAll(target), QByteArray("scores saved by a learner"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("seiseki.dat")});
    }

    // A rebuild of mirune1.pro keeps the score-file folder chosen in the program
    // (pathflag, pathname) and takes everything else from the sources; an old
    // file that is missing, no database, or lacks a settings row that fits the
    // columns gets the supplied settings, with a note unless it is just missing.
    // Either way the new file is whole and nothing is left beside it.
    void rebuildKeepsSettings_data()
    {
        QTest::addColumn<QString>("previous");     // SQL on a first build; "-" no file; else the file's bytes after "raw:"
        QTest::addColumn<QVariant>("pathflag");
        QTest::addColumn<QString>("pathname");
        QTest::addColumn<bool>("note");
        const QVariant supplied(qlonglong(0));
        QTest::newRow("another folder chosen")
            << QStringLiteral("UPDATE ValTeble SET pathflag = 1, pathname = '/srv/share/ミルネ/', ValName = 'old', ValSname = 'old'")
            << QVariant(qlonglong(1)) << QStringLiteral("/srv/share/ミルネ/") << false;
        QTest::newRow("program folder chosen")
            << QStringLiteral("UPDATE ValTeble SET pathflag = 0, pathname = '/opt/mirune/'")
            << QVariant(qlonglong(0)) << QStringLiteral("/opt/mirune/") << false;
        QTest::newRow("questions changed, settings made")
            << QStringLiteral("UPDATE ValTeble SET pathflag = 1, pathname = '/srv/x/'; DELETE FROM 物質量の計算; DROP TABLE T_原子量")
            << QVariant(qlonglong(1)) << QStringLiteral("/srv/x/") << false;
        QTest::newRow("no previous file") << QStringLiteral("-") << supplied << QString() << false;
        QTest::newRow("not a database") << QStringLiteral("raw:scores? no, a text file") << supplied << QString() << true;
        QTest::newRow("empty file") << QStringLiteral("raw:") << supplied << QString() << true;
        QTest::newRow("no settings table") << QStringLiteral("DROP TABLE ValTeble") << supplied << QString() << true;
        QTest::newRow("no settings row") << QStringLiteral("DELETE FROM ValTeble") << supplied << QString() << true;
        QTest::newRow("no pathname column")
            << QStringLiteral("UPDATE ValTeble SET pathflag = 1; ALTER TABLE ValTeble DROP COLUMN pathname")
            << supplied << QString() << true;
        QTest::newRow("pathflag not a number")
            << QStringLiteral("UPDATE ValTeble SET pathflag = 'one', pathname = '/srv/x/'") << supplied << QString() << true;
        QTest::newRow("pathflag beyond 16 bits")
            << QStringLiteral("UPDATE ValTeble SET pathflag = 65537, pathname = '/srv/x/'") << supplied << QString() << true;
        QTest::newRow("pathname longer than its column")
            << QStringLiteral("UPDATE ValTeble SET pathflag = 1, pathname = replace(hex(zeroblob(128)), '0', 'a')")
            << supplied << QString() << true;
    }

    void rebuildKeepsSettings()
    {
        QFETCH(QString, previous);
        QFETCH(QVariant, pathflag);
        QFETCH(QString, pathname);
        QFETCH(bool, note);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString reference = dir.filePath(QStringLiteral("reference.pro"));
        QCOMPARE(runMakedb(problemDbCommand(reference)), 0);
        QDir(dir.path()).mkdir(QStringLiteral("mirune"));
        const QString target = dir.filePath(QStringLiteral("mirune/mirune1.pro"));
        if (previous.startsWith(QLatin1String("raw:"))) {
            QVERIFY(writeFile(target, previous.mid(4).toUtf8()));
        } else if (previous != QLatin1String("-")) {
            QCOMPARE(runMakedb(problemDbCommand(target)), 0);
            Conn old(target, true);
            QVERIFY(old.ok());
            QCOMPARE(old.exec(previous), SQLITE_OK);
        }

        QString err;
        QCOMPARE(runMakedb(problemDbCommand(target), &err), 0);
        QCOMPARE(err.contains(QStringLiteral("ValTeble not kept")), note);
        if (!note)
            QVERIFY2(err.isEmpty(), qPrintable(err));

        Conn made(target);
        QVERIFY(made.ok());
        const auto rows = made.rows(QStringLiteral("SELECT pathflag, pathname, typeof(pathname), ValName, ValSname FROM ValTeble"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).at(0), pathflag);
        QCOMPARE(rows.at(0).at(1).toString(), pathname);
        QCOMPARE(rows.at(0).at(2).toString(), QStringLiteral("text"));
        // Everything but the kept settings is the sources' own.
        Conn ref(reference);
        QVERIFY(ref.ok());
        QCOMPARE(rows.at(0).mid(3), ref.rows(QStringLiteral("SELECT ValName, ValSname FROM ValTeble")).at(0).mid(0));
        const QString objects = QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name");
        QCOMPARE(made.rows(objects), ref.rows(objects));
        for (const char* table : {"物質量の計算", "T_原子量", "反応式の係数"}) {
            const QString all = QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(QString::fromUtf8(table));
            QCOMPARE(made.rows(all), ref.rows(all));
        }
        QCOMPARE(QDir(dir.filePath(QStringLiteral("mirune"))).entryList(QDir::Files),
                 QStringList{QStringLiteral("mirune1.pro")});
    }

    // Cells: blanks around a value are dropped, an empty cell is Null, "" is the
    // zero-length text, and a quoted cell keeps blanks, quotes and "|".
    void generatorCells()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString source = dir.filePath(QStringLiteral("t.txt"));
        QVERIFY(writeFile(source,
            "# comment\n"
            "@table T\n"
            "k INTEGER NOT NULL PRIMARY KEY | a VARCHAR(10) | n SMALLINT | d DATE | x DOUBLE\n"
            "1 |   abc   | 7 | 2024-02-29 | 2.5\n"
            "2 |         |   |            |\n"
            "3 | \"\"    | -32768 | 1999-12-31 | -0.05\n"
            "4 | \" a|\"\"b \" | 32767 | | 1e2\n"));
        const QString out = dir.filePath(QStringLiteral("t.db"));
        QString err;
        QCOMPARE(runMakedb({QStringLiteral("--output"), out, source}, &err), 0);
        Conn c(out);
        QVERIFY2(c.ok(), qPrintable(err));
        const auto rows = c.rows(QStringLiteral("SELECT typeof(a), a, typeof(n), n, typeof(d), d, typeof(x), x FROM T ORDER BY k"));
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows.at(0), (QVariantList{"text", "abc", "integer", 7LL, "text", "2024-02-29", "real", 2.5}));
        QCOMPARE(rows.at(1), (QVariantList{"null", QVariant(), "null", QVariant(), "null", QVariant(), "null", QVariant()}));
        QCOMPARE(rows.at(2), (QVariantList{"text", "", "integer", -32768LL, "text", "1999-12-31", "real", -0.05}));
        QCOMPARE(rows.at(3).mid(0, 4), (QVariantList{"text", " a|\"b ", "integer", 32767LL}));
        QCOMPARE(rows.at(3).at(7), QVariant(100.0));
    }

    // A source that breaks its own header fails the build with the file and line,
    // and the previous output stays as it was, with no half-written file beside it.
    void generatorRefuses_data()
    {
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QString>("message");
        QTest::newRow("too few cells") << QByteArray("1 | a | 1\n") << QStringLiteral(":4:");
        QTest::newRow("too many cells") << QByteArray("1 | a | 1 | 2024-01-01 | x\n") << QStringLiteral(":4:");
        QTest::newRow("text in a number") << QByteArray("1 | a | A | 2024-01-01\n") << QStringLiteral("whole number");
        QTest::newRow("decimal in a number") << QByteArray("1 | a | 1.5 | 2024-01-01\n") << QStringLiteral("whole number");
        QTest::newRow("beyond 16 bits") << QByteArray("1 | a | 32768 | 2024-01-01\n") << QStringLiteral("out of range");
        QTest::newRow("zero-length name") << QByteArray("1 | \"\" | 1 | 2024-01-01\n") << QStringLiteral("zero-length");
        QTest::newRow("name too long") << QByteArray("1 | あいうえおかきくけこさ | 1 | 2024-01-01\n") << QStringLiteral("longer than");
        QTest::newRow("missing key") << QByteArray(" | a | 1 | 2024-01-01\n") << QStringLiteral("required");
        QTest::newRow("repeated key") << QByteArray("1 | a | 1 | 2024-01-01\n1 | b | 2 | 2024-01-02\n") << QStringLiteral(":5:");
        QTest::newRow("no such day") << QByteArray("1 | a | 1 | 2023-02-29\n") << QStringLiteral("no such day");
        QTest::newRow("day in another format") << QByteArray("1 | a | 1 | 97/5/14\n") << QStringLiteral("yyyy-mm-dd");
        QTest::newRow("open quote") << QByteArray("1 | \"a | 1 | 2024-01-01\n") << QStringLiteral("unterminated");
    }

    void generatorRefuses()
    {
        QFETCH(QByteArray, rows);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString source = dir.filePath(QStringLiteral("bad.txt"));
        QVERIFY(writeFile(source, "@table T\n"
                                  "# key, name, number, day\n"
                                  "k INTEGER NOT NULL PRIMARY KEY | name NONEMPTY VARCHAR(10) | n SMALLINT | d DATE\n"
                                  + rows));
        const QString out = dir.filePath(QStringLiteral("out.db"));
        QVERIFY(writeFile(out, "previous file"));
        QString err;
        QCOMPARE(runMakedb({QStringLiteral("--output"), out, source}, &err), 1);
        QVERIFY2(err.contains(message), qPrintable(err));
        QVERIFY2(err.contains(QStringLiteral("bad.txt")), qPrintable(err));
        QCOMPARE(readAll(out), QByteArray("previous file"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
                 (QStringList{QStringLiteral("bad.txt"), QStringLiteral("out.db")}));
    }
};

QTEST_GUILESS_MAIN(TestData)
#include "test_data.moc"
