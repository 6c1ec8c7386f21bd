#pragma once

// Inside the database layer only: the declared column types of the layer's
// field kinds and stored values read back as their kind. (convertValue,
// parseDateText and storeDate, which callers use too, are in Database.h.)

#include "platform/db/Database.h"

#include <QString>
#include <QVariant>

#include <sqlite3.h>

namespace platform::db {

// The kind and size of a declared column type; false for a type outside the
// layer's convention that no affinity rule places either.
bool parseDeclType(const QString& declared, FieldDef* def);

// The declared column type of a field (see FieldType).
QString declType(const FieldDef& f);

// The value of a result column read back as its declared kind; without a
// declared kind, as SQLite holds it.
QVariant readValue(sqlite3_stmt* s, int col, const FieldDef* def);

}  // namespace platform::db
