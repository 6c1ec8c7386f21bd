// The questions of unit 14 in the generated problem database: the numbers run
// from 1 without gaps, every equation is balanced, every formula weight is the sum
// of the atomic weights over its formula, every substance is a gas at standard
// conditions (the unit asks each one's volume at 22.4 L/mol), the guide's masses
// (from formula weights rounded to whole numbers) add up to the same on both sides,
// and every expected answer for every extent the draw can give fits its box, is
// the answer worked out by hand in decimal and comes out even at two decimals.

#include "ChemFormula.h"
#include "ExactDecimal.h"

#include "units/quantity/ReactionQuantities.h"
#include "units/frame/DrillUnitForm.h"

#include "common/ModCommon.h"

#include <QFile>
#include <QMap>
#include <QtTest>

#include <sqlite3.h>

namespace {

using Counts = chem::Atoms;

// Substances that boil (or sublime) below 0 °C at 1 atm, so that 22.4 L/mol holds
// for them at standard conditions. Water, metals, salts and the like are absent.
const QStringList GasesAtStandardConditions = {
    "H2", "N2", "O2", "Cl2", "HCl", "NH3", "CO", "CO2", "NO", "SO2", "CH4",
    "C2H6", "C3H8", "C2H4", "C3H6", "C2H2", "C3H4", "CH3Cl", "C2H3Cl", "N2O",
};

QString text(sqlite3_stmt* st, int col)
{
    const auto* t = sqlite3_column_text(st, col);
    return t ? QString::fromUtf8(reinterpret_cast<const char*>(t)) : QString();
}

}  // namespace

class TestReactionTable : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void formulaParser();
    void questions();
};

void TestReactionTable::formulaParser()
{
    const auto lime = chem::parseFormula(QStringLiteral("Ca(OH)2"));
    QVERIFY(lime);
    QCOMPARE(*lime, (Counts{{"Ca", 1}, {"O", 2}, {"H", 2}}));
    const auto ethanol = chem::parseFormula(QStringLiteral("C2H5OH"));
    QVERIFY(ethanol);
    QCOMPARE(*ethanol, (Counts{{"C", 2}, {"H", 6}, {"O", 1}}));
}

