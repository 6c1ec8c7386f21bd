/*
 * Converts between declared column types, the values SQLite holds and the typed values callers
 * work with. Reading is lenient: readValue hands back the stored text or number when it does not
 * fit the declared kind, so odd data stays visible. Writing is strict: convertValue rounds, checks
 * ranges and lengths, and raises an error naming the field. parseDeclType and declType link a
 * field's definition to its column declaration, while storeDate and parseDateText handle the text
 * forms of a day. The only changing state is a cache of parsed declarations, one for each thread.
 */
#include "platform/db/ValueConversion.h"

#include "platform/db/DbError.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>

#include <cfloat>
#include <climits>
#include <cmath>

namespace platform::db {

namespace {

// A whole number or decimal in half-width digits, blanks around allowed.
bool readNumber(const QString& text, double* out)
{
    // At least one digit is required: "5.", ".5" and "-1e3" pass, while "", "1,000", "0x10" and
    // "inf" do not.
    static const QRegularExpression re(QStringLiteral("^[+-]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?$"));
    const QString t = text.trimmed();
    if (!re.match(t).hasMatch())
        return false;
    // The output may be written even when the result is then refused, as for "1e999", which fits
    // the pattern but overflows. Callers may use it only after true.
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
    // Dates end here as well as texts such as "12a": a day has no numeric value in this
    // conversion.
    raise(err::ConversionFailed, def.name);
}

// Gives the text that convertValue stores when a value of another kind is put in a text field.
// Dates get slashes here, unlike the dashes of storeDate, so a day saved in a text field reads
// "2024/03/05".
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

// Counts characters rather than UTF-16 units, so a character outside the basic plane, held as a
// surrogate pair of size 2, uses up one place of a field's size. A surrogate without its partner
// counts as one.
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

// A stored date "yyyy-mm-dd" (what storeDate writes, and anything after it): the
// day without going through the general date parser; an invalid QDate for any
// other text.
QDate storedDate(const char* p, int n)
{
    // The length is tested first because positions up to p[9] are read without further checks; it
    // also stops a null pointer that comes with zero bytes.
    if (n < 10 || p[4] != '-' || p[7] != '-')
        return {};
    int v[3] = {0, 0, 0};
    const int starts[3] = {0, 5, 8};
    const int lengths[3] = {4, 2, 2};
    // "2024-03-05" fills v with 2024, 3 and 5. Digits alone do not make a day: "2024-02-30" passes
    // the loop but gives an invalid QDate.
    for (int k = 0; k < 3; ++k)
        for (int i = starts[k]; i < starts[k] + lengths[k]; ++i) {
            if (p[i] < '0' || p[i] > '9')
                return {};
            v[k] = v[k] * 10 + (p[i] - '0');
        }
    return QDate(v[0], v[1], v[2]);
}

}  // namespace

namespace {

// The kind and size of a declared column type; false for a type outside the
// layer's convention that no affinity rule places either.
bool readDeclType(const QString& declared, FieldDef* def)
{
    // Upper case makes all the comparisons below independent of how the declaration was typed.
    QString t = declared.trimmed().toUpper();
    // These two are set before any return, so they are defined even for an unknown type; def->type
    // is not.
    def->allowZeroLength = true;
    def->size = 0;
    // "NONEMPTY VARCHAR(20)" clears allowZeroLength and goes on as "VARCHAR(20)", which gives Text
    // of size 20.
    if (t.startsWith(QLatin1String("NONEMPTY"))) {
        def->allowZeroLength = false;
        t = t.mid(8).trimmed();
    }
    // A length in brackets makes even TEXT a sized Text field, while bare TEXT is Memo in the
    // table below. The pattern is tried only when there is a bracket.
    static const QRegularExpression sized(QStringLiteral("^(?:VARCHAR|CHARACTER VARYING|CHAR|NVARCHAR|TEXT)\\s*\\(\\s*(\\d+)\\s*\\)$"));
    const auto m = t.contains(u'(') ? sized.match(t) : QRegularExpressionMatch();
    if (m.hasMatch()) {
        def->type = FieldType::Text;
        // A length too large for an int reads as 0, which convertValue takes as no limit.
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
    // Exact names must be tried before the substring rules: SMALLINT and TINYINT contain INT and
    // would become Long, FLOAT would become Double and VARCHAR would become Memo.
    const auto it = exact.constFind(t);
    if (it != exact.constEnd()) {
        def->type = it.value();
        if (def->type == FieldType::Text)
            def->size = 255;
        return true;
    }
    // Types written by other tools, placed by SQLite's affinity rules.
    if (t.contains(QLatin1String("INT"))) { def->type = FieldType::Long; return true; }
    // The order of these tests matters, since a name may contain several of the parts: INT has
    // already won at this point, and CHAR wins over REAL.
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) || t.contains(QLatin1String("TEXT"))) {
        def->type = FieldType::Memo;
        return true;
    }
    if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("DOUB"))) {
        def->type = FieldType::Double;
        return true;
    }
    // DATETIME comes here and is treated as a plain day.
    if (t.startsWith(QLatin1String("DATE"))) { def->type = FieldType::Date; return true; }
    if (t.startsWith(QLatin1String("BOOL"))) { def->type = FieldType::Boolean; return true; }
    // "DECIMAL(10,2)" and an empty declaration match nothing above.
    return false;
}

}  // namespace

