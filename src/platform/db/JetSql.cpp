/*
 * Translates a small, single-table part of the engine's SQL dialect into SQLite's. tokenize cuts
 * the text into tokens, Parser reads them by recursive descent into a Statement whose condition
 * and sort terms are already SQLite text, and toSqlite assembles the final statement from those
 * pieces. Names and texts are quoted anew on output, however the input wrote them. Input outside
 * the grammar raises DbError instead of being passed on to SQLite. A Parser serves one text only,
 * since its position just moves forward.
 */
#include "platform/db/JetSql.h"

#include "platform/db/DbError.h"

#include <QDate>
#include <QSet>
#include <QVector>

namespace platform::db::jet {

namespace {

// Keywords have no kind of their own: they arrive as Name and are told apart by isWord and
// isKeyword. Minus is kept apart from Op because it is taken only as the sign of a number.
enum class Tok { Name, Number, Text, Date, Op, LParen, RParen, Comma, Dot, Star, Minus, Semicolon, End };

// Punctuation tokens leave text empty. A default token is the End mark that tokenize appends.
struct Token {
    Tok kind = Tok::End;
    QString text;          // name, number digits, text value, ISO date or operator
    bool bracketed = false;
};

// Words of the engine's SQL that this layer does not take: meeting one is
// NotSupported rather than a syntax error.
const QSet<QString>& unsupportedWords()
{
    // These words also count as keywords, so a field with such a name must be written in brackets,
    // as in [Group]. SELECT is here for a selection in a place where none can begin, such as
    // inside a condition.
    static const QSet<QString> words = {
        QStringLiteral("OR"), QStringLiteral("XOR"), QStringLiteral("EQV"), QStringLiteral("IMP"),
        QStringLiteral("MOD"), QStringLiteral("JOIN"), QStringLiteral("INNER"), QStringLiteral("LEFT"),
        QStringLiteral("RIGHT"), QStringLiteral("OUTER"), QStringLiteral("ON"), QStringLiteral("AS"),
        QStringLiteral("GROUP"), QStringLiteral("HAVING"), QStringLiteral("UNION"), QStringLiteral("IN"),
        QStringLiteral("BETWEEN"), QStringLiteral("TOP"), QStringLiteral("DISTINCT"), QStringLiteral("INTO"),
        QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("SET"), QStringLiteral("VALUES"),
        QStringLiteral("CREATE"), QStringLiteral("DROP"), QStringLiteral("ALTER"), QStringLiteral("TRANSFORM"),
        QStringLiteral("PIVOT"), QStringLiteral("PARAMETERS"), QStringLiteral("WITH"), QStringLiteral("OWNERACCESS"),
        QStringLiteral("EXISTS"), QStringLiteral("ANY"), QStringLiteral("ALL"), QStringLiteral("SOME"),
        QStringLiteral("SELECT"), QStringLiteral("LIMIT"), QStringLiteral("SELECTINTO"),
    };
    return words;
}

// Beyond ASCII every character but a space counts, so Japanese names such as 問題No need no
// brackets. A full-width space still ends a name.
bool isNameChar(QChar c)
{
    if (c.unicode() < 0x80)
        return c.isLetterOrNumber() || c == u'_';
    return !c.isSpace();
}

[[noreturn]] void syntax(const QString& detail)
{
    raise(err::SyntaxError, detail);
}

[[noreturn]] void unsupported(const QString& detail)
{
    raise(err::NotSupported, detail);
}

// #yyyy/m/d# or #m/d/yyyy#: anything else (two-digit years, times) is refused.
QString dateLiteral(const QString& body)
{
    // Blanks are trimmed around the whole date only; a blank beside a slash stays in its part and
    // fails the digit check below.
    const QStringList parts = body.trimmed().split(u'/');
    if (parts.size() != 3)
        unsupported(QStringLiteral("#") + body + QStringLiteral("#"));
    for (const QString& p : parts) {
        if (p.isEmpty() || p.size() > 4)
            syntax(QStringLiteral("#") + body + QStringLiteral("#"));
        for (QChar c : p)
            if (c < u'0' || c > u'9')
                unsupported(QStringLiteral("#") + body + QStringLiteral("#"));
    }
    int y, m, d;
    // The place of the four-digit part decides the order: 2024/3/4 and 3/4/2024 both give
    // 2024-03-04. With 3/4/24 no part has four digits, so it is refused instead of guessing a
    // century.
    if (parts[0].size() == 4 && parts[1].size() <= 2 && parts[2].size() <= 2) {
        y = parts[0].toInt(); m = parts[1].toInt(); d = parts[2].toInt();
    } else if (parts[2].size() == 4 && parts[0].size() <= 2 && parts[1].size() <= 2) {
        m = parts[0].toInt(); d = parts[1].toInt(); y = parts[2].toInt();
    } else {
        unsupported(QStringLiteral("#") + body + QStringLiteral("#"));
    }
    // The parts may be well formed and still name no day: 2023/2/29 ends here as a syntax error.
    const QDate date(y, m, d);
    if (!date.isValid())
        syntax(QStringLiteral("#") + body + QStringLiteral("#"));
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

// Splits the whole text before any parsing, so a bad character near the end is reported ahead of a
// grammar error near the start. The branches rely on their order: digits are tested before name
// characters, because isNameChar accepts digits too.
QVector<Token> tokenize(const QString& s)
{
    QVector<Token> out;
    int i = 0;
    const int n = s.size();
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) { ++i; continue; }
        Token t;
        if (c == u'[') {
            // The name runs to the first closing bracket, so it cannot contain one itself.
            // Anything else inside is kept as written, blanks and keywords included. An empty pair
            // is refused.
            const int close = s.indexOf(u']', i + 1);
            if (close < 0 || close == i + 1)
                syntax(s.mid(i));
            t.kind = Tok::Name;
            t.text = s.mid(i + 1, close - i - 1);
            t.bracketed = true;
            i = close + 1;
        } else if (c == u'"' || c == u'\'') {
            QString v;
            int j = i + 1;
            for (;;) {
                if (j >= n)
                    syntax(s.mid(i));
                if (s[j] == c) {
                    // A doubled quote stands for one quote inside the text: 'it''s' gives it's.
                    // The other kind of quote needs no doubling. Running out of input before the
                    // closing quote is a syntax error.
                    if (j + 1 < n && s[j + 1] == c) { v += c; j += 2; continue; }
                    break;
                }
                v += s[j++];
            }
            t.kind = Tok::Text;
            t.text = v;
            i = j + 1;
        } else if (c == u'#') {
            const int close = s.indexOf(u'#', i + 1);
            if (close < 0)
                syntax(s.mid(i));
            t.kind = Tok::Date;
            t.text = dateLiteral(s.mid(i + 1, close - i - 1));
            i = close + 1;
        } else if (c.unicode() < 0x80 && c.isDigit()) {
            int j = i;
            while (j < n && s[j].unicode() < 0x80 && s[j].isDigit()) ++j;
            // The fraction may be empty, so "12." is one number, but ".5" is not, as a leading
            // point becomes a Dot token.
            if (j < n && s[j] == u'.') {
                ++j;
                while (j < n && s[j].unicode() < 0x80 && s[j].isDigit()) ++j;
            }
            // Refuses 12abc as a whole; otherwise it would fall apart into a number and a name.
            if (j < n && isNameChar(s[j]))
                syntax(s.mid(i));
            t.kind = Tok::Number;
            t.text = s.mid(i, j - i);
            i = j;
        } else if (isNameChar(c)) {
            int j = i;
            while (j < n && isNameChar(s[j])) ++j;
            t.kind = Tok::Name;
            t.text = s.mid(i, j - i);
            i = j;
        } else if (c == u'<' || c == u'>' || c == u'=') {
            int j = i + 1;
            // Joins the two-character comparisons into one token. The reversed form "=>" stays two
            // tokens, and the parser then refuses the second one.
            if (j < n && ((c == u'<' && (s[j] == u'>' || s[j] == u'=')) || (c == u'>' && s[j] == u'=')))
                ++j;
            t.kind = Tok::Op;
            t.text = s.mid(i, j - i);
            i = j;
        } else if (c == u'(') { t.kind = Tok::LParen; ++i; }
        else if (c == u')') { t.kind = Tok::RParen; ++i; }
        else if (c == u',') { t.kind = Tok::Comma; ++i; }
        else if (c == u'.') { t.kind = Tok::Dot; ++i; }
        else if (c == u'*') { t.kind = Tok::Star; ++i; }
        else if (c == u'-') { t.kind = Tok::Minus; ++i; }
        else if (c == u';') { t.kind = Tok::Semicolon; ++i; }
        else if (c == u'+' || c == u'/' || c == u'&' || c == u'\\' || c == u'^' || c == u'!' || c == u'?') {
            // These characters are known operators of the dialect or close to it, so they are
            // reported as NotSupported and not as a syntax error.
            unsupported(QString(c));
        } else {
            syntax(QString(c));
        }
        out.append(t);
    }
    // The End token lets cur() be read at any time: the parser steps forward only after matching
    // some other kind, so it never passes this one.
    out.append(Token{});
    return out;
}

// The deepest nesting of brackets and Not that a condition may have. SQLite's
// own parser gives up a little below a hundred levels, and a filter is joined
// to a selection's condition inside further brackets, so the limit leaves room.
constexpr int kMaxNesting = 64;

class Parser {
public:
    // An empty table means that the table is not known yet, as when a whole statement is parsed;
    // fromClause then sets it. For a lone condition the caller gives the table, and qualifiers are
    // checked against it at once.
    Parser(const QString& text, QString table = {}) : toks_(tokenize(text)), table_(std::move(table)) {}

