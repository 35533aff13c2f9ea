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
};
UploadReplyVerdict ClassifyUploadReply(const QString& reply);

// XML character references and the five predefined entities decoded ("&amp;" -> "&",
// "&#233;" and "&#xE9;" -> "é"); anything else, an unknown or malformed one, stays as it is.
QString DecodeXmlEntities(const QString& text);

// The value between the first opening and the first closing tag, searched case-sensitively,
// with its XML entities decoded; nullopt when either is missing or the closing tag comes first.
std::optional<QString> ExtractTag(const QString& text, const QString& tag);

// Text of the error element of a login reply, nullopt when there is no error or it is empty.
std::optional<QString> LoginError(const QString& reply);

// The QRZ record as the panel's text lines; empty when the reply holds no callsign.
QString QrzRecordText(const QString& reply);

// An LdA lookup reply as the panel shows it, with the values its copy buttons take.
struct LdaRecord {
  QString text;
  QString nameCopy;   // the name and a line break
  QString emailCopy;  // the e-mail address and a line break
  QString gridCopy;   // the bare grid
};
// callsign goes into the not-found line.
LdaRecord LdaRecordFromReply(const QString& reply, const QString& callsign);

}  // namespace online
