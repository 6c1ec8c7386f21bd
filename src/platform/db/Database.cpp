#include "platform/db/Database.h"

#include "platform/db/JetSql.h"

#include <QDateTime>
#include <QFileInfo>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QVector>

#include <sqlite3.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace platform::db {

// How a busy or locked file is reported depends on what was being done:
//   reading, opening a record set, beginning a transaction, compacting: CouldNotLock (3260);
//   writing the edited record of a record set (edit ... update):        CouldNotUpdate (3218);
//   saving a new record (addNew ... update), running an action query,
//   changing table or query definitions, committing:                    TableInUse (3186).
namespace {

enum class Op { Read, Edit, Save };

const QString kQueryTable = QStringLiteral("MSysMiruneQueries");
const QString kRowid = QStringLiteral("__rowid");
constexpr int kDefaultBusyMs = 5000;

QString errText(sqlite3* db)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
}

QString afterColon(const QString& msg)
{
    const int i = msg.lastIndexOf(u':');
    return i < 0 ? msg : msg.mid(i + 1).trimmed();
}

[[noreturn]] void fail(sqlite3* db, int rc, Op op, const QString& object = {})
{
    const QString msg = errText(db);
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        raise(op == Op::Edit ? err::CouldNotUpdate : op == Op::Save ? err::TableInUse : err::CouldNotLock);
    case SQLITE_IOERR:
        raise(err::DiskIo, msg);
    case SQLITE_CORRUPT:
        raise(err::Corrupt);
    case SQLITE_NOTADB:
        raise(err::CannotOpen, object);
    case SQLITE_CANTOPEN:
        // Opening is checked before; later it is the journal that cannot be made.
        if (object.isEmpty())
            raise(err::DiskIo, msg);
        raise(err::CannotOpen, object);
    case SQLITE_FULL:
        raise(err::DiskFull);
    case SQLITE_READONLY:
        raise(err::ReadOnly);
    case SQLITE_CONSTRAINT:
        switch (rc) {
        case SQLITE_CONSTRAINT_NOTNULL: {
            QString f = afterColon(msg);
            raise(err::NullNotAllowed, f.mid(f.lastIndexOf(u'.') + 1));
        }
        case SQLITE_CONSTRAINT_CHECK:
            raise(err::ZeroLength, afterColon(msg));
        case SQLITE_CONSTRAINT_UNIQUE:
        case SQLITE_CONSTRAINT_PRIMARYKEY:
            raise(err::DuplicateKey);
        default:
            raise(err::EngineError, msg);
        }
    default:
        break;
    }
    if (msg.startsWith(QLatin1String("no such table")) || msg.startsWith(QLatin1String("no such view")))
        raise(err::ObjectNotFound, afterColon(msg));
    if (msg.startsWith(QLatin1String("no such column")))
        raise(err::FieldNotFound, afterColon(msg));
    if (msg.contains(QLatin1String("already exists"))) {
        static const QRegularExpression re(QStringLiteral("\\b(?:table|view|index) (.+) already exists"));
        const auto m = re.match(msg);
        raise(err::TableExists, m.hasMatch() ? m.captured(1) : object);
    }
    raise(err::EngineError, msg);
}

// Prepared statements of one connection kept for the next use of the same text:
// the layer runs the same few statements again and again (schema look-ups,
// transactions, the insert of each record), and preparing them is most of the
// work of a small read or write. A statement is handed out to one user at a time
// and comes back reset, with its values unbound, so that it holds no lock.
class StatementCache {
public:
    ~StatementCache() { clear(); }

    // A kept statement for the text, or nullptr when none is free.
    sqlite3_stmt* take(const QString& sql)
    {
        const auto it = idle_.find(sql);
        if (it == idle_.end())
            return nullptr;
        sqlite3_stmt* s = it.value();
        idle_.erase(it);
        return s;
    }

    void give(const QString& sql, sqlite3_stmt* s)
    {
        if (!s)
            return;
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        if (idle_.contains(sql)) {
            sqlite3_finalize(s);
            return;
        }
        // Texts naming tables that come and go (ranking tables) would pile up.
        if (idle_.size() >= kMaxKept)
            clear();
        idle_.insert(sql, s);
    }

    void clear()
    {
        for (sqlite3_stmt* s : std::as_const(idle_))
            sqlite3_finalize(s);
        idle_.clear();
    }

private:
    static constexpr int kMaxKept = 64;
    QHash<QString, sqlite3_stmt*> idle_;
};

// A prepared statement that finalizes itself, or goes back to its cache.
class Stmt {
public:
    Stmt(sqlite3* db, const QString& sql, Op op) : db_(db) { prepare(sql, op); }
    Stmt(StatementCache& cache, sqlite3* db, const QString& sql, Op op) : db_(db), cache_(&cache), sql_(sql)
    {
        s_ = cache.take(sql);
        if (!s_)
            prepare(sql, op);
    }
    ~Stmt()
    {
        if (cache_)
            cache_->give(sql_, s_);
        else
            sqlite3_finalize(s_);
    }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    sqlite3_stmt* get() const { return s_; }
    void bind(int index, const QVariant& v);
    // Steps once: true for a row, false when done; raises on failure.
    bool step(Op op)
    {
        const int rc = sqlite3_step(s_);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        sqlite3_reset(s_);
        fail(db_, rc, op);
    }
    QString text(int col) const
    {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s_, col));
        return p ? QString::fromUtf8(p, sqlite3_column_bytes(s_, col)) : QString();
    }

private:
    void prepare(const QString& sql, Op op)
    {
        const QByteArray utf8 = sql.toUtf8();
        const int rc = sqlite3_prepare_v2(db_, utf8.constData(), int(utf8.size()), &s_, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(s_);
            s_ = nullptr;
            fail(db_, rc, op);
        }
    }

    sqlite3* db_;
    StatementCache* cache_ = nullptr;
    QString sql_;
    sqlite3_stmt* s_ = nullptr;
};

void bindValue(sqlite3_stmt* s, int index, const QVariant& v)
{
    if (!v.isValid() || v.isNull()) {
        sqlite3_bind_null(s, index);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        sqlite3_bind_int64(s, index, v.toBool() ? -1 : 0);   // True is -1, as the engine keeps it
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
        sqlite3_bind_int64(s, index, v.toLongLong());
        break;
    case QMetaType::Float:
        sqlite3_bind_double(s, index, double(v.toFloat()));
        break;
    case QMetaType::Double:
        sqlite3_bind_double(s, index, v.toDouble());
        break;
    case QMetaType::QDate:
        sqlite3_bind_text16(s, index, storeDate(v.toDate()).utf16(), -1, SQLITE_TRANSIENT);
        break;
    case QMetaType::QDateTime:
        sqlite3_bind_text16(s, index, storeDate(v.toDateTime().date()).utf16(), -1, SQLITE_TRANSIENT);
        break;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_blob(s, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        QString t = v.toString();
        if (t.isNull())
            t = QString(QLatin1String(""));   // an empty text, never NULL
        sqlite3_bind_text16(s, index, t.utf16(), int(t.size() * 2), SQLITE_TRANSIENT);
        break;
    }
    }
}

