// mirune_makedb: builds the program's database files from their text sources.
//
//   mirune_makedb --output <file> [--keep <table>:<column>,...] <source>...
//       Writes a fresh SQLite file with one table per source. The file is written
//       under a temporary name and renamed into place, so a failed run leaves the
//       previous file as it was and never a half-written one.
//       --keep carries the named columns of the first row of <table> over from
//       the file being replaced (the settings a user made in the program), so a
//       rebuild does not reset them. Where that file is missing, is no readable
//       database, lacks the table, a column or a row, or holds a value that does
//       not fit the column's kind, the source's values are written (with a note
//       on the error output, unless the file is simply missing).
//
//   mirune_makedb --copy-if-absent <template> <target>
//       Copies the template to the target only when no file exists there, so an
//       existing score file is never overwritten.
//
// Source format (UTF-8, one record per line):
//
//   # a comment line
//   @table <table name>
//   <column> <kind> [NOT NULL] [PRIMARY KEY] | <column> <kind> ... (the header line)
//   value | value | ...
//   @index <index name> (<column> [DESC], ...)
//
// Kinds are the declared column types of the database layer: SMALLINT, INTEGER,
// FLOAT, DOUBLE, DATE (yyyy-mm-dd), VARCHAR(n), TEXT, and NONEMPTY VARCHAR(n) or
// NONEMPTY TEXT for a text that refuses zero length (written with
// CHECK(length(column) > 0)). Cells are trimmed of blanks; an empty cell is Null;
// a cell in double quotes is taken literally ("" is the zero-length text, a quote
// inside is doubled, and a "|" inside is kept).

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Errors travel as this type from the parsing and database helpers up to main, which prints the
// text and exits with 1. The parsing helpers know only the cell or column at fault, so readSource
// catches their errors and throws them again with the path and line number put in front.
struct SourceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class Kind { SmallInt, Integer, Float, Double, Date, VarChar, Text };

struct Column {
    std::string name;
    Kind kind = Kind::Text;
    int size = 0;            // characters, for VARCHAR
    bool nonEmpty = false;
    bool notNull = false;
    bool primaryKey = false;
    std::string declared;    // the declared type as written into the file
};

// Null and zero-length text stay distinct: an empty cell leaves null true, while "" in quotes
// gives null false with an empty text. Numbers and dates are held as text too, so values from a
// source and values carried over from the previous file pass through the same checks and binding.
struct Cell {
    bool null = true;
    std::string text;
};

struct Table {
    std::string name;
    std::vector<Column> columns;
    std::vector<std::vector<Cell>> rows;
    // Parallel to rows: entry r is the line in the source where row r stood, so that an insert
    // refused by SQLite can be reported at its place. Whatever adds a row must add its line here
    // as well.
    std::vector<int> rowLines;
    struct Index {
        std::string name;
        std::string columns;   // as written between the brackets
    };
    std::vector<Index> indexes;
};