// readDeclType for each declared type once: record sets read the same few
// declared types of their columns at every opening.
bool parseDeclType(const QString& declared, FieldDef* def)
{
    struct Parsed {
        bool known;
        FieldType type;
        int size;
        bool allowZeroLength;
    };
    // One cache for each thread needs no lock. The key is the declaration as written, so "integer"
    // and "INTEGER" take two entries.
    thread_local QHash<QString, Parsed> parsed;
    auto it = parsed.constFind(declared);
    if (it == parsed.constEnd()) {
        FieldDef f;
        const bool known = readDeclType(declared, &f);
        // The cache is emptied when full, which bounds it at 256 entries. This has to come before
        // the insert, because clearing would invalidate the iterator used below.
        if (parsed.size() >= 256)
            parsed.clear();
        it = parsed.insert(declared, {known, f.type, f.size, f.allowZeroLength});
    }
    // Size and zero-length rule are overwritten even for an unknown declaration; the type the
    // caller had set is left alone in that case.
    def->allowZeroLength = it->allowZeroLength;
    def->size = it->size;
    if (it->known)
        def->type = it->type;
    return it->known;
}

// The reverse of parseDeclType: a Text field of size 20 that refuses empty text becomes "NONEMPTY
// VARCHAR(20)" and reads back the same. A Text size of zero or less is written as 255, the size a
// bare VARCHAR reads as.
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
    // The prefix goes on text kinds only; for other kinds the flag is not recorded and reads back
    // as true.
    const bool text = f.type == FieldType::Text || f.type == FieldType::Memo;
    if (text && !f.allowZeroLength)
        t = QStringLiteral("NONEMPTY ") + t;
    return t;
}