void Stmt::bind(int index, const QVariant& v)
{
    bindValue(s_, index, v);
}

// A whole number or decimal in half-width digits, blanks around allowed.
bool readNumber(const QString& text, double* out)
{
    static const QRegularExpression re(QStringLiteral("^[+-]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?$"));
    const QString t = text.trimmed();
    if (!re.match(t).hasMatch())
        return false;
    bool ok = false;
    *out = t.toDouble(&ok);
    return ok && std::isfinite(*out);
}

bool isNumericType(int id)
{
    switch (id) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Float:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

// The number a value stands for: numbers as they are (True is -1), texts that
// read as numbers; anything else fails the conversion.
double toNumber(const FieldDef& def, const QVariant& v)
{
    double d = 0;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? -1.0 : 0.0;
    if (isNumericType(v.typeId())) {
        d = v.toDouble();
        if (!std::isfinite(d))
            raise(err::ConversionFailed, def.name);
        return d;
    }
    if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray || v.typeId() == QMetaType::QChar) {
        if (readNumber(v.toString(), &d))
            return d;
    }
    raise(err::ConversionFailed, def.name);
}

QString valueText(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::Float:
        return QString::number(double(v.toFloat()), 'g', 7);
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy/MM/dd"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy/MM/dd hh:mm:ss"));
    default:
        return v.toString();
    }
}

int codePoints(const QString& s)
{
    int n = 0;
    for (int i = 0; i < s.size(); ++i) {
        if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate())
            ++i;
        ++n;
    }
    return n;
}

// The kind and size of a declared column type; false for a type outside the
// layer's convention that no affinity rule places either.
bool parseDeclType(const QString& declared, FieldDef* def)
{
    QString t = declared.trimmed().toUpper();
    def->allowZeroLength = true;
    def->size = 0;
    if (t.startsWith(QLatin1String("NONEMPTY"))) {
        def->allowZeroLength = false;
        t = t.mid(8).trimmed();
    }
    static const QRegularExpression sized(QStringLiteral("^(?:VARCHAR|CHARACTER VARYING|CHAR|NVARCHAR|TEXT)\\s*\\(\\s*(\\d+)\\s*\\)$"));
    const auto m = sized.match(t);
    if (m.hasMatch()) {
        def->type = FieldType::Text;
        def->size = m.captured(1).toInt();
        return true;
    }
    static const QHash<QString, FieldType> exact = {
        {QStringLiteral("BOOLEAN"), FieldType::Boolean}, {QStringLiteral("TINYINT"), FieldType::Byte},
        {QStringLiteral("SMALLINT"), FieldType::Integer}, {QStringLiteral("INTEGER"), FieldType::Long},
        {QStringLiteral("CURRENCY"), FieldType::Currency}, {QStringLiteral("FLOAT"), FieldType::Single},
        {QStringLiteral("DOUBLE"), FieldType::Double}, {QStringLiteral("DATE"), FieldType::Date},
        {QStringLiteral("TEXT"), FieldType::Memo}, {QStringLiteral("VARCHAR"), FieldType::Text},
    };
    const auto it = exact.constFind(t);
    if (it != exact.constEnd()) {
        def->type = it.value();
        if (def->type == FieldType::Text)
            def->size = 255;
        return true;
    }
    // Types written by other tools, placed by SQLite's affinity rules.
    if (t.contains(QLatin1String("INT"))) { def->type = FieldType::Long; return true; }
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) || t.contains(QLatin1String("TEXT"))) {
        def->type = FieldType::Memo;
        return true;
    }
    if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("DOUB"))) {
        def->type = FieldType::Double;
        return true;
    }
    if (t.startsWith(QLatin1String("DATE"))) { def->type = FieldType::Date; return true; }
    if (t.startsWith(QLatin1String("BOOL"))) { def->type = FieldType::Boolean; return true; }
    return false;
}

QString declType(const FieldDef& f)
{
    QString t;
    switch (f.type) {
    case FieldType::Boolean: t = QStringLiteral("BOOLEAN"); break;
    case FieldType::Byte: t = QStringLiteral("TINYINT"); break;
    case FieldType::Integer: t = QStringLiteral("SMALLINT"); break;
    case FieldType::Long: t = QStringLiteral("INTEGER"); break;
    case FieldType::Currency: t = QStringLiteral("CURRENCY"); break;
    case FieldType::Single: t = QStringLiteral("FLOAT"); break;
    case FieldType::Double: t = QStringLiteral("DOUBLE"); break;
    case FieldType::Date: t = QStringLiteral("DATE"); break;
    case FieldType::Text: t = QStringLiteral("VARCHAR(%1)").arg(f.size > 0 ? f.size : 255); break;
    case FieldType::Memo: t = QStringLiteral("TEXT"); break;
    }
    const bool text = f.type == FieldType::Text || f.type == FieldType::Memo;
    if (text && !f.allowZeroLength)
        t = QStringLiteral("NONEMPTY ") + t;
    return t;
}

// A stored date "yyyy-mm-dd" (what storeDate writes, and anything after it): the
// day without going through the general date parser; an invalid QDate for any
// other text.
QDate storedDate(const char* p, int n)
{
    if (n < 10 || p[4] != '-' || p[7] != '-')
        return {};
    int v[3] = {0, 0, 0};
    const int starts[3] = {0, 5, 8};
    const int lengths[3] = {4, 2, 2};
    for (int k = 0; k < 3; ++k)
        for (int i = starts[k]; i < starts[k] + lengths[k]; ++i) {
            if (p[i] < '0' || p[i] > '9')
                return {};
            v[k] = v[k] * 10 + (p[i] - '0');
        }
    return QDate(v[0], v[1], v[2]);
}

