#include "online/replies.h"

#include <QTextDocumentFragment>

namespace online {
namespace {
const QString kCrLf = QStringLiteral("\r\n");

bool contains(const QString& text, const char* word) { return text.contains(QString::fromUtf8(word), Qt::CaseSensitive); }
}  // namespace

QString VisibleText(const QString& page) {
  const QString head = page.left(2048);
  if (!head.contains(QLatin1String("<html"), Qt::CaseInsensitive) &&
      !head.contains(QLatin1String("<body"), Qt::CaseInsensitive) &&
      !head.contains(QLatin1String("<!doctype html"), Qt::CaseInsensitive))
    return page;
  return QTextDocumentFragment::fromHtml(page).toPlainText().trimmed();
}

UploadReplyVerdict ClassifyUploadReply(const QString& reply) {
  UploadReplyVerdict v;
  if (contains(reply, "Error de Contraseña!")) v.red = v.stop = true;
  if (contains(reply, "NO existe en LdA!")) v.red = v.stop = true;
  if (contains(reply, "Error:")) v.red = true;
  if (contains(reply, "duplicado!")) v.red = true;
  if (contains(reply, "Call ni Alias")) v.red = true;
  v.ldaDuplicate = contains(reply, "duplicado!");
  v.ldaLoaded = contains(reply, "OK!");
  v.eqslDuplicate = contains(reply, "Duplicate");
  v.eqslLoaded = contains(reply, "Result: 1");
  return v;
}

QString DecodeXmlEntities(const QString& text) {
  if (!text.contains(QLatin1Char('&'))) return text;
  static const std::pair<const char*, char16_t> kNamed[] = {
      {"amp", u'&'}, {"lt", u'<'}, {"gt", u'>'}, {"quot", u'"'}, {"apos", u'\''}};
  QString out;
  out.reserve(text.size());
  qsizetype i = 0;
  while (i < text.size()) {
    const QChar c = text.at(i);
    const qsizetype semi = c == QLatin1Char('&') ? text.indexOf(QLatin1Char(';'), i + 1) : -1;
    if (semi < 0 || semi - i > 12) {
      out += c;
      ++i;
      continue;
    }
    const QString name = text.mid(i + 1, semi - i - 1);
    bool decoded = false;
    if (name.startsWith(QLatin1Char('#'))) {
      bool ok = false;
      const bool hex = name.size() > 1 && (name.at(1) == QLatin1Char('x') || name.at(1) == QLatin1Char('X'));
      const uint code = hex ? name.mid(2).toUInt(&ok, 16) : name.mid(1).toUInt(&ok, 10);
      // Only characters XML allows: no NUL or other C0 controls but tab and line ends, no surrogates.
      const bool allowed = code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
                           (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
      if (ok && allowed) {
        const char32_t ch = code;
        out += QString::fromUcs4(&ch, 1);
        decoded = true;
      }
    } else {
      for (const auto& [entity, ch] : kNamed) {
        if (name == QLatin1String(entity)) {
          out += QChar(ch);
          decoded = true;
          break;
        }
      }
    }
    if (decoded) {
      i = semi + 1;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

std::optional<QString> ExtractTag(const QString& text, const QString& tag) {
  const QString open = QLatin1Char('<') + tag + QLatin1Char('>');
  const QString close = QLatin1String("</") + tag + QLatin1Char('>');
  const qsizetype end = text.indexOf(close);
  if (end < 0) return std::nullopt;
  const qsizetype start = text.indexOf(open);
  if (start < 0 || start + open.size() > end) return std::nullopt;
  return DecodeXmlEntities(text.mid(start + open.size(), end - start - open.size()));
}

std::optional<QString> LoginError(const QString& reply) {
  const auto error = ExtractTag(reply, QStringLiteral("Error"));
  if (!error || error->isEmpty()) return std::nullopt;
  return error;
}

QString QrzRecordText(const QString& reply) {
  auto tag = [&](const char* name) { return ExtractTag(reply, QLatin1String(name)); };
  auto piece = [&](const char* name, const QString& label) {
    const auto v = tag(name);
    return v ? label + *v + kCrLf : QString();
  };
  const auto call = tag("call");
  if (!call) return {};
  QString text = call->toUpper() + kCrLf;
  if (const auto count = tag("Count")) text += count->toUpper() + kCrLf;
  if (const auto aliases = tag("aliases")) text += QStringLiteral("Alias: ") + aliases->toUpper() + kCrLf;
  QString name = tag("fname").value_or(QString());
  if (const auto last = tag("name")) name += QLatin1Char(' ') + *last + kCrLf;
  text += name;
  text += piece("addr1", {});
  text += piece("addr2", {});
  text += piece("state", QStringLiteral("Estado: "));
  text += piece("country", {});
  text += piece("zip", QStringLiteral("ZIP: "));
  text += piece("grid", QStringLiteral("Grid Locator: "));
  text += piece("email", QStringLiteral("email: "));
  text += piece("url", QStringLiteral("web: "));
  text += piece("eqsl", QStringLiteral("eQSL: "));
  text += piece("image", QStringLiteral("Imagen: "));
  return text;
}

LdaRecord LdaRecordFromReply(const QString& reply, const QString& callsign) {
  auto tag = [&](const char* name) { return ExtractTag(reply, QLatin1String(name)); };
  LdaRecord r;
  const auto call = tag("call");
  if (!call && reply.contains(QLatin1String("<?xml"))) {
    r.text = callsign + QStringLiteral(" No está en Lda!");
    return r;
  }
  if (call) r.text += call->toUpper() + kCrLf;
  if (const auto aliases = tag("aliases")) r.text += QStringLiteral("Alias: ") + aliases->toUpper() + kCrLf;
  if (const auto name = tag("name")) r.nameCopy = *name + kCrLf;
  r.text += r.nameCopy;
  if (const auto a = tag("addr1")) r.text += *a + kCrLf;
  if (const auto a = tag("addr2")) r.text += *a + kCrLf;
  if (const auto grid = tag("grid")) {
    r.gridCopy = *grid;
    r.text += QStringLiteral("Grid Locator: ") + *grid + kCrLf;
  }
  if (const auto email = tag("email")) r.emailCopy = *email + kCrLf;
  r.text += r.emailCopy;
  if (const auto last = tag("ultimo")) r.text += QStringLiteral("último QSO: ") + *last;
  return r;
}

}  // namespace online
