#pragma once
// Translation of the engine dialect to SQLite.