    Statement statement()
    {
        Statement st;
        if (isWord(QStringLiteral("SELECT"))) {
            ++p_;
            st.kind = StatementKind::Select;
            select(st);
        } else if (isWord(QStringLiteral("DELETE"))) {
            ++p_;
            st.kind = StatementKind::Delete;
            del(st);
        } else {
            unexpected();
        }
        // One closing semicolon is allowed. Anything after it is refused, so a text can never
        // carry a second statement.
        if (cur().kind == Tok::Semicolon)
            ++p_;
        if (cur().kind != Tok::End)
            unexpected();
        return st;
    }

    // Reads a text that is a condition and nothing more. An empty text or a closing semicolon is a
    // syntax error here.
    QString condition()
    {
        QString c = andExpr();
        if (cur().kind != Tok::End)
            unexpected();
        return c;
    }

private:
    const Token& cur() const { return toks_[p_]; }
    const Token& next() const { return toks_[qMin(p_ + 1, toks_.size() - 1)]; }

    bool isWord(const QString& w) const
    {
        // Brackets turn a keyword into a plain name: [Order] is a field, while Order begins a sort
        // clause.
        return cur().kind == Tok::Name && !cur().bracketed && cur().text.compare(w, Qt::CaseInsensitive) == 0;
    }
    bool isKeyword() const
    {
        static const QSet<QString> kw = {
            QStringLiteral("SELECT"), QStringLiteral("DISTINCTROW"), QStringLiteral("FROM"), QStringLiteral("WHERE"),
            QStringLiteral("ORDER"), QStringLiteral("BY"), QStringLiteral("ASC"), QStringLiteral("DESC"),
            QStringLiteral("AND"), QStringLiteral("NOT"), QStringLiteral("IS"), QStringLiteral("NULL"),
            QStringLiteral("LIKE"), QStringLiteral("TRUE"), QStringLiteral("FALSE"), QStringLiteral("DELETE"),
        };
        if (cur().kind != Tok::Name || cur().bracketed)
            return false;
        const QString u = cur().text.toUpper();
        return kw.contains(u) || unsupportedWords().contains(u);
    }

