/*
 * Turns an error number of the database layer, with an optional detail, into a thrown DbError that
 * carries a Japanese text. Both forms of raise go through compose, which looks the number up in
 * one fixed table and works the detail into the text found. The table does not change once built,
 * so no call depends on an earlier one.
 */
#include "platform/db/DbError.h"

#include <QHash>

namespace platform::db {

// The order of the members in the class matters: text_ is filled first and utf8_ is then made from
// it. The UTF-8 copy is kept because what() hands out a pointer into it, which stays valid as long
// as the exception object.
DbError::DbError(int number, QString text)
    : number_(number), text_(std::move(text)), utf8_(text_.toStdString())
{
}

namespace {

// The layer's own texts. "%1" stands for the name of the object, file or field
// concerned; texts without it get the detail appended in brackets.
const QHash<int, QString>& texts()
{
    // Built on the first call and then shared. DatabaseExists and ObjectExists are both 3012, so
    // the one entry for that number serves both.
    static const QHash<int, QString> t = {
        {err::TypeMismatch, QStringLiteral("型が一致しません。")},
        {err::InvalidUse, QStringLiteral("この操作は実行できません。")},
        {err::TableExists, QStringLiteral("テーブル '%1' は既に存在します。")},
        {err::ObjectNotFound, QStringLiteral("テーブルまたはクエリ '%1' が見つかりません。")},
        {err::DatabaseExists, QStringLiteral("'%1' は既に存在します。")},
        {err::DuplicateKey, QStringLiteral("インデックスに重複する値が生じるため、変更できませんでした。")},
        {err::NoCurrentRecord, QStringLiteral("カレント レコードがありません。")},
        {err::FileNotFound, QStringLiteral("データベースファイル '%1' が見つかりません。")},
        {err::DiskFull, QStringLiteral("ディスクの空き容量が不足しています。")},
        {err::ReadOnly, QStringLiteral("データベースまたはオブジェクトが読み取り専用のため、更新できません。")},
        {err::NoTransaction, QStringLiteral("トランザクションが開始されていません。")},
        {err::DiskIo, QStringLiteral("ディスクまたはネットワークのエラーです。")},
        {err::Corrupt, QStringLiteral("データベースファイルが壊れています。")},
        {err::CannotOpen, QStringLiteral("'%1' はデータベースファイルとして開けません。")},
        {err::CannotExecuteSelect, QStringLiteral("選択クエリ '%1' は実行できません。")},
        {err::SyntaxError, QStringLiteral("クエリ式の構文エラーです。")},
        {err::NotSupported, QStringLiteral("このデータベースエンジンでは使用できない SQL ステートメントです。")},
        {err::InvalidSqlStatement, QStringLiteral("クエリ '%1' に実行できる SQL ステートメントがありません。")},
        {err::EngineError, QStringLiteral("データベースエンジンでエラーが発生しました。")},
        {err::FieldTooSmall, QStringLiteral("フィールド '%1' のサイズが小さすぎるため、データを格納できません。")},
        {err::TableInUse, QStringLiteral("他のユーザーがロックしているため、変更を保存できません。")},
        {err::UpdateNoEdit, QStringLiteral("Edit または AddNew を実行せずに Update を実行しました。")},
        {err::UpdateConflict, QStringLiteral("他のユーザーがデータを変更したため、更新できません。")},
        {err::CouldNotUpdate, QStringLiteral("他のユーザーがロックしているため、更新できません。")},
        {err::CouldNotLock, QStringLiteral("他のユーザーが使用中のため、ロックできません。")},
        {err::NoFields, QStringLiteral("フィールドが定義されていないため、テーブル '%1' を追加できません。")},
        {err::FieldNotFound, QStringLiteral("フィールド '%1' が見つかりません。")},
        {err::NullNotAllowed, QStringLiteral("フィールド '%1' には Null 値を入力できません。")},
        {err::ZeroLength, QStringLiteral("フィールド '%1' には長さ 0 の文字列を入力できません。")},
        {err::NumericOverflow, QStringLiteral("フィールド '%1' の範囲を超える数値です。")},
        {err::ObjectClosed, QStringLiteral("オブジェクトが閉じられているか、無効です。")},
        {err::ConversionFailed, QStringLiteral("フィールド '%1' のデータ型に変換できません。")},
    };
    return t;
}

QString compose(int number, const QString& detail)
{
    // A number without an entry gets the general EngineError text, while the DbError still carries
    // the number that was raised.
    QString base = texts().value(number, texts().value(err::EngineError));
    if (base.contains(QLatin1String("%1")))
        return base.arg(detail);
    // Only texts without "%1" get here. SyntaxError with the detail "x" ends in "（x）"; with an
    // empty detail the text stays as it is.
    if (detail.isEmpty())
        return base;
    return base + QStringLiteral("（") + detail + QStringLiteral("）");
}

}  // namespace

void raise(int number)
{
    // An empty detail leaves nothing between the quotes of a text that has "%1".
    throw DbError(number, compose(number, QString()));
}

void raise(int number, const QString& detail)
{
    throw DbError(number, compose(number, detail));
}

}  // namespace platform::db