// A stored value read back as its declared kind.
QVariant readValue(sqlite3_stmt* s, int col, const FieldDef* def)
{
    const int st = sqlite3_column_type(s, col);
    if (st == SQLITE_NULL)
        return {};
    auto text = [&] {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
        return QString::fromUtf8(p, sqlite3_column_bytes(s, col));
    };
    if (st == SQLITE_BLOB) {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(s, col));
        return QByteArray(p, sqlite3_column_bytes(s, col));
    }
    if (!def) {
        if (st == SQLITE_INTEGER) {
            const qint64 i = sqlite3_column_int64(s, col);
            if (i >= INT_MIN && i <= INT_MAX)
                return int(i);
            return qlonglong(i);
        }
        if (st == SQLITE_FLOAT)
            return sqlite3_column_double(s, col);
        return text();
    }
    const bool numeric = st == SQLITE_INTEGER || st == SQLITE_FLOAT;
    // The number a stored value stands for, read only by the kinds that use it.
    double number = 0;
    const auto isNumber = [&](const QString& t) {
        if (numeric) {
            number = sqlite3_column_double(s, col);
            return true;
        }
        return readNumber(t, &number);
    };
    switch (def->type) {
    case FieldType::Boolean: {
        const QString t = numeric ? QString() : text();
        if (isNumber(t))
            return number != 0;
        return t;
    }
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long: {
        if (st == SQLITE_INTEGER) {
            const qint64 i = sqlite3_column_int64(s, col);
            if (i >= INT_MIN && i <= INT_MAX)
                return int(i);
            return qlonglong(i);
        }
        const QString t = numeric ? QString() : text();
        if (isNumber(t) && std::fabs(number) < 2147483648.0)
            return int(std::nearbyint(number));
        return numeric ? text() : t;
    }
    case FieldType::Single: {
        const QString t = numeric ? QString() : text();
        if (isNumber(t))
            return QVariant::fromValue(float(number));
        return t;
    }
    case FieldType::Double:
    case FieldType::Currency: {
        const QString t = numeric ? QString() : text();
        if (isNumber(t))
            return number;
        return t;
    }
    case FieldType::Date: {
        if (numeric)
            return sqlite3_column_double(s, col);
        const QDate stored = storedDate(reinterpret_cast<const char*>(sqlite3_column_text(s, col)),
                                        sqlite3_column_bytes(s, col));
        if (stored.isValid())
            return stored;
        const QString t = text();
        QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
        if (!d.isValid())
            d = parseDateText(t);
        if (d.isValid())
            return d;
        return t;
    }
    case FieldType::Text:
    case FieldType::Memo:
        return text();
    }
    return text();
}

}  // namespace

// ---------------------------------------------------------------------------

FieldDef TableDef::createField(const QString& name, FieldType type, int size) const
{
    FieldDef f;
    f.name = name;
    f.type = type;
    f.size = type == FieldType::Text ? (size > 0 ? size : 50) : 0;
    return f;
}

QDate parseDateText(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{1,4})([/.-])(\\d{1,2})\\2(\\d{1,2})$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return {};
    const QString ys = m.captured(1);
    if (ys.size() == 3)
        return {};
    int y = ys.toInt();
    if (ys.size() <= 2)
        y += y < 30 ? 2000 : 1900;
    const QDate d(y, m.captured(3).toInt(), m.captured(4).toInt());
    return d.isValid() ? d : QDate();
}