    // Chooses the error for the current token: an unbracketed word from unsupportedWords gives
    // NotSupported, the rest SyntaxError. Callers can thus simply stop at a token they don't know,
    // and "a = 1 OR b = 2" is still reported as unsupported.
    [[noreturn]] void unexpected() const
    {
        const Token& t = cur();
        if (t.kind == Tok::End)
            syntax(QStringLiteral("文の終わり"));
        if (t.kind == Tok::Name && !t.bracketed && unsupportedWords().contains(t.text.toUpper()))
            unsupported(t.text);
        syntax(t.kind == Tok::Text ? QStringLiteral("'") + t.text + QStringLiteral("'") : t.text);
    }

    void expectWord(const QString& w)
    {
        if (!isWord(w))
            unexpected();
        ++p_;
    }

    QString name()
    {
        if (cur().kind != Tok::Name || isKeyword())
            unexpected();
        // "*" means every field only unbracketed; [*] would name a field "*",
        // which no table has.
        if (cur().bracketed && cur().text == u'*')
            raise(err::FieldNotFound, cur().text);
        return toks_[p_++].text;
    }

    // One more level of brackets or Not; refused beyond the limit.
    void nest()
    {
        // The count is undone by the callers: primary steps back at its closing bracket, and
        // notExpr restores the depth it started with.
        if (++depth_ > kMaxNesting)
            unsupported(QStringLiteral("入れ子が %1 段を超える条件").arg(kMaxNesting));
    }

