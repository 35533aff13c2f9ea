#pragma once
// Escaping of the values that go into a request's query.
#include <QString>

namespace online {

// The 19 ordered replacements ("%" first, so the signs the later rows put in stay as they are).
QString UrlEscapeTable(const QString& text);

// A query value made safe for any text: the table above, then every other character outside
// the unreserved set as UTF-8 percent escapes. A value of plain letters and digits is unchanged,
// and a password arrives at the service exactly as the table alone would send it.
QString EncodeQueryValue(const QString& text);

}  // namespace online