QString storeDate(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QVariant convertValue(const FieldDef& def, const QVariant& value)
{
    if (!value.isValid() || value.isNull()) {
        if (def.required)
            raise(err::NullNotAllowed, def.name);
        return {};
    }
    switch (def.type) {
    case FieldType::Boolean: {
        if (value.typeId() == QMetaType::QString) {
            const QString t = value.toString().trimmed();
            for (const char* w : {"True", "Yes", "On"})
                if (t.compare(QLatin1String(w), Qt::CaseInsensitive) == 0)
                    return true;
            for (const char* w : {"False", "No", "Off"})
                if (t.compare(QLatin1String(w), Qt::CaseInsensitive) == 0)
                    return false;
        }
        return toNumber(def, value) != 0;
    }
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long: {
        // Fractions round half to even, as the engine rounds on assignment (2.5 -> 2, 3.5 -> 4).
        const double r = std::nearbyint(toNumber(def, value));
        const double lo = def.type == FieldType::Byte ? 0 : def.type == FieldType::Integer ? -32768 : -2147483648.0;
        const double hi = def.type == FieldType::Byte ? 255 : def.type == FieldType::Integer ? 32767 : 2147483647.0;
        if (r < lo || r > hi)
            raise(err::NumericOverflow, def.name);
        return int(r);
    }
    case FieldType::Currency: {
        const double d = toNumber(def, value);
        if (std::fabs(d) > 922337203685477.5807)
            raise(err::NumericOverflow, def.name);
        return std::nearbyint(d * 10000.0) / 10000.0;
    }
    case FieldType::Single: {
        const double d = toNumber(def, value);
        if (std::fabs(d) > double(FLT_MAX))
            raise(err::NumericOverflow, def.name);
        return QVariant::fromValue(float(d));
    }
    case FieldType::Double:
        return toNumber(def, value);
    case FieldType::Date: {
        QDate d;
        if (value.typeId() == QMetaType::QDate)
            d = value.toDate();
        else if (value.typeId() == QMetaType::QDateTime)
            d = value.toDateTime().date();
        else if (value.typeId() == QMetaType::QString)
            d = parseDateText(value.toString());
        if (!d.isValid())
            raise(err::ConversionFailed, def.name);
        return d;
    }
    case FieldType::Text:
    case FieldType::Memo: {
        const QString t = valueText(value);
        if (t.isEmpty() && !def.allowZeroLength)
            raise(err::ZeroLength, def.name);
        if (def.type == FieldType::Text && def.size > 0 && codePoints(t) > def.size)
            raise(err::FieldTooSmall, def.name);
        return t;
    }
    }
    raise(err::ConversionFailed, def.name);
}

// ---------------------------------------------------------------------------

struct Database::Impl {
    sqlite3* db = nullptr;
    QString path;
    QList<Recordset::Impl*> sets;
    StatementCache cache;
    QHash<QString, QList<FieldDef>> fieldsByTableSql;

    sqlite3* handle() const
    {
        if (!db)
            raise(err::ObjectClosed);
        return db;
    }

    void exec(const QString& sql, Op op)
    {
        Stmt s(cache, handle(), sql, op);
        while (s.step(op)) {
        }
    }

    bool objectExists(const QString& name, const char* type)
    {
        Stmt s(cache, handle(), QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = ? AND name = ? COLLATE NOCASE"), Op::Read);
        s.bind(1, QString::fromLatin1(type));
        s.bind(2, name);
        return s.step(Op::Read);
    }

    bool hasTable(const QString& name) { return objectExists(name, "table"); }
    bool hasView(const QString& name) { return objectExists(name, "view"); }

    // The stored text of a query kept in the layer's table; false when there is none.
    bool storedQuery(const QString& name, QString* sql, QString* storedName = nullptr)
    {
        if (!hasTable(kQueryTable))
            return false;
        Stmt s(cache, handle(), QStringLiteral("SELECT sql, name FROM ") + jet::quoteIdent(kQueryTable) + QStringLiteral(" WHERE name = ? COLLATE NOCASE"), Op::Read);
        s.bind(1, name);
        if (!s.step(Op::Read))
            return false;
        if (sql)
            *sql = s.text(0);
        if (storedName)
            *storedName = s.text(1);
        return true;
    }

    bool hasQuery(const QString& name) { return storedQuery(name, nullptr) || hasView(name); }

    QList<FieldDef> tableFields(const QString& table)
    {
        QList<FieldDef> out;
        QString tableSql;
        {
            Stmt s(cache, handle(), QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"), Op::Read);
            s.bind(1, table);
            if (!s.step(Op::Read))
                raise(err::ObjectNotFound, table);
            tableSql = s.text(0);
        }
        // The fields follow from the table's statement alone: read once for each.
        const auto known = fieldsByTableSql.constFind(tableSql);
        if (known != fieldsByTableSql.constEnd())
            return known.value();
        // Only a table whose statement has a length check can refuse zero-length texts.
        const bool hasLengthCheck = tableSql.contains(QLatin1String("length"), Qt::CaseInsensitive);
        Stmt s(cache, handle(), QStringLiteral("SELECT name, type, \"notnull\" FROM pragma_table_info(?)"), Op::Read);
        s.bind(1, table);
        while (s.step(Op::Read)) {
            FieldDef f;
            f.name = s.text(0);
            if (!parseDeclType(s.text(1), &f))
                f.type = FieldType::Memo;
            f.required = sqlite3_column_int(s.get(), 2) != 0;
            if (f.allowZeroLength && (f.type == FieldType::Text || f.type == FieldType::Memo) && hasLengthCheck) {
                const QString n = QRegularExpression::escape(f.name);
                const QRegularExpression check(QStringLiteral("length\\s*\\(\\s*(?:\"%1\"|\\[%1\\]|`%1`|%1)\\s*\\)\\s*>\\s*0").arg(n),
                                               QRegularExpression::CaseInsensitiveOption);
                if (check.match(tableSql).hasMatch())
                    f.allowZeroLength = false;
            }
            out.append(f);
        }
        if (fieldsByTableSql.size() >= 64)
            fieldsByTableSql.clear();
        fieldsByTableSql.insert(tableSql, out);
        return out;
    }

    QStringList names(const char* sql)
    {
        QStringList out;
        Stmt s(cache, handle(), QString::fromLatin1(sql), Op::Read);
        while (s.step(Op::Read))
            out.append(s.text(0));
        return out;
    }

    QStringList tableNames()
    {
        QStringList out = names("SELECT name FROM sqlite_master WHERE type = 'table'");
        out.append(QStringLiteral("sqlite_master"));
        std::sort(out.begin(), out.end(), [](const QString& a, const QString& b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
        return out;
    }

    QStringList queryNames()
    {
        QStringList out = names("SELECT name FROM sqlite_master WHERE type = 'view'");
        if (hasTable(kQueryTable)) {
            Stmt s(cache, handle(), QStringLiteral("SELECT name FROM ") + jet::quoteIdent(kQueryTable), Op::Read);
            while (s.step(Op::Read)) {
                const QString n = s.text(0);
                if (!out.contains(n, Qt::CaseInsensitive))
                    out.append(n);
            }
        }
        std::sort(out.begin(), out.end(), [](const QString& a, const QString& b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
        return out;
    }

    // Ends the open transaction with a plain rollback, which takes no lock and so
    // cannot time out; true when the connection is back in autocommit.
    bool rollbackAll()
    {
        if (!db)
            return true;
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return sqlite3_get_autocommit(db) != 0;
    }

    void closeSets();
};

// A group of statements that changes the file as one. Outside beginTrans it is a
// transaction of its own, begun immediate: the write lock is taken first, so a
// lock held by another connection is waited for (the busy timeout), where a
// transaction that had read first would have to upgrade and fail at once. Inside
// beginTrans it is a savepoint of that transaction.
// A scope that fails ends its own transaction with a plain rollback: undoing it
// by releasing a savepoint would need the lock that was not to be had, and would
// leave the connection inside the transaction, holding its lock.
class WriteScope {
public:
    explicit WriteScope(Database::Impl& d) : d_(d), own_(sqlite3_get_autocommit(d.handle()) != 0)
    {
        d_.exec(own_ ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("SAVEPOINT mirune_write"), Op::Save);
    }
    ~WriteScope()
    {
        if (open_)
            abandon();
    }
    WriteScope(const WriteScope&) = delete;
    WriteScope& operator=(const WriteScope&) = delete;

    void commit()
    {
        try {
            d_.exec(own_ ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE mirune_write"), Op::Save);
        } catch (const DbError&) {
            if (!abandon())
                raise(err::EngineError, errText(d_.db));
            throw;
        }
        open_ = false;
    }

private:
    // Undoes the scope's changes; false when the connection is left inside a
    // transaction that it did not have before.
    bool abandon()
    {
        open_ = false;
        if (!d_.db)
            return true;
        if (own_)
            return d_.rollbackAll();
        sqlite3_exec(d_.db, "ROLLBACK TO mirune_write", nullptr, nullptr, nullptr);
        sqlite3_exec(d_.db, "RELEASE mirune_write", nullptr, nullptr, nullptr);
        return true;
    }

    Database::Impl& d_;
    const bool own_;
    bool open_ = true;
};

// ---------------------------------------------------------------------------

struct Column {
    QString name;
    FieldDef def;
    bool typed = false;   // def holds a declared kind
};

struct Row {
    qint64 rowid = 0;
    QVector<QVariant> values;
};

struct Recordset::Impl {
    DatabasePtr dbRef;
    Database::Impl* db = nullptr;
    RecordsetType type = RecordsetType::Snapshot;

    // What the set was opened on, so that a filtered set can be opened from it.
    bool fromStatement = false;
    jet::Statement statement;   // fromStatement
    QString viewName;           // a stored selection read as a whole
    QString table;              // the table the records belong to, when updatable
    bool updatable = false;

    sqlite3_stmt* stmt = nullptr;
    bool done = false;
    int offset = 0;             // 1 when the first result column is the rowid
    QVector<Column> cols;
    QVector<Row> rows;
    QSet<qint64> seen;
    QVector<Row> added;          // rows added while the read was not finished
    qint64 tableCount = -1;      // table sets: the records of the table, once counted
    int vmSteps = 0;
    int fullScanSteps = 0;
    int sorts = 0;

    int pos = -1;
    bool bof = true;
    bool eof = true;

    QString filter;
    enum class Mode { None, Edit, Add } mode = Mode::None;
    QVector<QVariant> buffer;
    QVector<bool> dirty;
    bool closed = false;

    ~Impl() { finish(); }

    void check() const
    {
        if (closed || !db || !db->db)
            raise(err::ObjectClosed);
    }

    void captureStats()
    {
        if (!stmt)
            return;
        vmSteps = sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_VM_STEP, 0);
        fullScanSteps = sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_FULLSCAN_STEP, 0);
        sorts = sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_SORT, 0);
    }

    void finish()
    {
        if (stmt) {
            captureStats();
            sqlite3_finalize(stmt);
            stmt = nullptr;
        }
    }

    // Reads the next record of the statement; false at the end.
    bool fetch()
    {
        while (!done) {
            const int rc = sqlite3_step(stmt);
            if (rc == SQLITE_ROW) {
                Row r;
                if (offset)
                    r.rowid = sqlite3_column_int64(stmt, 0);
                if (offset && seen.contains(r.rowid))
                    continue;   // already read, or added through this set
                r.values.reserve(cols.size());
                for (int i = 0; i < cols.size(); ++i)
                    r.values.append(readValue(stmt, i + offset, cols[i].typed ? &cols[i].def : nullptr));
                if (offset)
                    seen.insert(r.rowid);
                rows.append(r);
                captureStats();
                return true;
            }
            if (rc != SQLITE_DONE) {
                const int code = rc;
                sqlite3_reset(stmt);
                fail(db->db, code, Op::Read);
            }
            done = true;
            finish();   // releases the read lock on the file
            if (!added.isEmpty()) {
                rows += added;
                added.clear();
                return true;
            }
        }
        return false;
    }

    bool ensure(int index)
    {
        while (rows.size() <= index)
            if (!fetch())
                return false;
        return true;
    }

    void setCurrent(int index)
    {
        pos = index;
        bof = index < 0;
        eof = index >= rows.size();
    }

    int columnIndex(const QString& name) const
    {
        for (int i = 0; i < cols.size(); ++i)
            if (cols[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        raise(err::FieldNotFound, name);
    }

    void leaveEdit() { mode = Mode::None; buffer.clear(); dirty.clear(); }
};

void Database::Impl::closeSets()
{
    for (Recordset::Impl* s : std::as_const(sets)) {
        s->finish();
        s->closed = true;
        s->db = nullptr;
    }
    sets.clear();
}

// ---------------------------------------------------------------------------

Database::Database() : d(std::make_unique<Impl>()) {}

Database::~Database()
{
    close();
}

namespace {

sqlite3* openHandle(const QString& path, int flags)
{
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close(db);
        if ((rc & 0xff) == SQLITE_NOMEM)
            raise(err::EngineError);
        raise(err::CannotOpen, path);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kDefaultBusyMs);
    // A name in double quotes is always a name: an unknown one is an error,
    // never read as a text constant.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    return db;
}

// Rollback journal (never WAL: a file in a shared folder serves several
// computers) and full synchronisation on every commit.
// SQLite opens lazily: the first read shows whether the file is a database.
void configure(sqlite3* db, const QString& path)
{
    {
        Stmt first(db, QStringLiteral("SELECT count(*) FROM sqlite_master"), Op::Read);
        first.step(Op::Read);
    }
    Stmt mode(db, QStringLiteral("PRAGMA journal_mode = DELETE"), Op::Read);
    if (mode.step(Op::Read) && mode.text(0).compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
        raise(err::CannotOpen, path);
    Stmt sync(db, QStringLiteral("PRAGMA synchronous = FULL"), Op::Read);
    sync.step(Op::Read);
}

}  // namespace

DatabasePtr Database::open(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        raise(err::FileNotFound, path);
    if (!info.isFile())
        raise(err::CannotOpen, path);
    DatabasePtr db(new Database());
    db->d->path = path;
    db->d->db = openHandle(path, SQLITE_OPEN_READWRITE);
    try {
        configure(db->d->db, path);
    } catch (const DbError& e) {
        sqlite3_close(db->d->db);
        db->d->db = nullptr;
        const int n = e.number();
        if (n == err::EngineError || n == err::Corrupt || n == err::CannotOpen || n == err::ObjectNotFound)
            raise(err::CannotOpen, path);
        throw;
    }
    return db;
}

DatabasePtr Database::create(const QString& path)
{
    if (QFileInfo::exists(path))
        raise(err::DatabaseExists, path);
    DatabasePtr db(new Database());
    db->d->path = path;
    db->d->db = openHandle(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    try {
        configure(db->d->db, path);
        // Writes the file's header, so that the new file is a database at once.
        db->d->exec(QStringLiteral("PRAGMA user_version = 0"), Op::Save);
        WriteScope scope(*db->d);
        db->d->exec(QStringLiteral("CREATE TABLE mirune_init(x)"), Op::Save);
        db->d->exec(QStringLiteral("DROP TABLE mirune_init"), Op::Save);
        scope.commit();
    } catch (...) {
        sqlite3_close(db->d->db);
        db->d->db = nullptr;
        throw;
    }
    return db;
}

void Database::compact(const QString& source, const QString& target)
{
    if (QFileInfo::exists(target))
        raise(err::DatabaseExists, target);
    DatabasePtr db = open(source);
    try {
        Stmt s(db->d->db, QStringLiteral("VACUUM INTO ?"), Op::Read);
        s.bind(1, target);
        s.step(Op::Read);
    } catch (...) {
        QFile::remove(target);
        throw;
    }
    db->close();
}

const QString& Database::path() const
{
    return d->path;
}

bool Database::isOpen() const
{
    return d->db != nullptr;
}

void Database::close()
{
    if (!d->db)
        return;
    d->closeSets();
    d->cache.clear();
    sqlite3_close_v2(d->db);
    d->db = nullptr;
}

sqlite3* Database::handle() const
{
    return d->db;
}

void Database::setBusyTimeout(int milliseconds)
{
    sqlite3_busy_timeout(d->handle(), milliseconds);
}

int Database::execute(const QString& sql)
{
    d->handle();
    const jet::Statement st = jet::parse(sql);
    if (st.kind == jet::StatementKind::Select)
        raise(err::CannotExecuteSelect, sql.trimmed().left(40));
    if (!d->hasTable(st.table))
        raise(err::ObjectNotFound, st.table);
    // The fields a DELETE names must be fields of its table.
    if (!st.columns.isEmpty()) {
        const QList<FieldDef> fields = d->tableFields(st.table);
        for (const QString& c : st.columns)
            if (c != u'*' && std::none_of(fields.begin(), fields.end(), [&](const FieldDef& f) {
                    return f.name.compare(c, Qt::CaseInsensitive) == 0;
                }))
                raise(err::FieldNotFound, c);
    }
    WriteScope scope(*d);
    d->exec(jet::toSqlite(st), Op::Save);
    const int changed = sqlite3_changes(d->db);
    scope.commit();
    return changed;
}

void Database::beginTrans()
{
    d->exec(QStringLiteral("BEGIN IMMEDIATE"), Op::Read);
}

void Database::commitTrans()
{
    if (sqlite3_get_autocommit(d->handle()))
        raise(err::NoTransaction);
    d->exec(QStringLiteral("COMMIT"), Op::Save);
}

void Database::rollback()
{
    if (sqlite3_get_autocommit(d->handle()))
        raise(err::NoTransaction);
    if (!d->rollbackAll())
        raise(err::EngineError, errText(d->db));
}

int Database::tableDefCount()
{
    return int(d->tableNames().size());
}

namespace {

// The name at a position of a definition list; the kind names the list in the error.
QString nameAt(const QStringList& names, int index, const QString& kind)
{
    if (index < 0 || index >= names.size())
        throw DbError(err::FieldNotFound, QStringLiteral("%1 %2 番はありません。").arg(kind).arg(index));
    return names[index];
}

}  // namespace

QString Database::tableDefName(int index)
{
    return nameAt(d->tableNames(), index, QStringLiteral("テーブル定義"));
}

QStringList Database::tableDefNames()
{
    return d->tableNames();
}

bool Database::hasTable(const QString& name)
{
    return d->hasTable(name);
}

void Database::appendTableDef(const TableDef& def)
{
    d->handle();
    if (def.name().isEmpty())
        raise(err::InvalidUse, QStringLiteral("テーブル名がありません"));
    if (def.fields().isEmpty())
        raise(err::NoFields, def.name());
    if (d->hasTable(def.name()) || d->hasQuery(def.name()))
        raise(err::TableExists, def.name());
    QStringList cols;
    for (const FieldDef& f : def.fields()) {
        QString c = jet::quoteIdent(f.name) + QStringLiteral(" ") + declType(f);
        if (f.required)
            c += QStringLiteral(" NOT NULL");
        const bool text = f.type == FieldType::Text || f.type == FieldType::Memo;
        if (text && !f.allowZeroLength)
            c += QStringLiteral(" CHECK(length(") + jet::quoteIdent(f.name) + QStringLiteral(") > 0)");
        cols.append(c);
    }
    d->exec(QStringLiteral("CREATE TABLE ") + jet::quoteIdent(def.name()) + QStringLiteral(" (") + cols.join(QStringLiteral(", ")) + QStringLiteral(")"), Op::Save);
}

void Database::deleteTableDef(const QString& name)
{
    if (!d->hasTable(name))
        raise(err::ObjectNotFound, name);
    d->exec(QStringLiteral("DROP TABLE ") + jet::quoteIdent(name), Op::Save);
}

int Database::queryDefCount()
{
    return int(d->queryNames().size());
}

QString Database::queryDefName(int index)
{
    return nameAt(d->queryNames(), index, QStringLiteral("クエリ定義"));
}

bool Database::hasQuery(const QString& name)
{
    return d->hasQuery(name);
}

namespace {

// Parses the text of a stored query; an empty text is a query not yet written.
bool parseQuery(const QString& sql, jet::Statement* st)
{
    if (sql.trimmed().isEmpty())
        return false;
    *st = jet::parse(sql);
    return true;
}

// Stores a query in one transaction: its engine text in the layer's query table
// and, for a SELECT, a view of its translation. Replacing drops the old view.
void storeQuery(Database::Impl& impl, const QString& name, const QString& sql, bool replace)
{
    jet::Statement st;
    const bool written = parseQuery(sql, &st);
    WriteScope scope(impl);
    // Looked up under the write lock: no other computer stores or deletes the
    // query between the look and the change.
    if (replace && !impl.storedQuery(name, nullptr) && !impl.hasView(name))
        raise(err::ObjectNotFound, name);
    if (!replace && (impl.hasQuery(name) || impl.hasTable(name)))
        raise(err::ObjectExists, name);
    impl.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS ") + jet::quoteIdent(kQueryTable)
                  + QStringLiteral(" (name TEXT NOT NULL PRIMARY KEY COLLATE NOCASE, sql TEXT NOT NULL DEFAULT '')"),
              Op::Save);
    if (replace)
        impl.exec(QStringLiteral("DROP VIEW IF EXISTS ") + jet::quoteIdent(name), Op::Save);
    {
        Stmt s(impl.cache, impl.db, QString::fromLatin1(replace ? "INSERT OR REPLACE INTO " : "INSERT INTO ") + jet::quoteIdent(kQueryTable)
                            + QStringLiteral(" (name, sql) VALUES (?, ?)"),
               Op::Save);
        s.bind(1, name);
        s.bind(2, written ? sql : QString(QLatin1String("")));
        s.step(Op::Save);
    }
    if (written && st.kind == jet::StatementKind::Select)
        impl.exec(QStringLiteral("CREATE VIEW ") + jet::quoteIdent(name) + QStringLiteral(" AS ") + jet::toSqlite(st), Op::Save);
    scope.commit();
}

}  // namespace

void Database::createQueryDef(const QString& name, const QString& sql)
{
    d->handle();
    if (name.isEmpty())
        raise(err::InvalidUse, QStringLiteral("クエリ名がありません"));
    storeQuery(*d, name, sql, false);
}

void Database::setQuerySql(const QString& name, const QString& sql)
{
    d->handle();
    storeQuery(*d, name, sql, true);
}

QString Database::querySql(const QString& name)
{
    QString sql;
    if (d->storedQuery(name, &sql))
        return sql;
    Stmt s(d->cache, d->handle(), QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'view' AND name = ? COLLATE NOCASE"), Op::Read);
    s.bind(1, name);
    if (!s.step(Op::Read))
        raise(err::ObjectNotFound, name);
    return s.text(0);
}

int Database::executeQuery(const QString& name)
{
    QString sql;
    if (!d->storedQuery(name, &sql)) {
        if (d->hasView(name))
            raise(err::CannotExecuteSelect, name);
        raise(err::ObjectNotFound, name);
    }
    if (sql.trimmed().isEmpty())
        raise(err::InvalidSqlStatement, name);
    if (jet::startsWithKeyword(sql, QStringLiteral("SELECT")))
        raise(err::CannotExecuteSelect, name);
    return execute(sql);
}

void Database::deleteQueryDef(const QString& name)
{
    WriteScope scope(*d);
    const bool stored = d->storedQuery(name, nullptr);
    const bool view = d->hasView(name);
    if (!stored && !view)
        raise(err::ObjectNotFound, name);
    if (view)
        d->exec(QStringLiteral("DROP VIEW ") + jet::quoteIdent(name), Op::Save);
    if (stored) {
        Stmt s(d->cache, d->db, QStringLiteral("DELETE FROM ") + jet::quoteIdent(kQueryTable) + QStringLiteral(" WHERE name = ? COLLATE NOCASE"), Op::Save);
        s.bind(1, name);
        s.step(Op::Save);
    }
    scope.commit();
}

bool Database::integrityCheck()
{
    sqlite3* db = d->handle();
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr);
    if (rc == SQLITE_OK) {
        QStringList lines;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW)
            lines.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))));
        sqlite3_finalize(s);
        if (rc == SQLITE_DONE)
            return lines == QStringList{QStringLiteral("ok")};
    } else {
        sqlite3_finalize(s);
    }
    const int primary = rc & 0xff;
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)
        return false;
    fail(db, rc, Op::Read);
}

void Database::compactInPlace()
{
    d->handle();
    if (!sqlite3_get_autocommit(d->db))
        raise(err::InvalidUse, QStringLiteral("トランザクション中は最適化できません"));
    for (Recordset::Impl* s : std::as_const(d->sets))
        if (s->stmt)
            raise(err::InvalidUse, QStringLiteral("読み込み中のレコードセットがあります"));
    d->exec(QStringLiteral("VACUUM"), Op::Read);
}

FieldDef Database::fieldDef(const QString& table, const QString& field)
{
    for (const FieldDef& f : d->tableFields(table))
        if (f.name.compare(field, Qt::CaseInsensitive) == 0)
            return f;
    raise(err::FieldNotFound, field);
}

QList<FieldDef> Database::fieldDefs(const QString& table)
{
    return d->tableFields(table);
}

// ---------------------------------------------------------------------------
// Record sets

namespace {

void prepareSet(Database::Impl& db, Recordset::Impl& r, const QString& sql)
{
    sqlite3_stmt* s = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(db.handle(), utf8.constData(), int(utf8.size()), &s, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(s);
        fail(db.db, rc, Op::Read);
    }
    r.stmt = s;
    const int n = sqlite3_column_count(s);
    QHash<QString, FieldDef> tableDefs;
    if (r.updatable)
        for (const FieldDef& f : db.tableFields(r.table))
            tableDefs.insert(f.name.toLower(), f);
    for (int i = r.offset; i < n; ++i) {
        Column c;
        c.name = QString::fromUtf8(sqlite3_column_name(s, i));
        const auto it = tableDefs.constFind(c.name.toLower());
        if (it != tableDefs.constEnd()) {
            c.def = it.value();
            c.typed = true;
        } else if (const char* decl = sqlite3_column_decltype(s, i)) {
            c.def.name = c.name;
            c.typed = parseDeclType(QString::fromUtf8(decl), &c.def);
        }
        c.def.name = c.name;
        r.cols.append(c);
    }
}

}  // namespace

Recordset::Recordset() : d(std::make_unique<Impl>()) {}

Recordset::~Recordset()
{
    close();
}

RecordsetPtr Database::openRecordset(const QString& source, RecordsetType type)
{
    d->handle();
    RecordsetPtr rs(new Recordset());
    Recordset::Impl& r = *rs->d;
    r.dbRef = shared_from_this();
    r.db = d.get();

    const QString src = source.trimmed();
    QString sql;
    if (jet::startsWithKeyword(src, QStringLiteral("SELECT"))) {
        r.fromStatement = true;
        r.statement = jet::parse(src);
        if (r.statement.kind != jet::StatementKind::Select)
            raise(err::InvalidUse, src.left(40));
    } else if (d->hasTable(src)) {
        if (type == RecordsetType::Default)
            type = RecordsetType::Table;
        r.fromStatement = true;
        r.statement.table = src;
        r.statement.columns = QStringList{QStringLiteral("*")};
    } else {
        QString stored;
        if (d->storedQuery(src, &stored)) {
            if (stored.trimmed().isEmpty())
                raise(err::InvalidSqlStatement, src);
            r.statement = jet::parse(stored);
            if (r.statement.kind != jet::StatementKind::Select)
                raise(err::InvalidUse, QStringLiteral("アクション クエリ '%1' からレコードセットは開けません").arg(src));
            r.fromStatement = true;
        } else if (d->hasView(src)) {
            r.viewName = src;
        } else {
            raise(err::ObjectNotFound, src);
        }
    }
    if (type == RecordsetType::Default)
        type = RecordsetType::Dynaset;
    if (type == RecordsetType::Table && !(r.fromStatement && r.statement.where.isEmpty() && r.statement.orderBy.isEmpty()
                                          && r.statement.columns == QStringList{QStringLiteral("*")} && d->hasTable(r.statement.table)
                                          && !jet::startsWithKeyword(src, QStringLiteral("SELECT"))))
        raise(err::InvalidUse, QStringLiteral("テーブル型のレコードセットはテーブルにだけ開けます"));
    r.type = type;
    if (r.fromStatement) {
        if (!d->hasTable(r.statement.table) && !d->hasQuery(r.statement.table))
            raise(err::ObjectNotFound, r.statement.table);
        r.updatable = type != RecordsetType::Snapshot && d->hasTable(r.statement.table);
        if (r.updatable)
            r.table = r.statement.table;
        r.offset = r.updatable ? 1 : 0;
        sql = jet::toSqlite(r.statement, QString(), r.updatable);
    } else {
        sql = QStringLiteral("SELECT * FROM ") + jet::quoteIdent(r.viewName);
    }
    prepareSet(*d, r, sql);
    d->sets.append(&r);
    // A table set's count is taken when it is first asked for, not here: opening
    // a table only to add a record must not read the whole table.
    r.setCurrent(r.ensure(0) ? 0 : -1);
    if (r.rows.isEmpty())
        r.bof = r.eof = true;
    return rs;
}

RecordsetType Recordset::type() const
{
    return d->type;
}

bool Recordset::bof() const
{
    return d->bof;
}

bool Recordset::eof() const
{
    return d->eof;
}

void Recordset::moveFirst()
{
    d->check();
    d->leaveEdit();
    if (!d->ensure(0))
        raise(err::NoCurrentRecord);
    d->setCurrent(0);
}

void Recordset::moveLast()
{
    d->check();
    d->leaveEdit();
    while (d->fetch()) {
    }
    if (d->rows.isEmpty())
        raise(err::NoCurrentRecord);
    d->setCurrent(int(d->rows.size()) - 1);
}

void Recordset::moveNext()
{
    d->check();
    d->leaveEdit();
    if (d->eof)
        raise(err::NoCurrentRecord);
    const int next = d->pos + 1;
    d->setCurrent(d->ensure(next) ? next : int(d->rows.size()));
}

void Recordset::movePrevious()
{
    d->check();
    d->leaveEdit();
    if (d->bof)
        raise(err::NoCurrentRecord);
    d->setCurrent(qMin(d->pos, int(d->rows.size())) - 1);
}

int Recordset::recordCount() const
{
    // A table set knows the records of its table before it has read them all;
    // counted once, then kept up to date by the records added through the set.
    if (d->type == RecordsetType::Table && d->tableCount < 0 && !d->done && !d->closed && d->db && d->db->db) {
        Stmt c(d->db->cache, d->db->db, QStringLiteral("SELECT count(*) FROM ") + jet::quoteIdent(d->table), Op::Read);
        c.step(Op::Read);
        d->tableCount = sqlite3_column_int64(c.get(), 0);
    }
    if (d->tableCount >= 0)
        return int(qMax<qint64>(d->tableCount, d->rows.size()));
    return int(d->rows.size());
}

int Recordset::fieldCount() const
{
    return int(d->cols.size());
}

QString Recordset::fieldName(int index) const
{
    if (index < 0 || index >= d->cols.size())
        raise(err::FieldNotFound, QString::number(index));
    return d->cols[index].name;
}

QVariant Recordset::field(const QString& name) const
{
    d->check();
    return field(d->columnIndex(name));
}

QVariant Recordset::field(int index) const
{
    d->check();
    if (index < 0 || index >= d->cols.size())
        raise(err::FieldNotFound, QString::number(index));
    if (d->mode != Impl::Mode::None)
        return d->buffer[index];
    if (d->bof || d->eof || d->pos < 0 || d->pos >= d->rows.size())
        raise(err::NoCurrentRecord);
    return d->rows[d->pos].values[index];
}

FieldDef Recordset::fieldDef(const QString& name) const
{
    return d->cols[d->columnIndex(name)].def;
}

void Recordset::setFilter(const QString& filter)
{
    d->filter = filter;
}

const QString& Recordset::filter() const
{
    return d->filter;
}

RecordsetPtr Recordset::openRecordset(RecordsetType type)
{
    d->check();
    if (type == RecordsetType::Table)
        raise(err::InvalidUse, QStringLiteral("テーブル型のレコードセットはテーブルにだけ開けます"));
    if (type == RecordsetType::Default)
        type = d->type == RecordsetType::Snapshot ? RecordsetType::Snapshot : RecordsetType::Dynaset;
    Database& db = *d->dbRef;
    RecordsetPtr rs(new Recordset());
    Recordset::Impl& r = *rs->d;
    r.dbRef = d->dbRef;
    r.db = d->db;
    r.type = type;
    QString sql;
    if (d->fromStatement) {
        r.fromStatement = true;
        r.statement = d->statement;
        if (!d->filter.trimmed().isEmpty()) {
            const QString cond = jet::translateCondition(d->filter, r.statement.table);
            r.statement.where = r.statement.where.isEmpty() ? cond
                : QStringLiteral("(") + r.statement.where + QStringLiteral(") AND (") + cond + QStringLiteral(")");
        }
        r.updatable = type != RecordsetType::Snapshot && db.d->hasTable(r.statement.table);
        if (r.updatable)
            r.table = r.statement.table;
        r.offset = r.updatable ? 1 : 0;
        sql = jet::toSqlite(r.statement, QString(), r.updatable);
    } else {
        r.viewName = d->viewName;
        sql = QStringLiteral("SELECT * FROM ") + jet::quoteIdent(r.viewName);
        if (!d->filter.trimmed().isEmpty())
            sql += QStringLiteral(" WHERE ") + jet::translateCondition(d->filter, r.viewName);
    }
    prepareSet(*db.d, r, sql);
    db.d->sets.append(&r);
    r.setCurrent(r.ensure(0) ? 0 : -1);
    if (r.rows.isEmpty())
        r.bof = r.eof = true;
    return rs;
}

void Recordset::edit()
{
    d->check();
    if (!d->updatable)
        raise(err::ReadOnly);
    if (d->bof || d->eof || d->pos < 0 || d->pos >= d->rows.size())
        raise(err::NoCurrentRecord);
    d->mode = Impl::Mode::Edit;
    d->buffer = d->rows[d->pos].values;
    d->dirty = QVector<bool>(d->cols.size(), false);
}

void Recordset::addNew()
{
    d->check();
    if (!d->updatable)
        raise(err::ReadOnly);
    d->mode = Impl::Mode::Add;
    d->buffer = QVector<QVariant>(d->cols.size());
    d->dirty = QVector<bool>(d->cols.size(), false);
}

void Recordset::setField(const QString& name, const QVariant& value)
{
    d->check();
    const int i = d->columnIndex(name);
    if (d->mode == Impl::Mode::None)
        raise(d->updatable ? err::UpdateNoEdit : err::ReadOnly);
    const Column& c = d->cols[i];
    d->buffer[i] = c.typed ? convertValue(c.def, value) : value;
    d->dirty[i] = true;
}

void Recordset::update()
{
    d->check();
    if (d->mode == Impl::Mode::None)
        raise(err::UpdateNoEdit);
    Database::Impl& db = *d->db;
    const QString table = jet::quoteIdent(d->table);
    QStringList names;
    QVector<int> idx;
    for (int i = 0; i < d->cols.size(); ++i)
        if (d->dirty[i]) {
            names.append(jet::quoteIdent(d->cols[i].name));
            idx.append(i);
        }
    if (d->mode == Impl::Mode::Edit) {
        if (!idx.isEmpty()) {
            const qint64 rowid = d->rows[d->pos].rowid;
            QStringList sets;
            for (const QString& n : std::as_const(names))
                sets.append(n + QStringLiteral(" = ?"));
            Stmt s(db.cache, db.handle(), QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE rowid = ?"), Op::Edit);
            for (int k = 0; k < idx.size(); ++k)
                s.bind(k + 1, d->buffer[idx[k]]);
            s.bind(int(idx.size()) + 1, rowid);
            s.step(Op::Edit);
            if (sqlite3_changes(db.db) == 0)
                raise(err::UpdateConflict);
            d->rows[d->pos].values = d->buffer;
        }
    } else {
        QString sql = QStringLiteral("INSERT INTO ") + table;
        if (idx.isEmpty()) {
            sql += QStringLiteral(" DEFAULT VALUES");
        } else {
            QStringList marks;
            for (int k = 0; k < idx.size(); ++k)
                marks.append(QStringLiteral("?"));
            sql += QStringLiteral(" (") + names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QStringLiteral(")");
        }
        Stmt s(db.cache, db.handle(), sql, Op::Save);
        for (int k = 0; k < idx.size(); ++k)
            s.bind(k + 1, d->buffer[idx[k]]);
        s.step(Op::Save);
        Row row;
        row.rowid = sqlite3_last_insert_rowid(db.db);
        row.values = d->buffer;
        d->seen.insert(row.rowid);
        if (d->tableCount >= 0)
            ++d->tableCount;
        // The new record joins the end of the set; the position stays where it was.
        const bool wasEof = d->eof;
        if (d->done) {
            d->rows.append(row);
            if (wasEof)
                d->pos = int(d->rows.size());
        } else {
            d->added.append(row);
        }
    }
    d->leaveEdit();
}

void Recordset::cancelUpdate()
{
    d->leaveEdit();
}

void Recordset::close()
{
    if (d->closed)
        return;
    d->finish();
    if (d->db)
        d->db->sets.removeAll(d.get());
    d->closed = true;
    d->db = nullptr;
    d->dbRef.reset();
}

Recordset::ReadStats Recordset::readStats() const
{
    if (d->stmt)
        d->captureStats();
    return {d->vmSteps, d->fullScanSteps, d->sorts, int(d->rows.size())};
}

}  // namespace platform::db