// The carriage return counts as a blank here, and a text made up of blanks alone becomes empty.
std::string trim(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// The cast to unsigned char is needed because toupper is undefined for negative values, which the
// bytes of non-ASCII characters can be where char is signed.
std::string upper(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

// Doubling the inner quotes keeps a name in one piece whatever it contains: a"b becomes "a""b".
// Quoting also lets a name be an SQL keyword or hold blanks.
std::string quoteIdent(const std::string& name)
{
    std::string out = "\"";
    for (char c : name) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

// Characters (code points) of a UTF-8 text.
std::size_t charCount(const std::string& s)
{
    std::size_t n = 0;
    // Continuation bytes in UTF-8 have the form 10xxxxxx, so counting the other bytes counts the
    // code points: "é" is two bytes but counts as 1.
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

// Splits a line at "|" into trimmed cells, honouring double-quoted cells.
std::vector<Cell> splitCells(const std::string& line)
{
    std::vector<Cell> cells;
    std::size_t i = 0;
    const std::size_t n = line.size();
    for (;;) {
        while (i < n && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        Cell cell;
        if (i < n && line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < n) {
                if (line[i] == '"') {
                    // A doubled quote stands for one quote in the text and the cell goes on; a
                    // single one closes it. This test has to come before the closing branch, or
                    // "a""b" would end after the a.
                    if (i + 1 < n && line[i + 1] == '"') {
                        cell.text += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                cell.text += line[i++];
            }
            if (!closed)
                throw SourceError("unterminated quoted cell");
            // Set without looking at the text, which is what makes "" a zero-length text and not
            // Null. The text is not trimmed either, so blanks inside the quotes survive.
            cell.null = false;
            while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
                ++i;
            if (i < n && line[i] != '|')
                throw SourceError("text after a quoted cell");
        } else {
            const std::size_t start = i;
            while (i < n && line[i] != '|')
                ++i;
            cell.text = trim(line.substr(start, i - start));
            cell.null = cell.text.empty();
        }
        cells.push_back(std::move(cell));
        if (i >= n)
            break;
        ++i;   // the "|"
    }
    return cells;
}

// Reads the name as written, then takes the remaining words in upper case from left to right: an
// optional NONEMPTY, the kind, then NOT NULL and PRIMARY KEY in either order. As words are split
// at blanks, VARCHAR(40) must be written without a blank inside.
Column parseColumn(const std::string& spec)
{
    std::istringstream in(spec);
    Column col;
    in >> col.name;
    if (col.name.empty())
        throw SourceError("empty column in the header line");
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(upper(w));
    std::size_t k = 0;
    if (k < words.size() && words[k] == "NONEMPTY") {
        col.nonEmpty = true;
        ++k;
    }
    if (k >= words.size())
        throw SourceError("column " + col.name + " has no kind");
    const std::string& t = words[k++];
    if (t == "SMALLINT") col.kind = Kind::SmallInt;
    else if (t == "INTEGER") col.kind = Kind::Integer;
    else if (t == "FLOAT") col.kind = Kind::Float;
    else if (t == "DOUBLE") col.kind = Kind::Double;
    else if (t == "DATE") col.kind = Kind::Date;
    else if (t == "TEXT") col.kind = Kind::Text;
    else if (t.rfind("VARCHAR(", 0) == 0 && t.back() == ')') {
        col.kind = Kind::VarChar;
        // Cuts out what stands between the brackets: VARCHAR(40) has 11 characters, so 2 are taken
        // from position 8, giving 40. The test on p below refuses trailing characters, as in
        // VARCHAR(40x), which from_chars alone would accept up to the x.
        const std::string num = t.substr(8, t.size() - 9);
        auto [p, ec] = std::from_chars(num.data(), num.data() + num.size(), col.size);
        if (ec != std::errc() || p != num.data() + num.size() || col.size < 1 || col.size > 255)
            throw SourceError("column " + col.name + ": bad size in " + t);
    } else {
        throw SourceError("column " + col.name + ": unknown kind " + t);
    }
    if (col.nonEmpty && col.kind != Kind::VarChar && col.kind != Kind::Text)
        throw SourceError("column " + col.name + ": NONEMPTY applies to texts only");
    // Built from the upper-case word, so varchar(40) in a source is declared as VARCHAR(40).
    // SQLite accepts a type name of several words and derives the column's affinity from parts of
    // it; CHAR or TEXT inside it gives text affinity with NONEMPTY in front as well.
    col.declared = (col.nonEmpty ? "NONEMPTY " : "") + t;
    while (k < words.size()) {
        if (words[k] == "NOT" && k + 1 < words.size() && words[k + 1] == "NULL") {
            col.notNull = true;
            k += 2;
        } else if (words[k] == "PRIMARY" && k + 1 < words.size() && words[k + 1] == "KEY") {
            col.primaryKey = true;
            k += 2;
        } else {
            throw SourceError("column " + col.name + ": unknown word " + words[k]);
        }
    }
    return col;
}

// Returns quietly when the cell fits and throws otherwise. It is run on source cells by readSource
// and on carried-over cells by applyKeep, and writeTable relies on it: the numbers are converted
// there without a further check.
void checkCell(const Column& col, const Cell& cell)
{
    const auto fail = [&](const std::string& why) {
        throw SourceError("column " + col.name + ": " + why + " (\"" + cell.text + "\")");
    };
    // Null is settled before the kinds, so the branches below see only real values. A nullable
    // NONEMPTY column therefore accepts Null and refuses just the zero-length text.
    if (cell.null) {
        if (col.notNull || col.primaryKey)
            fail("a value is required");
        return;
    }
    const std::string& s = cell.text;
    switch (col.kind) {
    case Kind::SmallInt:
    case Kind::Integer: {
        long long v = 0;
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        // from_chars stops at the first character that does not belong to the number, so 12a is
        // caught by p not being at the end. A leading plus sign or blank is refused as well.
        if (ec != std::errc() || p != s.data() + s.size())
            fail("not a whole number");
        // The value is parsed as long long first, so that one just outside the column's range is
        // still read and then refused: 32768 fails in a SMALLINT column but passes in an INTEGER
        // one.
        const long long lo = col.kind == Kind::SmallInt ? -32768 : -2147483648LL;
        const long long hi = col.kind == Kind::SmallInt ? 32767 : 2147483647LL;
        if (v < lo || v > hi)
            fail("out of range");
        break;
    }
    case Kind::Float:
    case Kind::Double: {
        char* end = nullptr;
        errno = 0;
        std::strtod(s.c_str(), &end);
        // strtod also accepts hexadecimal numbers, "inf" and "nan"; the letters searched for here
        // occur in those forms but not in a plain decimal such as -1.5e3. ERANGE refuses values
        // the double type cannot represent properly, such as 1e999.
        if (s.empty() || *end != '\0' || errno == ERANGE || s.find_first_of("xXpPnNiI") != std::string::npos)
            fail("not a number");
        break;
    }
    case Kind::Date: {
        int y = 0, m = 0, d = 0;
        char tail = 0;
        // The %c must find nothing: a result of 3 means that year, month and day were read and no
        // character followed, while 4 means something was left over.
        if (s.size() != 10 || std::sscanf(s.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3)
            fail("not a date yyyy-mm-dd");
        static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
        // The month is tested before it is used as an index into days. February has 29 in the
        // table, so the last condition removes that day in common years: 2023-02-29 and 1900-02-29
        // are refused, 2024-02-29 and 2000-02-29 pass.
        if (m < 1 || m > 12 || d < 1 || d > days[m - 1] || (m == 2 && d == 29 && !leap))
            fail("no such day");
        break;
    }
    case Kind::VarChar:
        if (charCount(s) > static_cast<std::size_t>(col.size))
            fail("longer than " + std::to_string(col.size) + " characters");
        // A VARCHAR column can be NONEMPTY too, so it needs the test of the Text branch as well.
        [[fallthrough]];
    case Kind::Text:
        if (col.nonEmpty && s.empty())
            fail("zero-length text refused");
        break;
    }
}

// Reads line by line, with table.name and haveHeader as the state: the name must be known before
// the header, and the first line after it that is neither blank, comment nor directive is the
// header. Later ones are rows, checked cell by cell as they come. A source with a header but no
// rows is accepted and gives an empty table.
Table readSource(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw SourceError(path.string() + ": cannot be read");
    Table table;
    bool haveHeader = false;
    int lineNo = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNo;
        try {
            // A byte order mark would otherwise stand before the first character and hide a "#" or
            // "@table" there.
            if (lineNo == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0)
                line.erase(0, 3);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            const std::string t = trim(line);
            // Comments and directives are recognised by how the trimmed line begins, before any
            // cell is split. A row whose first cell begins with "#" must therefore have that cell
            // in quotes, so that the line begins with the quote.
            if (t.empty() || t[0] == '#')
                continue;
            if (t.rfind("@table", 0) == 0) {
                if (!table.name.empty())
                    throw SourceError("a second @table in one source");
                table.name = trim(t.substr(6));
                if (table.name.empty())
                    throw SourceError("@table without a name");
                continue;
            }
            if (t.rfind("@index", 0) == 0) {
                const std::string rest = trim(t.substr(6));
                const auto open = rest.find('(');
                // An empty rest has no "(", so the first test also keeps back() from being called
                // on an empty string. Passing both tests means the ")" lies after the "(", so the
                // length computed below cannot drop under zero. For by_score (score DESC) the
                // parts are by_score and score DESC.
                if (open == std::string::npos || rest.back() != ')')
                    throw SourceError("@index <name> (<columns>) expected");
                Table::Index ix{trim(rest.substr(0, open)),
                                trim(rest.substr(open + 1, rest.size() - open - 2))};
                if (ix.name.empty() || ix.columns.empty())
                    throw SourceError("@index <name> (<columns>) expected");
                table.indexes.push_back(ix);
                continue;
            }
            if (table.name.empty())
                throw SourceError("@table must come first");
            if (!haveHeader) {
                for (const Cell& c : splitCells(line))
                    table.columns.push_back(parseColumn(c.text));
                haveHeader = true;
                continue;
            }
            std::vector<Cell> cells = splitCells(line);
            // The same number of cells in every row is what lets checkCell, writeTable and
            // applyKeep use one position for both a cell and its column.
            if (cells.size() != table.columns.size())
                throw SourceError(std::to_string(cells.size()) + " cells where the header has "
                                  + std::to_string(table.columns.size()));
            for (std::size_t i = 0; i < cells.size(); ++i)
                checkCell(table.columns[i], cells[i]);
            table.rows.push_back(std::move(cells));
            table.rowLines.push_back(lineNo);
        } catch (const SourceError& e) {
            // The helpers' messages get their place here. The error after the loop is thrown
            // outside this try, so it carries the path alone.
            throw SourceError(path.string() + ":" + std::to_string(lineNo) + ": " + e.what());
        }
    }
    if (table.name.empty() || !haveHeader)
        throw SourceError(path.string() + ": no @table or no header line");
    return table;
}

// Owns one SQLite connection and closes it on destruction. Copying is disabled because two owners
// would close the same handle twice.
class Db {
public:
    explicit Db(const std::string& path)
    {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
            != SQLITE_OK)
            fail("cannot create " + path);
    }
    // sqlite3_close refuses to close while prepared statements are still open, so users of
    // handle() must finalize theirs first, on the error path too.
    ~Db() { sqlite3_close(db_); }
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    void exec(const std::string& sql)
    {
        char* msg = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &msg) != SQLITE_OK) {
            // The message is copied before sqlite3_free releases the buffer that SQLite allocated
            // for it.
            std::string m = msg ? msg : "unknown error";
            sqlite3_free(msg);
            throw SourceError(m + " in: " + sql);
        }
    }
    sqlite3* handle() const { return db_; }
    [[noreturn]] void fail(const std::string& what) const
    {
        throw SourceError(what + ": " + sqlite3_errmsg(db_));
    }

private:
    sqlite3* db_ = nullptr;
};

// Creates the table, inserts its rows through one prepared statement, then builds the indexes. It
// opens no transaction of its own; makeDatabase puts one around the calls for all tables.
void writeTable(Db& db, const Table& table, const fs::path& source)
{
    std::string create = "CREATE TABLE " + quoteIdent(table.name) + " (";
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        const Column& c = table.columns[i];
        if (i)
            create += ", ";
        create += quoteIdent(c.name) + " " + c.declared;
        if (c.notNull)
            create += " NOT NULL";
        if (c.primaryKey)
            create += " PRIMARY KEY";
        if (c.nonEmpty)
            create += " CHECK(length(" + quoteIdent(c.name) + ") > 0)";
    }
    create += ")";
    db.exec(create);

    std::string insert = "INSERT INTO " + quoteIdent(table.name) + " VALUES (";
    // One placeholder per column, in header order: three columns give VALUES (?, ?, ?).
    for (std::size_t i = 0; i < table.columns.size(); ++i)
        insert += i ? ", ?" : "?";
    insert += ")";
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db.handle(), insert.c_str(), -1, &st, nullptr) != SQLITE_OK)
        db.fail("cannot prepare the insert into " + table.name);
    try {
        for (std::size_t r = 0; r < table.rows.size(); ++r) {
            const auto& row = table.rows[r];
            // A statement that has been stepped must be reset before it takes new bindings. The
            // reset does not clear the old ones, so every position is bound again for each row,
            // Null included; otherwise a Null cell would repeat the value of the row before.
            sqlite3_reset(st);
            for (std::size_t i = 0; i < row.size(); ++i) {
                // SQLite numbers its parameters from 1.
                const int pos = static_cast<int>(i) + 1;
                const Cell& cell = row[i];
                if (cell.null) {
                    sqlite3_bind_null(st, pos);
                    continue;
                }
                switch (table.columns[i].kind) {
                case Kind::SmallInt:
                case Kind::Integer:
                    sqlite3_bind_int64(st, pos, std::strtoll(cell.text.c_str(), nullptr, 10));
                    break;
                case Kind::Float:
                case Kind::Double:
                    sqlite3_bind_double(st, pos, std::strtod(cell.text.c_str(), nullptr));
                    break;
                default:
                    // DATE cells come here along with the texts and are stored as yyyy-mm-dd. The
                    // length is passed explicitly, and SQLITE_TRANSIENT makes SQLite take its own
                    // copy.
                    sqlite3_bind_text(st, pos, cell.text.c_str(), static_cast<int>(cell.text.size()),
                                      SQLITE_TRANSIENT);
                }
            }
            // Constraints that checkCell cannot see, such as a duplicate primary key, show up here
            // and are reported with the row's source line.
            if (sqlite3_step(st) != SQLITE_DONE)
                throw SourceError(source.string() + ":" + std::to_string(table.rowLines[r]) + ": "
                                  + sqlite3_errmsg(db.handle()));
        }
    } catch (...) {
        // Finalized before the error goes on, because the Db is destroyed while the stack unwinds
        // and could not close with this statement open.
        sqlite3_finalize(st);
        throw;
    }
    sqlite3_finalize(st);

    // The column list goes in unquoted, since it may contain DESC and several names separated by
    // commas; quoted as a whole it would be read as a single name.
    for (const auto& ix : table.indexes)
        db.exec("CREATE INDEX " + quoteIdent(ix.name) + " ON " + quoteIdent(table.name) + " ("
                + ix.columns + ")");
}

