#pragma once
// The text a reader sees of an HTML page, read in one pass: time and memory linear in the page,
// whatever its nesting, tags or entities.
#include <QString>
#include <QStringView>

namespace online {

// The page's visible text: tags dropped, the contents of head, title, script and style dropped,
// block elements (paragraphs, headings, list items, divisions, table cells) and <br> as line
// breaks, white space collapsed as a browser does (kept inside <pre>), entities decoded: the
// HTML 4 names, decimal and hexadecimal references (those of 128 to 159 as Windows-1252 reads
// them; one that names no character gives U+FFFD). An image stands as U+FFFC. For the pages a
// service writes the lines, breaks and blanks are those of the toolkit's own rich-text reading.
QString HtmlToVisibleText(QStringView html);

}  // namespace online