    // A field reference: name or table.name; "*" for table.* when allowStar.
    QString fieldRef(bool allowStar, QString* qualifier = nullptr)
    {
        // With a qualifier pointer the table name is handed to the caller, who must check it;
        // without one it is checked here. A bracket after the name would be a function call, which
        // is not supported.
        QString first = name();
        if (cur().kind == Tok::LParen)
            unsupported(first + QStringLiteral("()"));
        if (cur().kind != Tok::Dot)
            return first;
        ++p_;
        if (qualifier)
            *qualifier = first;
        else
            checkQualifier(first);
        if (cur().kind == Tok::Star) {
            if (!allowStar)
                unexpected();
            ++p_;
            return QStringLiteral("*");
        }
        QString field = name();
        // Only one qualifier is allowed, so a.b.c fails at its second dot.
        if (cur().kind == Tok::LParen || cur().kind == Tok::Dot)
            unexpected();
        return field;
    }

    void checkQualifier(const QString& q)
    {
        // The field list comes before FROM, so its qualifiers can only be collected at first;
        // fromClause checks them once the table is known. SELECT A.x FROM B therefore fails at
        // FROM, not at A.
        if (table_.isEmpty())
            qualifiers_.append(q);
        else if (q.compare(table_, Qt::CaseInsensitive) != 0)
            syntax(q);
    }

    QString columnSql(const QString& field) const
    {
        return table_.isEmpty() ? quoteIdent(field) : quoteIdent(table_) + QStringLiteral(".") + quoteIdent(field);
    }

    // Must run before the condition and the sort terms are read, since both rely on table_.
    // Exactly one table is taken: a comma after it would begin a join and is refused.
    void fromClause(Statement& st)
    {
        expectWord(QStringLiteral("FROM"));
        st.table = name();
        table_ = st.table;
        for (const QString& q : std::as_const(qualifiers_))
            if (q.compare(table_, Qt::CaseInsensitive) != 0)
                syntax(q);
        qualifiers_.clear();
        if (cur().kind == Tok::Comma)
            unsupported(QStringLiteral(","));
    }

    void select(Statement& st)
    {
        // DISTINCTROW is read and dropped: with a single table, each record comes up only once
        // anyway.
        if (isWord(QStringLiteral("DISTINCTROW")))
            ++p_;
        if (cur().kind == Tok::Star) {
            ++p_;
            st.columns.append(QStringLiteral("*"));
        } else {
            st.columns = fieldList();
        }
        fromClause(st);
        whereClause(st);
        if (isWord(QStringLiteral("ORDER"))) {
            ++p_;
            expectWord(QStringLiteral("BY"));
            for (;;) {
                // Sort terms must be fields; a column position such as ORDER BY 1 is refused by
                // name().
                QString term = columnSql(fieldRef(false));
                if (isWord(QStringLiteral("DESC"))) { ++p_; term += QStringLiteral(" DESC"); }
                else if (isWord(QStringLiteral("ASC"))) { ++p_; }
                st.orderBy.append(term);
                if (cur().kind != Tok::Comma)
                    break;
                ++p_;
            }
        }
    }

    void del(Statement& st)
    {
        if (isWord(QStringLiteral("DISTINCTROW")))
            ++p_;
        // Accepts DELETE FROM t, DELETE * FROM t and DELETE t.* FROM t alike. Listed columns are
        // parsed, and their qualifiers checked, but toSqlite leaves them out of the DELETE it
        // writes.
        if (cur().kind == Tok::Star)
            ++p_;
        else if (!isWord(QStringLiteral("FROM")))
            st.columns = fieldList();   // the engine names the deleted columns; a DELETE removes whole records
        fromClause(st);
        whereClause(st);
    }

