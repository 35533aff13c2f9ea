#pragma once
// The line that the LdA members request adds to the members panel.
#include <QString>

namespace awards {

// From the reply text: the text before the first "nomo:", a blank, the text between it and the
// first "ultimar:" after it (within 2000 characters after "nomo:"), ">", and the rest of those
// 2000 characters; the one character before each marker is dropped. A reply that lacks a marker
// gives its own text, trimmed.
QString LdaMemberLine(const QString& reply);

// The text of a reply page: the page's text without its markup.
QString ReplyBodyText(const QString& page);

}  // namespace awards