void TestReactionTable::questions()
{
    QString folder = qEnvironmentVariable("MIRUNE_PROGRAM_DIR");
    if (folder.isEmpty())
        folder = QStringLiteral(MIRUNE_PROGRAM_DIR);
    const QString path = folder + QStringLiteral("/mirune1.pro");
    if (!QFile::exists(path))
        QSKIP("mirune1.pro has not been generated in the program folder");

    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);

    QMap<QString, double> atomic;
    sqlite3_stmt* st = nullptr;
    QCOMPARE(sqlite3_prepare_v2(db, "SELECT \"元素記号\", \"原子量\" FROM \"T_原子量\"", -1, &st, nullptr), SQLITE_OK);
    while (sqlite3_step(st) == SQLITE_ROW)
        atomic[text(st, 0)] = sqlite3_column_double(st, 1);
    sqlite3_finalize(st);

    QCOMPARE(sqlite3_prepare_v2(db,
                                "SELECT \"問題No\", \"反応名\", \"係数1\", \"係数2\", \"係数3\", \"係数4\", \"分子量1\", \"分子量2\","
                                " \"分子量3\", \"分子量4\", \"物質1\", \"物質2\", \"物質3\", \"物質4\", \"Q_type\""
                                " FROM \"反応式の量的関係\" ORDER BY \"問題No\"",
                                -1, &st, nullptr),
             SQLITE_OK);
    int rows = 0;
    QStringList failures;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++rows;
        if (sqlite3_column_int(st, 0) != rows)
            failures << QStringLiteral("question %1 where %2 belongs").arg(sqlite3_column_int(st, 0)).arg(rows);
        const QString name = QStringLiteral("%1 %2").arg(sqlite3_column_int(st, 0)).arg(text(st, 1));
        const int type = sqlite3_column_int(st, 14);
        if (type != 21 && type != 22) {
            failures << name + QStringLiteral(": Q_type %1").arg(type);
            continue;
        }
        if (text(st, 1).isEmpty())
            failures << name + QStringLiteral(": no reaction name");
        const int n = type == 21 ? 3 : 4;
        if (type == 21 && (sqlite3_column_type(st, 5) != SQLITE_NULL || sqlite3_column_type(st, 13) != SQLITE_NULL))
            failures << name + QStringLiteral(": a fourth substance in a reaction of three");

        Counts left, right;
        long long guideLeft = 0, guideRight = 0;
        QStringList guideMasses;
        for (int k = 0; k < n; ++k) {
            const QString formula = text(st, 10 + k);
            if (sqlite3_column_type(st, 2 + k) != SQLITE_INTEGER || sqlite3_column_type(st, 6 + k) == SQLITE_NULL
                || formula.isEmpty()) {
                failures << name + QStringLiteral(": substance %1 incomplete").arg(k + 1);
                continue;
            }
            const int c = sqlite3_column_int(st, 2 + k);
            const double stored = sqlite3_column_double(st, 6 + k);
            const std::optional<Counts> parsed = chem::parseFormula(formula);
            if (!parsed) {
                failures << name + QStringLiteral(": formula %1 unreadable").arg(formula);
                continue;
            }
            const Counts& atoms = *parsed;
            if (!GasesAtStandardConditions.contains(formula))
                failures << name + QStringLiteral(": %1 is no gas at standard conditions").arg(formula);
            double weight = 0;
            for (auto it = atoms.cbegin(); it != atoms.cend(); ++it) {
                if (!atomic.contains(it.key()))
                    failures << name + QStringLiteral(": no atomic weight for %1").arg(it.key());
                weight += atomic.value(it.key()) * it.value();
                (k < 2 ? left : right)[it.key()] += c * it.value();
            }
            if (std::abs(weight - stored) > 1e-9)
                failures << name + QStringLiteral(": %1 is %2, stored %3").arg(formula).arg(weight).arg(stored);

            // Every extent 0.1 to 6.0: each expected answer fits its box and is the
            // hand's: c x e mol, then mass, volume and particles from that amount.
            const QString coefText = drill::valueText(QVariant(qlonglong(c)));
            const QString weightText = text(st, 6 + k);   // as SQLite writes the stored number
            for (int step = 1; step <= 60; ++step) {
                const float e = static_cast<float>(ModCommon::RoundHalfUp(step / 10.0, 1));
                const reaction::SubstanceQuantities q =
                    reaction::computeSubstance(e, reaction::numberOf(coefText), reaction::numberOf(weightText));
                const exact::Decimal amount = exact::times({c, 0}, {step, 1});
                const QStringList shown = {drill::shortestText(q.amount), drill::shortestText(q.mass),
                                           drill::shortestText(q.volume)};
                const QStringList byHand = {exact::rounded(amount), exact::rounded(exact::times(amount, exact::of(weightText))),
                                            exact::rounded(exact::times(amount, {224, 1}))};
                if (shown != byHand)
                    failures << name + QStringLiteral(": %1 at %2: amount, mass, volume %3, by hand %4")
                                           .arg(formula, drill::shortestText(e), shown.join(QLatin1Char('/')),
                                                byHand.join(QLatin1Char('/')));
                const exact::Decimal sixN = exact::times(amount, {6, 0});
                const exact::ParticleCount p = exact::particles(sixN);
                // The unit has the learner round the third decimal only where a value
                // does not come out even; so every value must come out even at two
                // decimals, or a learner's exact value is marked wrong and a given
                // rounded value no longer gives the other answers.
                const QList<QPair<QString, exact::Decimal>> exactValues = {
                    {QStringLiteral("amount"), amount},
                    {QStringLiteral("mass"), exact::times(amount, exact::of(weightText))},
                    {QStringLiteral("volume"), exact::times(amount, {224, 1})},
                    {QStringLiteral("particle mantissa"), {sixN.units, sixN.decimals + (p.power - 23)}}};
                for (const auto& [what, value] : exactValues)
                    if (!exact::evenToHundredths(value))
                        failures << name + QStringLiteral(": %1 at %2: the %3 does not come out even at two decimals")
                                               .arg(formula, drill::shortestText(e), what);
                if (!exact::sameCount(drill::shortestText(q.mantissa), q.power, p))
                    failures << name + QStringLiteral(": %1 at %2: particles %3 x 10^%4, by hand %5 x 10^%6")
                                           .arg(formula, drill::shortestText(e), drill::shortestText(q.mantissa))
                                           .arg(q.power)
                                           .arg(exact::hundredthsText(p.mantissa))
                                           .arg(p.power);
                if (q.power < 21 || q.power > 25)
                    failures << name + QStringLiteral(": %1 at %2 has no particle count").arg(formula).arg(e);
                const QStringList six = {drill::valueText(QVariant(q.amount)), drill::valueText(QVariant(q.mantissa)),
                                         drill::valueText(QVariant(q.mass)), drill::valueText(QVariant(q.volume))};
                for (const QString& t : six)
                    if (t.size() > 6)
                        failures << name + QStringLiteral(": %1 at %2: %3").arg(formula).arg(e).arg(t);
                if (QString::number(q.power).size() > 2)
                    failures << name + QStringLiteral(": power %1").arg(q.power);
            }
            // The guide computes without error; its masses are summed per side.
            try {
                const QString mass = reaction::guideValues(coefText, weightText).mass;
                (k < 2 ? guideLeft : guideRight) += mass.toLongLong();
                guideMasses << mass;
            } catch (const std::exception& ex) {
                failures << name + QStringLiteral(": guide: ") + QString::fromUtf8(ex.what());
            }
        }
        if (left != right)
            failures << name + QStringLiteral(": not balanced");
        if (guideLeft != guideRight)
            failures << name + QStringLiteral(": the guide's masses %1 g do not add up (%2 g beside %3 g)")
                                   .arg(guideMasses.join(QStringLiteral(", ")))
                                   .arg(guideLeft)
                                   .arg(guideRight);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    QVERIFY2(rows >= 10, "the unit draws 10 questions a cycle");
    QVERIFY2(failures.isEmpty(), qPrintable(failures.mid(0, 10).join(QLatin1Char('\n'))));
}

QTEST_APPLESS_MAIN(TestReactionTable)
#include "test_reaction_table.moc"