    // A comma-separated list of field references.
    QStringList fieldList()
    {
        QStringList fields;
        for (;;) {
            fields.append(fieldRef(true));
            if (cur().kind != Tok::Comma)
                return fields;
            ++p_;
        }
    }

    void whereClause(Statement& st)
    {
        if (isWord(QStringLiteral("WHERE"))) {
            ++p_;
            st.where = andExpr();
        }
    }

    // The top of the condition grammar, entered again by primary for each bracket. A long chain of
    // And is read in this loop and adds no nesting, so only brackets and Not count towards the
    // limit.
    QString andExpr()
    {
        QString s = notExpr();
        while (isWord(QStringLiteral("AND"))) {
            ++p_;
            s += QStringLiteral(" AND ") + notExpr();
        }
        return s;
    }

    // A chain of Not is read in one loop, each Not a level of nesting.
    QString notExpr()
    {
        // The depth goes back to its old value after the term, so terms side by side do not add
        // up: in "Not Not a And b" the first term uses two levels and b starts again from none.
        // Not covers the whole comparison after it, as in SQLite: NOT a = 1 means NOT (a = 1).
        const int outer = depth_;
        QString prefix;
        while (isWord(QStringLiteral("NOT"))) {
            ++p_;
            nest();
            prefix += QStringLiteral("NOT ");
        }
        QString s = prefix + predicate();
        depth_ = outer;
        return s;
    }

    // Reads at most one comparison. In a = b = c the second sign is left over, and the caller
    // refuses it.
    QString predicate()
    {
        const QString lhs = primary();
        if (cur().kind == Tok::Op) {
            // The comparison signs mean the same in SQLite and are copied unchanged.
            const QString op = toks_[p_++].text;
            return lhs + QStringLiteral(" ") + op + QStringLiteral(" ") + primary();
        }
        if (isWord(QStringLiteral("LIKE"))) {
            ++p_;
            QString sign;
            if (cur().kind == Tok::Minus) { sign = QStringLiteral("-"); ++p_; }
            // Like is taken only with a whole number, where it means equality: [No] Like 12
            // becomes "No" = 12. Text patterns are refused, because the two engines use different
            // wildcards.
            if (cur().kind != Tok::Number || cur().text.contains(u'.'))
                unsupported(QStringLiteral("Like"));
            return lhs + QStringLiteral(" = ") + sign + toks_[p_++].text;
        }
        if (isWord(QStringLiteral("IS"))) {
            ++p_;
            bool negated = false;
            if (isWord(QStringLiteral("NOT"))) { ++p_; negated = true; }
            expectWord(QStringLiteral("NULL"));
            return lhs + (negated ? QStringLiteral(" IS NOT NULL") : QStringLiteral(" IS NULL"));
        }
        // Reached by forms such as "x Not Like 5" or "x Not In". A Not in front of the whole term
        // has already been taken by notExpr.
        if (isWord(QStringLiteral("NOT")))
            unsupported(QStringLiteral("Not ") + next().text);
        // A lone value is allowed as a condition, so a yes/no field can stand by itself, as in
        // "[Done] And [No] = 3".
        return lhs;
    }

    QString primary()
    {
        // The reference stays good after p_ moves on, because the token list does not change once
        // the parser is built.
        const Token& t = cur();
        switch (t.kind) {
        case Tok::LParen: {
            ++p_;
            nest();
            QString inner = andExpr();
            if (cur().kind != Tok::RParen)
                unexpected();
            ++p_;
            --depth_;
            // The brackets are written out again, so SQLite groups the terms as the input did.
            return QStringLiteral("(") + inner + QStringLiteral(")");
        }
        case Tok::Number:
            ++p_;
            return t.text;
        case Tok::Minus:
            ++p_;
            // A sign is taken only before a number; the negative of a field or of a bracket would
            // be arithmetic, which is not supported.
            if (cur().kind != Tok::Number)
                unsupported(QStringLiteral("-"));
            return QStringLiteral("-") + toks_[p_++].text;
        case Tok::Text:
            ++p_;
            return quoteText(t.text);
        case Tok::Date:
            ++p_;
            // The date is already in the form yyyy-mm-dd, the form in which date fields are
            // stored, so comparing the texts compares the dates.
            return quoteText(t.text);
        case Tok::Name:
            // The dialect counts True as -1, not 1. [True] in brackets would be a field.
            if (isWord(QStringLiteral("TRUE"))) { ++p_; return QStringLiteral("-1"); }
            if (isWord(QStringLiteral("FALSE"))) { ++p_; return QStringLiteral("0"); }
            {
                QString qualifier;
                const QString field = fieldRef(false, &qualifier);
                if (!qualifier.isEmpty()) {
                    // In a statement the table is known by now, as the condition follows FROM, so
                    // a foreign qualifier fails here. The qualifier is written in the input's own
                    // spelling, since SQLite ignores the case of ASCII letters in names.
                    checkQualifier(qualifier);
                    return quoteIdent(qualifier) + QStringLiteral(".") + quoteIdent(field);
                }
                return quoteIdent(field);
            }
        default:
            unexpected();
        }
    }