// Columns of one table whose first row is carried over from the previous file.
struct Keep {
    std::string table;
    std::vector<std::string> columns;
};

// Splits at the first colon, then at the commas: settings:volume, name gives the table settings
// with the columns volume and name. Empty entries are skipped, so a trailing comma does no harm,
// but at least one column must remain.
Keep parseKeep(const std::string& arg)
{
    Keep keep;
    const auto colon = arg.find(':');
    if (colon == std::string::npos)
        throw SourceError("--keep <table>:<column>,... expected, not " + arg);
    keep.table = trim(arg.substr(0, colon));
    std::istringstream in(arg.substr(colon + 1));
    for (std::string c; std::getline(in, c, ',');)
        if (!trim(c).empty())
            keep.columns.push_back(trim(c));
    if (keep.table.empty() || keep.columns.empty())
        throw SourceError("--keep <table>:<column>,... expected, not " + arg);
    return keep;
}

// The kept columns' cells of the first row of the table in the previous file, in
// the order of keep.columns; empty with the reason when they cannot be had.
std::optional<std::vector<Cell>> readKept(const fs::path& previous, const Keep& keep, std::string& why)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(previous.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        why = sqlite3_errmsg(db);
        // SQLite hands out a handle even when opening fails, and it has to be closed. The message
        // is copied into why first, as it belongs to the connection.
        sqlite3_close(db);
        return std::nullopt;
    }
    // A quoted name that is no column must fail, not read as a text literal.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    std::string sql = "SELECT ";
    for (std::size_t i = 0; i < keep.columns.size(); ++i)
        sql += (i ? ", " : "") + quoteIdent(keep.columns[i]);
    // Without an ORDER BY, SQL promises no order, so the first row is fixed as the one with the
    // lowest rowid.
    sql += " FROM " + quoteIdent(keep.table) + " ORDER BY rowid LIMIT 1";
    sqlite3_stmt* st = nullptr;
    std::optional<std::vector<Cell>> cells;
    // SQLite reads the file only when it first needs it, so a file that is no database usually
    // passes the open above and fails here, as does a missing table or column.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        why = sqlite3_errmsg(db);
    } else {
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            cells.emplace();
            for (int i = 0; i < static_cast<int>(keep.columns.size()); ++i) {
                Cell cell;
                // The type is asked for before the text, because reading a value as text may
                // convert it and the type is then no longer defined. Numbers arrive in their text
                // form, 7 as "7", which is what checkCell expects.
                cell.null = sqlite3_column_type(st, i) == SQLITE_NULL;
                if (!cell.null)
                    cell.text.assign(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                                     static_cast<std::size_t>(sqlite3_column_bytes(st, i)));
                cells->push_back(std::move(cell));
            }
        } else {
            why = rc == SQLITE_DONE ? "no row in " + keep.table : sqlite3_errmsg(db);
        }
    }
    // Finalizing a null statement does nothing, so this also serves the case where the prepare
    // failed. It has to come before the close.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return cells;
}

