#pragma once
// Reading a stored CREATE TABLE statement into its parts, as written: the column definitions and
// table constraints between its parentheses, and what follows them. Used to carry every
// definition another program added across a rebuild of a table, word for word.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace store {

struct TableDefinition {
  QStringList elements;  // column definitions and table constraints, each trimmed, as written
  QString options;       // after the closing parenthesis ("WITHOUT ROWID", "STRICT"), trimmed
};

// nullopt when the text has no parenthesised list (CREATE TABLE ... AS SELECT) or does not close.
std::optional<TableDefinition> SplitCreateTable(const QString& sql);

// One word of a definition: a name (bare or quoted), a parenthesised group, a string, a number
// or a sign, with where it stands in the text.
struct SqlToken {
  enum Kind { Word, Quoted, Group, String, Other } kind;
  qsizetype begin, end;
};
// The tokens of one element (comments skipped).
std::vector<SqlToken> TokensOf(const QString& text);
// The name a token stands for: quotes removed from a quoted name.
QString TokenName(const QString& text, const SqlToken& t);
// True when the token is the bare keyword (any letter case).
bool IsKeyword(const QString& text, const SqlToken& t, const char* keyword);

}  // namespace store