    QVector<Token> toks_;
    int p_ = 0;
    int depth_ = 0;            // brackets and Not around the current term
    QString table_;
    QStringList qualifiers_;   // qualifiers met before FROM named the table
};

}  // namespace

// Doubling the inner quotes keeps any name in one piece: a"b becomes "a""b".
QString quoteIdent(const QString& name)
{
    QString q = name;
    q.replace(u'"', QStringLiteral("\"\""));
    return QStringLiteral("\"") + q + QStringLiteral("\"");
}

// Gives a SQLite text literal. Texts that came in double quotes must leave in single ones, because
// SQLite reads double quotes as a name first.
QString quoteText(const QString& text)
{
    QString q = text;
    q.replace(u'\'', QStringLiteral("''"));
    return QStringLiteral("'") + q + QStringLiteral("'");
}

bool startsWithKeyword(const QString& text, const QString& word)
{
    const QString t = text.trimmed();
    // The character after the word decides: DELETED does not start with DELETE, while "DELETE*"
    // and "SELECT[a]" do count.
    if (!t.startsWith(word, Qt::CaseInsensitive))
        return false;
    return t.size() == word.size() || !isNameChar(t[word.size()]);
}

Statement parse(const QString& text)
{
    return Parser(text).statement();
}

QString translateCondition(const QString& text, const QString& table)
{
    // Qualifiers in the text must name this table, in any case of letters; another one is a syntax
    // error.
    return Parser(text, table).condition();
}

// extraWhere must already be SQLite text, such as translateCondition returns, because it is
// inserted as it stands. withRowid has no effect on a DELETE.
QString toSqlite(const Statement& st, const QString& extraWhere, bool withRowid)
{
    const QString table = quoteIdent(st.table);
    QString where = st.where;
    // Each condition gets its own brackets, so neither can regroup the other. This adds a level of
    // nesting beyond what the parser counted.
    if (!extraWhere.isEmpty())
        where = where.isEmpty() ? extraWhere : QStringLiteral("(") + where + QStringLiteral(") AND (") + extraWhere + QStringLiteral(")");
    if (st.kind == StatementKind::Delete) {
        QString sql = QStringLiteral("DELETE FROM ") + table;
        if (!where.isEmpty())
            sql += QStringLiteral(" WHERE ") + where;
        return sql;
    }
    QStringList cols;
    // The row id comes first, so every field stands one column later than without it.
    if (withRowid)
        cols.append(table + QStringLiteral(".rowid AS \"__rowid\""));
    for (const QString& c : st.columns) {
        if (c == u'*')
            cols.append(table + QStringLiteral(".*"));
        else
            cols.append(table + QStringLiteral(".") + quoteIdent(c) + QStringLiteral(" AS ") + quoteIdent(c));
    }
    // Without the row id, SELECT a FROM t WHERE b = #2024/1/5# ORDER BY a DESC becomes SELECT
    // "t"."a" AS "a" FROM "t" WHERE "b" = '2024-01-05' ORDER BY "t"."a" DESC.
    QString sql = QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + table;
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    if (!st.orderBy.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + st.orderBy.join(QStringLiteral(", "));
    return sql;
}

QString translate(const QString& text)
{
    // Takes both kinds of statement, SELECT and DELETE; errors from either step reach the caller
    // as DbError.
    return toSqlite(parse(text));
}

}  // namespace platform::db::jet