// Puts the kept values of the previous file into the first row of the table, when
// the previous file has them all and each fits its column; otherwise the table
// keeps the source's values.
void applyKeep(std::vector<Table>& tables, const fs::path& previous, const Keep& keep)
{
    // Names are compared without regard to case, as SQLite does for ASCII letters, so settings
    // finds a table declared as Settings.
    auto table = std::find_if(tables.begin(), tables.end(),
                              [&](const Table& t) { return upper(t.name) == upper(keep.table); });
    if (table == tables.end())
        throw SourceError("--keep names the table " + keep.table + ", which no source has");
    if (table->rows.empty())
        throw SourceError("--keep: the source of " + keep.table + " has no row");
    // The positions are in the order of keep.columns, the same order in which readKept returns its
    // cells, so entry i of both belongs together. Names are resolved before the previous file is
    // looked at, so a mistyped --keep fails on a first build too.
    std::vector<std::size_t> positions;
    for (const auto& name : keep.columns) {
        auto col = std::find_if(table->columns.begin(), table->columns.end(),
                                [&](const Column& c) { return upper(c.name) == upper(name); });
        if (col == table->columns.end())
            throw SourceError("--keep: " + keep.table + " has no column " + name);
        positions.push_back(static_cast<std::size_t>(col - table->columns.begin()));
    }

    std::error_code ec;
    if (!fs::exists(previous, ec))
        return;
    std::string why;
    auto cells = readKept(previous, keep, why);
    if (cells) {
        // The check uses the columns of the new source, which may be stricter than those of the
        // old file. Every cell is checked before any is copied: if a kept text of 30 characters no
        // longer fits VARCHAR(20), the other columns of this --keep are not carried over either.
        try {
            for (std::size_t i = 0; i < positions.size(); ++i)
                checkCell(table->columns[positions[i]], (*cells)[i]);
        } catch (const SourceError& e) {
            why = e.what();
            cells.reset();
        }
    }
    if (!cells) {
        std::cerr << "mirune_makedb: note: " << previous.string() << ": " << keep.table
                  << " not kept (" << why << "); the values of the source are written\n";
        return;
    }
    // A kept Null is copied like any other value and replaces what the source has there.
    for (std::size_t i = 0; i < positions.size(); ++i)
        table->rows.front()[positions[i]] = (*cells)[i];
}

