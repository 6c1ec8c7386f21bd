#pragma once

// Translation of the engine dialect to SQLite.
//
// Only the statement forms the program writes are taken; anything else is
// refused (NotSupported for a construct outside the dialect this layer takes,
// SyntaxError for text that is not a statement at all), never guessed at:
//   SELECT [DISTINCTROW] * | col, T.col, T.* ... FROM table
//          [WHERE condition] [ORDER BY col [ASC|DESC], ...] [;]
//   DELETE [DISTINCTROW] [T.*, T.col ...] FROM table [WHERE condition] [;]
// Conditions: And, Not, parentheses, comparisons = <> < > <= >=, Is [Not] Null,
// Like with a whole number (no wildcard, so it is written as = and an index on
// the column serves it), numbers, texts in double or single quotes, dates
// #yyyy/m/d# or #m/d/yyyy#, True (-1) and False (0). Names are bare or in
// [brackets], alone or qualified by the table of the statement; [*] is a name,
// never "all fields", and is refused as no table has a field of that name
// (FieldNotFound). Brackets and Not nest at most 64 deep (NotSupported beyond).
// DISTINCTROW over one table keeps every record, so it is dropped.

#include <QString>
#include <QStringList>

namespace platform::db::jet {

enum class StatementKind { Select, Delete };

struct Statement {
    StatementKind kind = StatementKind::Select;
    QString table;          // the one table (or stored query) of FROM, as written
    QStringList columns;    // field names in order (selected, or named by a DELETE); "*" stands for all fields
    QString where;          // the condition in SQLite, empty when there is none
    QStringList orderBy;    // SQLite ordering terms
};

// Parses one statement of the dialect; raises DbError (NotSupported, SyntaxError).
Statement parse(const QString& text);

// Translates a condition (a WHERE clause or a record-set filter) whose names
// belong to table.
QString translateCondition(const QString& text, const QString& table);

// The SQLite text of a parsed statement. For a selection, extraWhere (SQLite)
// is joined to its condition with AND, and withRowid puts the record's rowid
// first in the result as "__rowid".
QString toSqlite(const Statement& statement, const QString& extraWhere = {}, bool withRowid = false);

// Whole statement, dialect to SQLite.
QString translate(const QString& text);

// Whether text begins with the keyword word (SELECT, DELETE, ...).
bool startsWithKeyword(const QString& text, const QString& word);

// A name quoted for SQLite.
QString quoteIdent(const QString& name);
// A text quoted as an SQLite literal.
QString quoteText(const QString& text);

}  // namespace platform::db::jet
