// Escaping, reply words, record tags, upload values and version numbers: plain functions.
#include <gtest/gtest.h>

#include <tuple>

#include "online/lda_check.h"
#include "online/replies.h"
#include "online/service_urls.h"
#include "online/upload_values.h"
#include "online/url_escape.h"
#include "online/version_check.h"

using namespace online;

TEST(UrlEscape, TableReplacesEachCharacterOnceInOrder) {
  struct Case { const char* in; const char* out; };
  // The last case shows that the table cannot tell an escaped text from a plain one: "%25" becomes
  // "%2525". A value must therefore go through it exactly once.
  const Case cases[] = {
      {"abcXYZ09", "abcXYZ09"},
      {"%", "%25"},
      {"%&", "%25%26"},  // "%" first: the sign that "&" brings in stays
      {"!*'();:@&=+$,/?#[]", "%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%23%5B%5D"},
      {"a b<c>ñ", "a b<c>ñ"},  // the table leaves everything else alone
      {"%25", "%2525"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(UrlEscapeTable(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(UrlEscape, QueryValueEncodesWhatTheTableLeaves) {
  struct Case { const char* in; const char* out; };
  // Letters outside ASCII are encoded as their UTF-8 bytes, so "ñ" gives two escapes. The signs
  // "-", "_", "." and "~" stay as they are, and a blank becomes "%20" and not "+".
  const Case cases[] = {
      {"pa%ss&1", "pa%25ss%261"},  // a password arrives as the table alone would send it
      {"a b", "a%20b"},
      {"ñ", "%C3%B1"},
      {"<call>", "%3Ccall%3E"},
      {"LU1ABC/P", "LU1ABC%2FP"},
      {"x-y_z.~", "x-y_z.~"},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EncodeQueryValue(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(UploadReply, WordsGiveColourStopAndCounters) {
  struct Case { const char* reply; bool red, stop, ldaDup, ldaOk, eqslDup, eqslOk; };
  // The two refusals of the account set stop, since no later upload could succeed; a missing alias
  // is red but lets the upload go on. The services differ on duplicates: LdA's is red, eQSL's is
  // not. The eQSL reply with "Error:" shows that a record can count as loaded and still be red.
  const Case cases[] = {
      {"OK!", false, false, false, true, false, false},
      {"QSO duplicado!", true, false, true, false, false, false},
      {"Error de Contraseña!", true, true, false, false, false, false},
      {"El usuario NO existe en LdA!", true, true, false, false, false, false},
      {"Call ni Alias registrado", true, false, false, false, false, false},
      {"Warning: Duplicate", false, false, false, false, true, false},
      {"duplicate", false, false, false, false, false, false},  // the words are case-sensitive
      {"Result: 1 out of 1 records added Error: bad band", true, false, false, false, false, true},
      {"", false, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    // No status is passed, so the words alone decide here. The effect of an error status has its
    // own test below.
    const UploadReplyVerdict v = ClassifyUploadReply(QString::fromUtf8(c.reply));
    EXPECT_EQ(v.red, c.red) << c.reply;
    EXPECT_EQ(v.stop, c.stop) << c.reply;
    EXPECT_EQ(v.ldaDuplicate, c.ldaDup) << c.reply;
    EXPECT_EQ(v.ldaLoaded, c.ldaOk) << c.reply;
    EXPECT_EQ(v.eqslDuplicate, c.eqslDup) << c.reply;
    EXPECT_EQ(v.eqslLoaded, c.eqslOk) << c.reply;
  }
}

TEST(Replies, HtmlPageIsReadAsItsVisibleText) {
  // The HTML page loses its tags and has its entities decoded. The XML reply in the second check
  // must come through untouched, because its tags are what the extraction functions look for.
  EXPECT_EQ(VisibleText(QStringLiteral("<html><body><b>OK!</b> QSO &amp; m&aacute;s</body></html>")),
            QString::fromUtf8("OK! QSO & más"));
  EXPECT_EQ(VisibleText(QStringLiteral("<?xml version=\"1.0\"?><call>lu1abc</call>")),
            QStringLiteral("<?xml version=\"1.0\"?><call>lu1abc</call>"));
}

TEST(Replies, TagExtractionTakesFirstOccurrencesAndSurvivesOddOrder) {
  // The result is an optional, which keeps two cases apart: a tag that is present but empty gives
  // an empty text, while a missing or broken pair gives no value at all.
  EXPECT_EQ(ExtractTag(QStringLiteral("<a>1</a><a>2</a>"), QStringLiteral("a")), QStringLiteral("1"));
  EXPECT_EQ(ExtractTag(QStringLiteral("<a></a>"), QStringLiteral("a")), QString());
  EXPECT_FALSE(ExtractTag(QStringLiteral("<a>1"), QStringLiteral("a")));
  EXPECT_FALSE(ExtractTag(QStringLiteral("</a>x<a>"), QStringLiteral("a")));  // closing before opening
  EXPECT_FALSE(ExtractTag(QStringLiteral("x</a>"), QStringLiteral("a")));
  // Tag names are compared with their case, so "A" is not found when "a" is asked for.
  EXPECT_FALSE(ExtractTag(QStringLiteral("<A>1</A>"), QStringLiteral("a")));
  // A reply can carry an empty error tag next to a valid key, and that counts as success. Only an
  // error tag with text in it is reported.
  EXPECT_FALSE(LoginError(QStringLiteral("<Error></Error><Key>k</Key>")));
  EXPECT_EQ(LoginError(QStringLiteral("<Error>Invalid</Error><Key>k</Key>")), QStringLiteral("Invalid"));
}

TEST(Replies, XmlEntitiesAreDecodedInTagValues) {
  struct Case { const char* in; const char* out; };
  const Case cases[] = {
      {"Smith &amp; Sons", "Smith & Sons"},
      {"&lt;b&gt; &quot;x&quot; &apos;y&apos;", "<b> \"x\" 'y'"},
      {"G&#243;mez &#xE9;&#XE9;", "Gómez é&#XE9;"},  // "X" in capitals makes no reference
      {"&#128512;", "\U0001F600"},                              // beyond the 16-bit range
      {"&amp;amp;", "&amp;"},                                    // decoded once, not twice
      {"AT&T &copy; &#0; &#xD800; &#; &#x; & ;", "AT&T &copy; &#0; &#xD800; &#; &#x; & ;"},  // left alone
      {"a & b;", "a & b;"},
  };
  // Each input is decoded alone and again as the content of a tag. The second check fails if
  // extraction skips the decoding or does it twice: "&amp;amp;" has to end as "&amp;" on both
  // ways.
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeXmlEntities(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    EXPECT_EQ(ExtractTag(QStringLiteral("<n>") + QString::fromUtf8(c.in) + QStringLiteral("</n>"), QStringLiteral("n")),
              QString::fromUtf8(c.out)) << c.in;
  }
  // What the panel shows.
  EXPECT_EQ(QrzRecordText(QStringLiteral("<call>lu1aa</call><fname>Smith &amp; Sons</fname><name>S&#246;hne</name>")),
            QString::fromUtf8("LU1AA\r\nSmith & Sons Söhne\r\n"));
  // No call is passed as the one asked for, which does no harm because the reply holds its own.
  // "&#64;" is the "@" of the address, so the copied value has to be decoded just like the shown
  // one.
  const LdaRecord r = LdaRecordFromReply(
      QStringLiteral("<?xml?><call>lu1aa</call><name>Ana &amp; Luis</name><email>a&#64;x.ar</email>"), {});
  EXPECT_EQ(r.nameCopy, QStringLiteral("Ana & Luis\r\n"));
  EXPECT_EQ(r.emailCopy, QStringLiteral("a@x.ar\r\n"));
}

TEST(Replies, OnlyWellFormedReferencesAreDecoded) {
  // Strings with a stored length and not plain pointers, since one case has a NUL in the middle.
  // It gives its length of 7 explicitly; otherwise the text would end at the NUL and lose the ";".
  struct Case { std::u16string in; std::u16string out; };
  // Whatever is not a complete reference stays exactly as it came, including a number past the
  // last code point. The row of nines would fit no integer type here, so the reading has to notice
  // the overflow instead of wrapping round to some valid character.
  const Case cases[] = {
      {u"&#65;", u"A"},
      {u"&#x41;", u"A"},
      {u"&#x4a;&#x4A;", u"JJ"},            // hexadecimal digits in either case
      {u"&#0000065;", u"A"},               // leading zeros
      {u"&#x10FFFF;", u"\U0010FFFF"},      // the last code point
      {u"&#1114112;", u"&#1114112;"},      // past it
      {u"&#99999999999999999999;", u"&#99999999999999999999;"},  // no wrap-around
      {u"&#+65;", u"&#+65;"},
      {u"&#-65;", u"&#-65;"},
      {u"&# 65;", u"&# 65;"},
      {u"&#65 ;", u"&#65 ;"},
      {u"&#x+41;", u"&#x+41;"},
      {std::u16string(u"&#x41\0;", 7), std::u16string(u"&#x41\0;", 7)},
      {u"&#XE9;", u"&#XE9;"},
      {u"&#x;", u"&#x;"},
      {u"&#;", u"&#;"},
      {u"&#65", u"&#65"},                  // no ";"
      {u"&#6 5;", u"&#6 5;"},
      {u"&#0x41;", u"&#0x41;"},
      {u"&#xG1;", u"&#xG1;"},
      {u"&#\uFF16\uFF15;", u"&#\uFF16\uFF15;"},  // full-width digits are no digits here
      {u"&AMP;", u"&AMP;"},
      {u"&amp ;", u"&amp ;"},
      {u"& amp;", u"& amp;"},
      {u"&ampx;", u"&ampx;"},
      {u"&&amp;&", u"&&&"},
      {u"&#38;amp;", u"&amp;"},            // the "&" a reference gives starts nothing
      {u"&&#65;", u"&A"},
      {u"&", u"&"},
      {u"&#", u"&#"},
      {u";&", u";&"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DecodeXmlEntities(QString::fromStdU16String(c.in)), QString::fromStdU16String(c.out))
        << QString::fromStdU16String(c.in).toStdString();

  // Every character of a sweep, as a decimal and a hexadecimal reference, is decoded; the same
  // reference with a sign, a blank, a tab, a NUL or a capital X put anywhere inside it is not.
  const char32_t sweep[] = {U'\t', U' ', U'0', U'A', U'z', U'~', U'\u00E9', U'\u20AC', U'\uD7FF', U'\uE000', U'\uFFFD',
                            U'\U00010000', U'\U0001F600', U'\U0010FFFF'};
  // Signs, blanks and tabs are what a lenient number parser would skip or accept, which is why
  // they are tried. The NUL checks that the text is not read as a C string.
  const QChar intruders[] = {QLatin1Char('+'), QLatin1Char('-'), QLatin1Char(' '), QLatin1Char('\t'), QChar(0),
                             QLatin1Char('X')};
  // Counts the broken references, so that the check after the loops fails if they ever run over
  // nothing.
  int checked = 0;
  for (const char32_t ch : sweep) {
    // From U+10000 on this gives two UTF-16 units, a surrogate pair, and the decoded text has to
    // hold both.
    const QString expected = QString::fromUcs4(&ch, 1);
    const QString hex = QString::number(uint(ch), 16);
    // Three spellings of each character: decimal, hexadecimal in small letters and hexadecimal in
    // capitals. Only the digits are put in capitals, because the "x" itself must stay small for
    // the reference to count.
    for (const QString& ref : {QStringLiteral("&#%1;").arg(uint(ch)), QStringLiteral("&#x%1;").arg(hex),
                               QStringLiteral("&#x%1;").arg(hex.toUpper())}) {
      EXPECT_EQ(DecodeXmlEntities(QStringLiteral("a") + ref + QStringLiteral("b")), QStringLiteral("a") + expected + QStringLiteral("b"))
          << ref.toStdString();
      // Position 0 is left out, because a character in front of the "&" leaves the reference
      // whole. The position after the ";" is left out for the same reason. For "&#65;" this leaves
      // positions 1 to 4, so the six characters give 24 broken forms.
      for (qsizetype at = 1; at < ref.size(); ++at) {
        for (const QChar intruder : intruders) {
          QString bad = ref;
          bad.insert(at, intruder);
          // The expected value is the input itself: a damaged reference is left as it is, neither
          // dropped nor decoded in part.
          EXPECT_EQ(DecodeXmlEntities(bad), bad) << bad.toStdString();
          ++checked;
        }
      }
    }
  }
  EXPECT_GT(checked, 1000);
}

// Every status against every body: under an error status a page is the service's answer only when
// it holds one of the words its answers are read by; a page that merely names the service, or
// says "Error:", is the failing server's. Under any other status every page is read as the answer.
TEST(Replies, AnErrorStatusIsAnErrorUnlessTheReplyIsTheServicesAnswer) {
  // answer says whether the text holds one of the words by which a reply of the services is known.
  struct Body { const char* text; bool answer; };
  const Body bodies[] = {
      {"OK!", true},
      {"QSO duplicado!", true},
      {"Error de Contraseña!", true},
      {"NO existe en LdA!", true},
      {"No existe Call ni Alias", true},
      {"Result: 1 out of 1 records added", true},
      {"Result: 0 out of 1 records added", true},
      {"Warning: Duplicate", true},
      {"LU1ABC LU2XX 40m CW 05/03/2024 1405 Guardado", true},
      {"LU1ABC LU2XX 40m CW 05/03/2024 1405 duplicado!S", true},
      {"", false},
      {"LdA en mantenimiento", false},
      {"Log de Argentina: volvemos pronto", false},
      {"Contraseña", false},
      {"Error: no such page", false},
      {"Error: LdA en mantenimiento", false},
      {"eQSL is down for maintenance", false},
      {"duplicado", false},  // without its "!"
      {"ok!", false},        // case matters, as in every reply word
  };
  // The values 399 and 400 stand on the two sides of the limit, so moving it by one breaks the
  // test.
  const int statuses[] = {200, 201, 204, 299, 301, 304, 399, 400, 401, 403, 404, 409, 429, 500, 502, 503, 504, 599};
  // Each body is tried bare and inside a server's HTML page. The page adds words of its own, such
  // as "Service Unavailable", and these must not change the outcome.
  const auto wrappings = {QStringLiteral("%1"), QStringLiteral("<!DOCTYPE html><html><head><title>503 Service "
                                                               "Unavailable</title></head><body><h1>%1</h1></body></html>")};
  int serverErrors = 0;
  for (const Body& b : bodies) {
    for (const QString& wrapping : wrappings) {
      const QString text = VisibleText(wrapping.arg(QString::fromUtf8(b.text)));
      for (const int status : statuses) {
        SCOPED_TRACE(text.toStdString() + " " + std::to_string(status));
        // The rule written out independently of the code under test. "OK!" under 500 is an answer,
        // an empty page under 404 is an error, and an empty page under 304 is read as an answer
        // without content.
        const bool serverError = status >= 400 && !b.answer;
        serverErrors += serverError;
        EXPECT_EQ(IsServerErrorPage(status, HoldsServiceWords(text)), serverError);

        // The same text is read twice, under the status being tried and under 200. The second
        // reading is the yardstick for every case that is not a server error.
        const UploadReplyVerdict up = ClassifyUploadReply(text, status);
        const UploadReplyVerdict asAnswer = ClassifyUploadReply(text, 200);
        EXPECT_EQ(up.serverError, serverError);
        if (serverError) {
          // A server error is shown in red but does not stop the upload, and no counter moves: the
          // QSO is neither loaded nor a duplicate.
          EXPECT_TRUE(up.red && !up.stop && !up.ldaLoaded && !up.ldaDuplicate && !up.eqslLoaded && !up.eqslDuplicate);
        } else {
          // An answer reads the same under any status.
          EXPECT_EQ(std::tie(up.red, up.stop, up.ldaLoaded, up.ldaDuplicate, up.eqslLoaded, up.eqslDuplicate),
                    std::tie(asAnswer.red, asAnswer.stop, asAnswer.ldaLoaded, asAnswer.ldaDuplicate, asAnswer.eqslLoaded,
                             asAnswer.eqslDuplicate));
        }

        // The check of confirmations must agree with the upload on what a server error is, so it
        // gets the same text and status.
        const LdaCheckVerdict check = ReadLdaCheckReply(text, 7, QStringLiteral("LU2XX"), status);
        if (serverError) {
          EXPECT_TRUE(check.error);
          // Zero means that no LdA state is to be written, so a failing server cannot change what
          // is stored for the QSO.
          EXPECT_EQ(check.status, 0);
          EXPECT_EQ(check.line, QStringLiteral("7 ") + ServerErrorText(QStringLiteral("LdA"), status));
        } else {
          const LdaCheckVerdict read = ReadLdaCheckReply(text, 7, QStringLiteral("LU2XX"), 200);
          EXPECT_EQ(std::tie(check.error, check.status, check.stored, check.line),
                    std::tie(read.error, read.status, read.stored, read.line));
        }
      }
    }
  }
  // Guards against loops that test nothing. Nine bodies without a service word, two wrappings and
  // eleven statuses from 400 up give 198 cases.
  EXPECT_GT(serverErrors, 100);
  // A lookup reply is known by its XML and not by words. An ordinary error page has none of it,
  // while any one of the four marks below is enough.
  const QString page = VisibleText(QStringLiteral(
      "<!DOCTYPE html><html><head><title>500 Internal Server Error</title></head><body><h1>Internal Server Error</h1>"
      "<p>The server encountered an internal error.</p></body></html>"));
  EXPECT_FALSE(HoldsLookupXml(page));
  for (const char* xml : {"<?xml version=\"1.0\"?>", "<call>x</call>", "<Key>k</Key>", "<Error>e</Error>"})
    EXPECT_TRUE(HoldsLookupXml(QString::fromLatin1(xml))) << xml;
  EXPECT_EQ(ServerErrorText(QStringLiteral("LdA"), 503), QString::fromUtf8("LdA respondió con un error (estado 503)"));
}

// What a window shows of a service's text is cut at a whole character, with a mark; a record's
// values each, and the check's progress line.
TEST(Replies, ShownTextsAreBounded) {
  EXPECT_EQ(Shown(QStringLiteral("corto")), QStringLiteral("corto"));
  // A text exactly as long as the limit is not cut, so the mark appears only when something was
  // left out.
  EXPECT_EQ(Shown(QString(kShownReplyChars, QLatin1Char('x'))).size(), kShownReplyChars);
  // This character takes two UTF-16 units, so a cut at a fixed number of units could split it and
  // leave a half that cannot be shown.
  const QString emoji = QString::fromUtf8("😀");
  // Odd and even limits take turns, so the cut falls both between characters and inside one. With
  // a limit of 4, one whole character and the mark fit, 3 units; a second character would need 5.
  for (qsizetype limit = 2; limit <= 8; ++limit) {
    const QString cut = Shown(emoji.repeated(10), limit);
    EXPECT_LE(cut.size(), limit);
    EXPECT_TRUE(cut.endsWith(QChar(0x2026)));
    // No half of a character before the mark (at the smallest limits the mark stands alone).
    if (cut.size() >= 2) EXPECT_FALSE(cut.at(cut.size() - 2).isHighSurrogate()) << limit;
    EXPECT_EQ(cut.size() % 2, 1) << limit;  // whole pairs and the mark
  }
  // Each "&" could be the start of an entity and none is, so the decoding has to pass over all
  // 200000 of them and leave them in place.
  const QString big(200000, QLatin1Char('&'));
  const QString qrz = QrzRecordText(QStringLiteral("<call>lu1aa</call><name>") + big + QStringLiteral("</name><grid>") +
                                    big + QStringLiteral("</grid>"));
  // The blank before the name is the one that separates it from the first name, which is missing
  // here.
  EXPECT_TRUE(qrz.startsWith(QStringLiteral("LU1AA\r\n &&&")));
  // Two values are cut to the limit for one value each. The third share leaves room for the call,
  // the label and the line ends.
  EXPECT_LE(qrz.size(), 3 * kShownValueChars);
  EXPECT_TRUE(qrz.contains(QStringLiteral("Grid Locator: &&&")));
  const LdaRecord lda = LdaRecordFromReply(QStringLiteral("<?xml?><call>lu1aa</call><name>") + big +
                                               QStringLiteral("</name><email>") + big + QStringLiteral("</email>"),
                                           QStringLiteral("LU1AA"));
  EXPECT_LE(lda.text.size(), 3 * kShownValueChars);
  // The 2 extra characters are the line end that the copied value carries.
  EXPECT_LE(lda.nameCopy.size(), kShownValueChars + 2);
  EXPECT_LE(lda.emailCopy.size(), kShownValueChars + 2);
  // The four replies put the long text in different places: in an error line, as nothing but
  // blanks, after the sixth blank and in the first word. Each part of the line needs its own
  // bound, since cutting only the end would miss the long first word.
  for (const QString& reply : {QStringLiteral("LdA ") + big, QString(big).replace(QLatin1Char('&'), QLatin1Char(' ')),
                               QStringLiteral("a b c d e f ") + big, big + QStringLiteral(" duplicado!N")})
    EXPECT_LE(ReadLdaCheckReply(reply, 1, QStringLiteral("LU1AA")).line.size(), kShownReplyChars + 10);
}

TEST(Replies, QrzRecordLinesInPanelOrder) {
  const QString reply = QStringLiteral(
      "<QRZDatabase><Callsign><call>lu1abc</call><aliases>lu1xyz</aliases><fname>Juan</fname><name>Pérez</name>"
      "<addr1>Calle 1</addr1><addr2>Córdoba</addr2><state>X</state><zip>5000</zip><country>Argentina</country>"
      "<grid>FF78</grid><email>j@x.ar</email><url>http://x</url><eqsl>1</eqsl><image>i.jpg</image></Callsign>"
      "<Session><Count>12</Count></Session></QRZDatabase>");
  // The lines follow the panel's order and not the reply's: the count comes from the end of the
  // reply to the second line, and the country stands before the postal code. Call and alias are
  // put in capitals, and the two names share one line.
  EXPECT_EQ(QrzRecordText(reply),
            QStringLiteral("LU1ABC\r\n12\r\nAlias: LU1XYZ\r\nJuan Pérez\r\nCalle 1\r\nCórdoba\r\nEstado: X\r\n"
                           "Argentina\r\nZIP: 5000\r\nGrid Locator: FF78\r\nemail: j@x.ar\r\nweb: http://x\r\n"
                           "eQSL: 1\r\nImagen: i.jpg\r\n"));
  // A first name alone runs into the next piece.
  EXPECT_EQ(QrzRecordText(QStringLiteral("<call>a</call><fname>Ana</fname><country>AR</country>")),
            QStringLiteral("A\r\nAnaAR\r\n"));
  // Without a call there is no record, so the other values are not shown either.
  EXPECT_EQ(QrzRecordText(QStringLiteral("<name>x</name><grid>FF</grid>")), QString());
}

TEST(Replies, LdaRecordAndCopyValues) {
  const LdaRecord r = LdaRecordFromReply(
      QStringLiteral("<?xml version=\"1.0\"?><call>lu1abc</call><name>Juan</name><grid>FF78</grid>"
                     "<email>j@x.ar</email><ultimo>01/02/2024</ultimo>"),
      QStringLiteral("LU1ABC"));
  // Here the email has no label, and the last line has no line end. The copies differ as well:
  // name and email end with one, the grid does not.
  EXPECT_EQ(r.text, QString::fromUtf8("LU1ABC\r\nJuan\r\nGrid Locator: FF78\r\nj@x.ar\r\núltimo QSO: 01/02/2024"));
  EXPECT_EQ(r.nameCopy, QStringLiteral("Juan\r\n"));
  EXPECT_EQ(r.emailCopy, QStringLiteral("j@x.ar\r\n"));
  EXPECT_EQ(r.gridCopy, QStringLiteral("FF78"));
  // A reply without a call means that the station is unknown. The text then uses the call that was
  // asked for, and the copies stay empty so that no other station's data can be pasted.
  const LdaRecord missing = LdaRecordFromReply(QStringLiteral("<?xml version=\"1.0\"?><name>x</name>"),
                                               QStringLiteral("LU9ZZZ"));
  EXPECT_EQ(missing.text, QString::fromUtf8("LU9ZZZ No está en Lda!"));
  EXPECT_TRUE(missing.nameCopy.isEmpty());
}

TEST(UploadValues, BandFromFrequency) {
  struct Case { const char* frec; const char* band; };
  // Several cases lie near a band's upper end, such as "29.600", "55" and "148". A value between
  // bands, above them or not a number gives an empty text, which leaves it to the caller to choose
  // another source.
  const Case cases[] = {{"1.840", "160m"}, {"3.700", "80m"}, {"7.100", "40m"}, {"10.120", "30m"},
                        {"14.074", "20m"}, {"18.100", "17m"}, {"21.300", "15m"}, {"24.940", "12m"},
                        {"28.500", "10m"}, {"29.600", "10m"}, {"50.1", "6m"}, {"55", "6m"},
                        {"145.800", "2m"}, {"148", "2m"}, {"432.100", "70cm"}, {"5.357", ""},
                        {"1296", ""}, {"", ""}, {"abc", ""}};
  for (const Case& c : cases) EXPECT_EQ(BandFromFrequency(QLatin1String(c.frec)), QLatin1String(c.band)) << c.frec;
}

TEST(UploadValues, LdaModeAndBand) {
  struct Case { const char* frec; const char* banda; const char* modo; const char* sat; const char* band; const char* mode; };
  // A mode ending in "IP" changes the band as well: "DV IP" on 2m is sent as band VOIP with mode
  // DV. A satellite name puts "Sat " in front of the already shortened mode, so "DVoice" becomes
  // "Sat DV".
  const Case cases[] = {
      {"7.100", "40m", "CW", "", "40m", "CW"},
      {"145.8", "2m", "DV IP", "", "VOIP", "DV"},
      {"145.8", "2m", "Echo IP", "", "VOIP", "ECHO"},
      {"145.8", "2m", "Echo", "", "2m", "ECHO"},
      {"145.8", "2m", "DVoice", "", "2m", "DV"},
      {"435", "70cm", "FM", "SO-50", "70cm", "Sat FM"},
      {"435", "70cm", "DVoice", "SO-50", "70cm", "Sat DV"},
      {"5.357", "60m", "SSB", "", "60m", "SSB"},  // outside the table: the row's own band
  };
  for (const Case& c : cases) {
    UploadRow row;
    row.frec = QLatin1String(c.frec);
    row.banda = QLatin1String(c.banda);
    row.modo = QLatin1String(c.modo);
    row.satelite = QLatin1String(c.sat);
    const LdaValues v = LdaBandAndMode(row);
    EXPECT_EQ(v.band, QLatin1String(c.band)) << c.modo;
    EXPECT_EQ(v.mode, QLatin1String(c.mode)) << c.modo;
  }
}

TEST(UploadValues, DateAndTime) {
  EXPECT_EQ(UploadDate(QStringLiteral("5/3/2024")), QStringLiteral("05/03/2024"));
  EXPECT_EQ(UploadDate(QStringLiteral("05-03-2024")), QStringLiteral("05/03/2024"));
  // A date that does not exist is passed on as written. It is neither moved to a neighbouring day
  // nor emptied.
  EXPECT_EQ(UploadDate(QStringLiteral("31/02/2024")), QStringLiteral("31/02/2024"));  // not a date: unchanged
  EXPECT_EQ(UploadTime(QStringLiteral("09:30")), QStringLiteral("0930"));
  EXPECT_EQ(UploadTime(QStringLiteral("14:05")), QStringLiteral("1405"));
}

TEST(UploadValues, LdaAddressEncodesEveryValue) {
  // The addresses are shared by the whole process, so they are set to a known state first and put
  // back at the end. A later test would otherwise build its addresses on the test host.
  ResetServices();
  Services().lda = QStringLiteral("https://lda.test");
  UploadRow row{QStringLiteral("LU2XYZ"), QStringLiteral("40m"), QStringLiteral("7.100"), QStringLiteral("CW"),
                QStringLiteral("599"), QStringLiteral("05/03/2024"), QStringLiteral("09:30"), QStringLiteral("LU1ABC"),
                QStringLiteral("Gracias & 73 #1"), QString()};
  // With true the remark of the QSO goes into the message value, escaped like the others: its
  // blanks, "&" and "#" would otherwise end the value or cut the address short.
  EXPECT_EQ(LdaUploadUrl(QStringLiteral("yo@x.ar"), QStringLiteral("p%&"), row, true),
            QStringLiteral("https://lda.test/php/tolvaran2Dorudiz.php?user=yo%40x.ar&pass=p%25%26&micall=LU1ABC"
                           "&sucall=LU2XYZ&banda=40m&modo=CW&fecha=05%2F03%2F2024&hora=0930&rst=599"
                           "&x_qslMSG=Gracias%20%26%2073%20%231"));
  // With false the parameter is still sent, but without a value.
  EXPECT_TRUE(LdaUploadUrl(QStringLiteral("u"), QStringLiteral("p"), row, false).endsWith(QStringLiteral("&x_qslMSG=")));
  ResetServices();
}

TEST(UploadValues, EqslRecordFields) {
  // The band field is left unset on purpose: the record gets its "2m" from the frequency 145.800.
  UploadRow row;
  row.micall = QStringLiteral("LU1ABC");
  row.estacion = QStringLiteral("EA1X");
  row.frec = QStringLiteral("145.800");
  row.modo = QStringLiteral("Echo");
  row.fecha = QStringLiteral("05/03/2024");
  row.hora = QStringLiteral("09:30");
  // The number in each tag is the length of the value after it, as in "<CALL:4>EA1X", so value and
  // number must change together. "Echo" is written as mode FM with the propagation ECH, and the
  // date is turned round to year, month, day.
  EXPECT_EQ(EqslRecord(row, true),
            QStringLiteral("<STATION_CALLSIGN:6>LU1ABC<CALL:4>EA1X<BAND:2>2m<MODE:2>FM<QSO_DATE:8>20240305"
                           "<TIME_ON:4>0930<PROP_MODE:3>ECH<EOR><EOF>"));
  // A satellite name sets the propagation to SAT and adds the satellite's own field. The 12 in the
  // mode tag is the length of DIGITALVOICE.
  row.modo = QStringLiteral("DVoice");
  row.satelite = QStringLiteral("AO-91");
  row.obs = QStringLiteral("tnx");
  const QString r = EqslRecord(row, false);
  EXPECT_TRUE(r.contains(QStringLiteral("<MODE:12>DIGITALVOICE")));
  EXPECT_TRUE(r.contains(QStringLiteral("<PROP_MODE:3>SAT<SAT_NAME:5>AO-91<COMMENT:3>tnx<EOR>")));
  // The flag decides whether the remark is also sent as a message to the other station. As a
  // comment it is in the record both ways.
  EXPECT_TRUE(EqslRecord(row, true).contains(QStringLiteral("<COMMENT:3>tnx<QSLMSG:3>tnx<EOR>")));
  row.obs.clear();
  // An empty remark gives no message field even with the flag set, so no field of length 0 is
  // written.
  EXPECT_FALSE(EqslRecord(row, true).contains(QStringLiteral("QSLMSG")));
}

TEST(Version, ParseAndCompareInOrderOfSignificance) {
  // The parser returns an optional. Reading it directly is right here because the text has all
  // three numbers.
  const auto own = *ParseVersion(QStringLiteral("2.1.28"));
  struct Case { const char* web; bool due; };
  // The first number that differs decides. For "2.0.30" that is the middle one, 0 against 1, so
  // the higher 30 is not looked at. Text after the third number, as in "2.1.29 beta", does not
  // count.
  const Case cases[] = {{"2.1.28", false}, {"2.2.0", true}, {"3.0.0", true}, {"2.1.29 beta", true},
                        {"2.0.30", false},  // older, though its patch is higher
                        {"1.9.99", false}};
  for (const Case& c : cases) EXPECT_EQ(UpdateDue(own, *ParseVersion(QLatin1String(c.web))), c.due) << c.web;
  const auto v = *ParseVersion(QStringLiteral("2.1.29 nueva"));
  EXPECT_EQ(v.patch, 29);
  // Two numbers are not enough for a version. The result is then empty, and a caller has to check
  // it before comparing.
  EXPECT_FALSE(ParseVersion(QStringLiteral("2.1")));
  EXPECT_FALSE(ParseVersion(QStringLiteral("")));
}
