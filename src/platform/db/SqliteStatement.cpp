/*
 * Translates SQLite result codes into the layer's errors and places QVariant values in statement
 * parameters. Stmt comes here for both: its prepare and step end in fail when SQLite reports an
 * error, and its bind passes on to bindValue. fail takes details from the connection's last
 * message, so it has to run before an unrelated call on the same connection replaces that message.
 */
#include "platform/db/SqliteStatement.h"

#include "platform/db/Database.h"

#include <QRegularExpression>

namespace platform::db {

namespace {

// "NOT NULL constraint failed: T.F" gives "T.F"; a message without a colon is returned whole.
QString afterColon(const QString& msg)
{
    const int i = msg.lastIndexOf(u':');
    return i < 0 ? msg : msg.mid(i + 1).trimmed();
}

}  // namespace

QString errText(sqlite3* db)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
}

[[noreturn]] void fail(sqlite3* db, int rc, Op op, const QString& object)
{
    const QString msg = errText(db);
    // The low byte is the primary code, so extended codes such as SQLITE_BUSY_SNAPSHOT land in the
    // case of their family. The cases have no break because raise does not return.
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
        // The full code is compared here, as the primary code alone cannot tell one constraint
        // from another. A plain SQLITE_CONSTRAINT therefore goes to the default case.
        switch (rc) {
        case SQLITE_CONSTRAINT_NOTNULL: {
            QString f = afterColon(msg);
            // Only the part after the last dot is reported: "T.F" becomes "F".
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
    // SQLite gives these failures the general code SQLITE_ERROR, so the message text is the only
    // thing that separates them.
    if (msg.startsWith(QLatin1String("no such table")) || msg.startsWith(QLatin1String("no such view")))
        raise(err::ObjectNotFound, afterColon(msg));
    if (msg.startsWith(QLatin1String("no such column")))
        raise(err::FieldNotFound, afterColon(msg));
    if (msg.contains(QLatin1String("already exists"))) {
        // "table Foo already exists" captures "Foo"; if the wording does not match, the caller's
        // object name is used.
        static const QRegularExpression re(QStringLiteral("\\b(?:table|view|index) (.+) already exists"));
        const auto m = re.match(msg);
        raise(err::TableExists, m.hasMatch() ? m.captured(1) : object);
    }
    raise(err::EngineError, msg);
}

void bindValue(sqlite3_stmt* s, int index, const QVariant& v)
{
    // NULL is settled first, because the conversions below would turn it into a zero or an empty
    // text.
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
        // SQLITE_TRANSIENT makes SQLite copy the text at once; the temporary string is gone when
        // this statement ends.
        sqlite3_bind_text16(s, index, storeDate(v.toDate()).utf16(), -1, SQLITE_TRANSIENT);
        break;
    case QMetaType::QDateTime:
        // Only the day is stored; the time of day is dropped.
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
        // The length is in bytes, two for each UTF-16 unit.
        sqlite3_bind_text16(s, index, t.utf16(), int(t.size() * 2), SQLITE_TRANSIENT);
        break;
    }
    }
}

// Parameter numbers start at 1, as SQLite counts them.
void Stmt::bind(int index, const QVariant& v)
{
    bindValue(s_, index, v);
}

}  // namespace platform::db