// A stored value read back as its declared kind.
QVariant readValue(sqlite3_stmt* s, int col, const FieldDef* def)
{
    // SQLite types each value, not the column, so the stored type can differ from the declared
    // one. It is asked for first, because reading a column as another type may convert it and
    // leave its type undefined.
    const int st = sqlite3_column_type(s, col);
    if (st == SQLITE_NULL)
        return {};
    // The text is fetched before its byte count, so that the count belongs to the UTF-8 form.
    auto text = [&] {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
        return QString::fromUtf8(p, sqlite3_column_bytes(s, col));
    };
    // Binary values come back as bytes whatever the declared kind.
    if (st == SQLITE_BLOB) {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(s, col));
        return QByteArray(p, sqlite3_column_bytes(s, col));
    }
    if (!def) {
        if (st == SQLITE_INTEGER) {
            // Whole numbers shrink to int when they fit: 5 is an int, 3000000000 a qlonglong.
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
    // Fills number and tells whether it can be used. For a stored number the text argument is
    // ignored, which is why the callers pass an empty string then and save the conversion to text.
    const auto isNumber = [&](const QString& t) {
        if (numeric) {
            number = sqlite3_column_double(s, col);
            return true;
        }
        return readNumber(t, &number);
    };
    switch (def->type) {
    // Any non-zero number is true, so both -1 and 1 read as True, as does the text "1". A text
    // that is no number is returned unchanged.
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
        // A fraction or a numeric text in a whole-number column is rounded half to even: 2.5 and
        // "2.5" both read as 2. A number far out of range, such as 3e10, comes back as text.
        const QString t = numeric ? QString() : text();
        if (isNumber(t) && std::fabs(number) < 2147483648.0)
            return int(std::nearbyint(number));
        return numeric ? text() : t;
    }
    case FieldType::Single: {
        const QString t = numeric ? QString() : text();
        // The variant keeps the type Float, which is what makes valueText and the grid print seven
        // digits instead of fifteen.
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
        // A number in a date column is handed over as it is, not interpreted as a day.
        if (numeric)
            return sqlite3_column_double(s, col);
        // The form storeDate writes is tried first. Only the first ten characters count, so
        // "2024-03-05 10:00:00" gives the day.
        const QDate stored = storedDate(reinterpret_cast<const char*>(sqlite3_column_text(s, col)),
                                        sqlite3_column_bytes(s, col));
        if (stored.isValid())
            return stored;
        const QString t = text();
        // Other spellings follow, such as "2024/3/5" through parseDateText. A text none of them
        // understands is returned as text, so nothing stored is hidden.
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

QDate parseDateText(const QString& text)
{
    // Year, month, day. The back reference demands the same separator twice: "2024/3/5" and
    // "24-3-5" match, "2024/3-5" does not.
    static const QRegularExpression re(QStringLiteral("^(\\d{1,4})([/.-])(\\d{1,2})\\2(\\d{1,2})$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return {};
    const QString ys = m.captured(1);
    // Four digits are taken as written and one or two get a century below; three fit neither rule
    // and are refused.
    if (ys.size() == 3)
        return {};
    int y = ys.toInt();
    // 29 becomes 2029 and 30 becomes 1930.
    if (ys.size() <= 2)
        y += y < 30 ? 2000 : 1900;
    const QDate d(y, m.captured(3).toInt(), m.captured(4).toInt());
    // The pattern lets "2024/2/30" through; the calendar check rejects it here.
    return d.isValid() ? d : QDate();
}

// Writes a day as "yyyy-mm-dd", the form storedDate reads back. An invalid date gives a null
// string.
QString storeDate(const QDate& date)
{
    if (!date.isValid())
        return {};
    int y = 0, m = 0, d = 0;
    date.getDate(&y, &m, &d);
    // Other years go to the general formatter. For 2024 the arithmetic below gives 2024 / 1000 =
    // 2, 20 % 10 = 0, 202 % 10 = 2 and 2024 % 10 = 4.
    if (y < 1000 || y > 9999)
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    // Four-digit years written digit by digit: the general formatter is most of
    // the cost of saving a day.
    const char16_t text[10] = {char16_t(u'0' + y / 1000), char16_t(u'0' + y / 100 % 10), char16_t(u'0' + y / 10 % 10),
                               char16_t(u'0' + y % 10), u'-', char16_t(u'0' + m / 10), char16_t(u'0' + m % 10), u'-',
                               char16_t(u'0' + d / 10), char16_t(u'0' + d % 10)};
    // QChar has the size and layout of char16_t, so the array can be read in place; QString copies
    // the ten characters before the array goes out of scope.
    return QString(reinterpret_cast<const QChar*>(text), 10);
}

// Returns a variant of the field's own kind, which bindValue can store directly, or raises an
// error with the field's name.
QVariant convertValue(const FieldDef& def, const QVariant& value)
{
    // NULL is handled before the kinds, since toNumber would report it as a failed conversion. An
    // empty text is not NULL and goes on to the checks of its kind.
    if (!value.isValid() || value.isNull()) {
        if (def.required)
            raise(err::NullNotAllowed, def.name);
        return {};
    }
    switch (def.type) {
    case FieldType::Boolean: {
        // The words are tried first; other texts must read as numbers, so "0" is false, "-1" is
        // true and "maybe" raises ConversionFailed.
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
        // The range is checked after rounding and still as a double, before the cast to int. For a
        // Byte, 255.4 rounds to 255 and fits, while 255.5 rounds to 256 and overflows.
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
        // Four decimals are kept: 1.23456 becomes 12345.6, rounds to 12346 and is returned as
        // 1.2346.
        return std::nearbyint(d * 10000.0) / 10000.0;
    }
    case FieldType::Single: {
        const double d = toNumber(def, value);
        // Checked before the cast, because converting a double beyond the range of float is
        // undefined.
        if (std::fabs(d) > double(FLT_MAX))
            raise(err::NumericOverflow, def.name);
        return QVariant::fromValue(float(d));
    }
    case FieldType::Double:
        return toNumber(def, value);
    // Days, date-times without their time, and texts parseDateText understands are accepted; a
    // number is refused.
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
        // Only Text has a limit, and a size of 0 means none. The length is checked on the
        // converted text, so a number put in a short field can be too long as well.
        if (def.type == FieldType::Text && def.size > 0 && codePoints(t) > def.size)
            raise(err::FieldTooSmall, def.name);
        return t;
    }
    }
    raise(err::ConversionFailed, def.name);
}

}  // namespace platform::db
