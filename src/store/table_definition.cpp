/*
 * Cuts SQL text into pieces by one left-to-right scan, without a full parser. SplitCreateTable
 * divides a whole CREATE TABLE statement at its top-level commas, and TokensOf then divides one
 * such element into tokens that TokenName and IsKeyword interpret. Both scans step over quoted
 * parts and comments through skipQuotedOrComment, so a comma or parenthesis inside them does not
 * count. Tokens hold offsets, not text, so they must be used with the same string they were made
 * from.
 */
#include "store/table_definition.h"

#include <vector>

namespace store {
namespace {

// Where a quoted part or a comment that starts at `i` ends (one past it); `i` itself when none
// starts there.
qsizetype skipQuotedOrComment(const QString& s, qsizetype i) {
  const qsizetype n = s.size();
  const QChar c = s[i];
  if (c == u'\'' || c == u'"' || c == u'`') {
    for (qsizetype j = i + 1; j < n; ++j) {
      if (s[j] != c) continue;
      if (j + 1 < n && s[j + 1] == c) {
        ++j;  // a doubled quote stands for itself
        continue;
      }
      return j + 1;
    }
    // An unclosed quote runs to the end of the text, so the callers' loops still move forward and
    // end.
    return n;
  }
  // A bracketed name ends at the first "]"; unlike the quotes above, doubling does not escape it.
  if (c == u'[') {
    const qsizetype j = s.indexOf(u']', i + 1);
    return j < 0 ? n : j + 1;
  }
  if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
    const qsizetype j = s.indexOf(u'\n', i + 2);
    return j < 0 ? n : j + 1;
  }
  if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
    const qsizetype j = s.indexOf(QLatin1String("*/"), i + 2);
    return j < 0 ? n : j + 2;
  }
  return i;
}

bool isWordChar(QChar c) {
  return c.isLetterOrNumber() || c == u'_' || c == u'$' || c.unicode() >= 0x80;
}

// The element trimmed; a line comment at its end keeps its line end, so that what is joined
// after it is not taken into the comment.
QString element(const QString& s, qsizetype from, qsizetype to) {
  QString e = s.mid(from, to - from).trimmed();
  bool inLineComment = false;
  for (qsizetype i = 0; i < e.size();) {
    const qsizetype j = skipQuotedOrComment(e, i);
    if (j == i) {
      ++i;
      continue;
    }
    // Trimming took the line end off a closing comment: "a INT -- x" is skipped up to its last
    // character, so a line end is added again below.
    inLineComment = e[i] == u'-' && j == e.size() && !e.endsWith(u'\n');
    i = j;
  }
  if (inLineComment) e += u'\n';
  return e;
}

}  // namespace

std::optional<TableDefinition> SplitCreateTable(const QString& sql) {
  const qsizetype n = sql.size();
  qsizetype i = 0, open = -1;
  while (i < n && open < 0) {
    const qsizetype j = skipQuotedOrComment(sql, i);
    if (j != i) {
      i = j;
      continue;
    }
    if (sql[i] == u'(') open = i;
    ++i;
  }
  if (open < 0) return std::nullopt;
  TableDefinition out;
  int depth = 1;
  qsizetype start = open + 1;
  // Depth 1 is the column list itself. In "t(a INT, b DECIMAL(5,2)) STRICT" the comma in "(5,2)"
  // is met at depth 2 and does not split, giving "a INT", "b DECIMAL(5,2)" and the options
  // "STRICT".
  for (i = open + 1; i < n;) {
    const qsizetype j = skipQuotedOrComment(sql, i);
    if (j != i) {
      i = j;
      continue;
    }
    const QChar c = sql[i];
    if (c == u'(') {
      ++depth;
    } else if (c == u')') {
      if (--depth == 0) {
        out.elements << element(sql, start, i);
        out.options = sql.mid(i + 1).trimmed();
        if (out.options.endsWith(u';')) out.options.chop(1);
        // Trimmed again for a blank before the semicolon: "STRICT ;" is "STRICT " after the chop.
        out.options = out.options.trimmed();
        return out;
      }
    } else if (c == u',' && depth == 1) {
      out.elements << element(sql, start, i);
      start = i + 1;
    }
    ++i;
  }
  return std::nullopt;
}

std::vector<SqlToken> TokensOf(const QString& s) {
  std::vector<SqlToken> out;
  const qsizetype n = s.size();
  for (qsizetype i = 0; i < n;) {
    const QChar c = s[i];
    if (c.isSpace()) {
      ++i;
      continue;
    }
    const qsizetype j = skipQuotedOrComment(s, i);
    if (j != i) {
      if (c == u'-' || c == u'/') {
        i = j;  // a comment
        continue;
      }
      out.push_back({c == u'\'' ? SqlToken::String : SqlToken::Quoted, i, j});
      i = j;
      continue;
    }
    // A group with all it nests is one token, so keywords inside a CHECK expression are not seen
    // as the column's own. Left unclosed, it reaches the end of the text.
    if (c == u'(') {
      int depth = 0;
      qsizetype k = i;
      while (k < n) {
        const qsizetype q = skipQuotedOrComment(s, k);
        if (q != k) {
          k = q;
          continue;
        }
        if (s[k] == u'(') ++depth;
        if (s[k] == u')' && --depth == 0) {
          ++k;
          break;
        }
        ++k;
      }
      out.push_back({SqlToken::Group, i, k});
      i = k;
      continue;
    }
    if (isWordChar(c)) {
      qsizetype k = i;
      while (k < n && isWordChar(s[k])) ++k;
      out.push_back({SqlToken::Word, i, k});
      i = k;
      continue;
    }
    // Signs and points stand alone: "-1.5" gives "-", "1", ".", "5".
    out.push_back({SqlToken::Other, i, i + 1});
    ++i;
  }
  return out;
}

QString TokenName(const QString& s, const SqlToken& t) {
  const QString raw = s.mid(t.begin, t.end - t.begin);
  if (t.kind != SqlToken::Quoted && t.kind != SqlToken::String) return raw;
  if (raw.size() < 2) return raw;
  const QChar q = raw[0];
  QString inner = raw.mid(1, raw.size() - 2);
  if (q == u'[') return inner;
  return inner.replace(QString(2, q), QString(q));
}

// Quoted tokens never match, so a column named [CHECK] is not taken for a constraint.
bool IsKeyword(const QString& s, const SqlToken& t, const char* keyword) {
  return t.kind == SqlToken::Word &&
         QStringView(s).mid(t.begin, t.end - t.begin).compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
}

}  // namespace store