// All sources are read and the kept values applied before anything is written, so an error in a
// source leaves no file behind. The kept values must be fetched before the rename, since output is
// still the previous file until then.
int makeDatabase(const fs::path& output, const std::vector<Keep>& keeps, const std::vector<fs::path>& sources)
{
    std::vector<Table> tables;
    for (const auto& s : sources)
        tables.push_back(readSource(s));
    // The comparison ignores case because SQLite would take Score and SCORE for the same table.
    for (std::size_t i = 0; i < tables.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (upper(tables[i].name) == upper(tables[j].name))
                throw SourceError("table " + tables[i].name + " comes from two sources");
    for (const auto& keep : keeps)
        applyKeep(tables, output, keep);

    // The temporary file sits in the same directory as the output, so the rename stays within one
    // file system and replaces the old file in a single step. The process id keeps runs at the
    // same time from sharing a name.
    const fs::path temp = output.string() + ".tmp" + std::to_string(::getpid());
    // A leftover file of this name would be opened as an existing database, and its tables would
    // clash with the new ones. If there is none, remove does nothing.
    fs::remove(temp);
    try {
        {
            // The inner block closes the connection before the file is renamed.
            Db db(temp.string());
            // In this mode SQLite deletes its rollback journal when a transaction ends, so after
            // the commit the database is one file and the rename moves all of it.
            db.exec("PRAGMA journal_mode=DELETE");
            db.exec("BEGIN");
            for (std::size_t i = 0; i < tables.size(); ++i)
                writeTable(db, tables[i], sources[i]);
            db.exec("COMMIT");
        }
        fs::rename(temp, output);
    } catch (...) {
        // The Db is already closed here, as its block was left. The removals report through ec
        // instead of throwing, so the original error is the one that reaches main.
        std::error_code ec;
        fs::remove(temp, ec);
        fs::remove(temp.string() + "-journal", ec);
        throw;
    }
    return 0;
}

int copyIfAbsent(const fs::path& source, const fs::path& target)
{
    // An existing target counts as success, so the command can be repeated freely.
    if (fs::exists(target))
        return 0;
    // Placed beside the target because a hard link cannot cross file systems. The copy is finished
    // under this name first, so the target appears with its full content at once.
    const fs::path temp = target.string() + ".tmp" + std::to_string(::getpid());
    std::error_code ec;
    fs::remove(temp, ec);
    fs::copy_file(source, temp);
    // A hard link never replaces an existing file: a score file that appeared in
    // the meantime is kept.
    if (::link(temp.c_str(), target.c_str()) != 0 && errno != EEXIST) {
        // Taken before the removal, which may change errno.
        const std::string why = std::strerror(errno);
        fs::remove(temp, ec);
        throw SourceError("cannot create " + target.string() + ": " + why);
    }
    // After a successful link both names refer to the same file, so removing this one leaves the
    // target intact.
    fs::remove(temp, ec);
    return 0;
}

// Exit status 2 marks a wrong command line, as opposed to 1 for a run that failed.
int usage()
{
    std::cerr << "usage: mirune_makedb --output <file> [--keep <table>:<column>,...] <source>...\n"
                 "       mirune_makedb --copy-if-absent <template> <target>\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() >= 3 && args[0] == "--output") {
            std::vector<Keep> keeps;
            std::size_t next = 2;
            // Options are read only up to the first argument that is not --keep; from there on
            // everything is a source path. Each --keep takes two arguments, and with several of
            // them applyKeep runs in the given order, so a later one wins for the same column.
            while (next + 1 < args.size() && args[next] == "--keep") {
                keeps.push_back(parseKeep(args[next + 1]));
                next += 2;
            }
            if (next >= args.size())
                return usage();
            return makeDatabase(args[1], keeps, std::vector<fs::path>(args.begin() + next, args.end()));
        }
        if (args.size() == 3 && args[0] == "--copy-if-absent")
            return copyIfAbsent(args[1], args[2]);
        return usage();
    } catch (const std::exception& e) {
        std::cerr << "mirune_makedb: " << e.what() << '\n';
        return 1;
    }
}
