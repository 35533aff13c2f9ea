#pragma once
// Reading the services' replies: page text, upload reply words, lookup record tags.
#include <QString>
#include <optional>

namespace online {

// The text a reader sees of a page: an HTML page without its tags and entities; anything else
// (plain text, XML) as it came.
QString VisibleText(const QString& page);

// What one upload reply means for the console.
struct UploadReplyVerdict {
  bool red = false;             // a line in red rather than dark green
  bool stop = false;            // the account is refused: the upload stops after this row
  bool ldaDuplicate = false;    // "duplicado!"
  bool ldaLoaded = false;       // "OK!"
  bool eqslDuplicate = false;   // "Duplicate"
  bool eqslLoaded = false;      // "Result: 1"
  bool serverError = false;     // the server's own error page: red, not loaded, none of the above
};
// httpStatus: the reply page's HTTP status.
UploadReplyVerdict ClassifyUploadReply(const QString& reply, int httpStatus = 200);

// Whether a reply holds a word only the LdA and eQSL services' own answers hold (the upload words,
// eQSL's "Result:", the confirmation check's words). A page that merely names the service ("LdA
// en mantenimiento") or says "Error:" is no answer of it.
bool HoldsServiceWords(const QString& reply);
// Whether a lookup reply is the service's XML (a declaration, a record, a key or an error element).
bool HoldsLookupXml(const QString& reply);
// A page sent under an HTTP error status without anything its service writes is the failing
// server's own error page, not the service's answer: the operator is told so, not shown it.
inline bool IsServerErrorPage(int httpStatus, bool holdsServiceText) { return httpStatus >= 400 && !holdsServiceText; }
// "<service> respondió con un error (estado <status>)".
QString ServerErrorText(const QString& service, int httpStatus);

// The most of a service's text that a window shows: a whole reply (a console line, a label, a
// message), and one value of a lookup record. A reply is the service's to write; one of any
// length must not hold the window while a text box lays it out.
inline constexpr qsizetype kShownReplyChars = 2000;
inline constexpr qsizetype kShownValueChars = 200;
// The text cut to `limit` characters at a whole character, "…" marking the cut.
QString Shown(const QString& text, qsizetype limit = kShownReplyChars);

// XML character references and the five predefined entities decoded ("&amp;" -> "&",
// "&#233;" and "&#xE9;" -> "é"); anything else stays as it is: an unknown name, a reference with
// a sign, a blank or any other character among its digits, "&#X", one without its ";". Time
// linear in the text's length, whatever it holds.
QString DecodeXmlEntities(const QString& text);

// The value between the first opening and the first closing tag, searched case-sensitively,
// with its XML entities decoded; nullopt when either is missing or the closing tag comes first.
std::optional<QString> ExtractTag(const QString& text, const QString& tag);

// Text of the error element of a login reply, nullopt when there is no error or it is empty.
std::optional<QString> LoginError(const QString& reply);

// The QRZ record as the panel's text lines, each value shown to kShownValueChars; empty when the
// reply holds no callsign.
QString QrzRecordText(const QString& reply);

// An LdA lookup reply as the panel shows it, with the values its copy buttons take, each value
// shown to kShownValueChars.
struct LdaRecord {
  QString text;
  QString nameCopy;   // the name and a line break
  QString emailCopy;  // the e-mail address and a line break
  QString gridCopy;   // the bare grid
};
// callsign goes into the not-found line.
LdaRecord LdaRecordFromReply(const QString& reply, const QString& callsign);

}  // namespace online
