#pragma once

#include <QString>
#include <exception>
#include <string>

namespace platform::db {

// A run-time error of the database engine: a number and a Japanese text.
// Error traps show text(); callers that handle particular cases test number().
class DbError : public std::exception {
public:
    DbError(int number, QString text);

    int number() const noexcept { return number_; }
    const QString& text() const noexcept { return text_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    int number_;
    QString text_;
    std::string utf8_;
};

// The error numbers the program relies on, and those the layer raises of its own.
namespace err {
inline constexpr int TypeMismatch = 13;           // a value of the wrong kind was asked for
inline constexpr int InvalidUse = 3000;           // an operation the layer does not offer
inline constexpr int TableExists = 3010;          // a table of that name exists already
inline constexpr int ObjectNotFound = 3011;       // no table or query of that name
inline constexpr int DatabaseExists = 3012;       // the target of a compaction exists already
inline constexpr int NoCurrentRecord = 3021;      // no current record (empty set, BOF or EOF)
inline constexpr int FileNotFound = 3024;         // no database file at that path
inline constexpr int CannotOpen = 3051;           // the file exists but cannot be opened
inline constexpr int TableInUse = 3186;           // locked by another user: cannot save
inline constexpr int UpdateNoEdit = 3020;         // update without edit or add new
inline constexpr int ReadOnly = 3027;             // the record set cannot be updated
inline constexpr int SyntaxError = 3075;          // SQL that the engine does not understand
inline constexpr int NotSupported = 3078;         // SQL outside the dialect the engine takes
inline constexpr int UpdateConflict = 3197;       // the record was changed by another user
inline constexpr int CouldNotUpdate = 3218;       // locked by another user: cannot update
inline constexpr int CouldNotLock = 3260;         // locked by another user: cannot lock
inline constexpr int FieldNotFound = 3265;        // no field of that name
inline constexpr int ZeroLength = 3315;           // zero-length text refused by the field
inline constexpr int ConversionFailed = 3421;     // the value does not convert to the field's type
inline constexpr int DiskIo = 3043;               // disk or network error
inline constexpr int Corrupt = 3049;              // the file is damaged
inline constexpr int ObjectExists = 3012;         // a stored query of that name exists already
inline constexpr int NoTransaction = 3034;        // commit or rollback without begin
inline constexpr int CannotExecuteSelect = 3065;  // a selection cannot be executed as an action
inline constexpr int InvalidSqlStatement = 3129;  // the stored query has no statement to run
inline constexpr int FieldTooSmall = 3163;        // the text is longer than the field's size
inline constexpr int DuplicateKey = 3022;         // the change would duplicate a unique key
inline constexpr int DiskFull = 3026;             // not enough space on the disk
inline constexpr int NoFields = 3264;             // a table definition without fields
inline constexpr int NullNotAllowed = 3314;       // a required field was given no value
inline constexpr int NumericOverflow = 3349;      // the number is outside the field's range
inline constexpr int ObjectClosed = 3420;         // the database or record set is closed
inline constexpr int EngineError = 3146;          // any other failure of the engine
}  // namespace err

// Raises the error with the layer's own text for that number.
[[noreturn]] void raise(int number);
[[noreturn]] void raise(int number, const QString& detail);

}  // namespace platform::db
