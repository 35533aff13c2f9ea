// The reading of a reply page: the same text as the toolkit's rich-text reading for the pages
// services write, and every page of any markup read whole, its text kept.
#include <gtest/gtest.h>

#include <QTextDocumentFragment>
#include <random>
#include <vector>

#include "awards/member_line.h"
#include "online/html_text.h"
#include "online/replies.h"

using namespace online;

namespace {

// The reading the program used before: the toolkit's parse of the whole page. Kept as the
// reference of what the operator saw.
QString ToolkitText(const QString& page) { return QTextDocumentFragment::fromHtml(page).toPlainText(); }

// Pages as services and web servers write them: a head with title, meta, style or script, a body
// of the service's words, blanks, entities, inline and block elements, lists, rules, tables and
// preformatted text, nested a few levels, some closing tags left out.
class PageMaker {
 public:
  explicit PageMaker(unsigned seed) : rng_(seed) {}

  QString page(int parts) {
    parts_ = parts;
    QString s = pick({"", "<!DOCTYPE html>\n", "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n"});
    s += pick({"<html>", "<HTML>", "<html lang=\"es\">"});
    if (chance(0.7)) {
      s += pick({"", "\n"}) + "<head>" +
           pick({"", "<meta charset=\"utf-8\">",
                 "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">"});
      s += pick({"", "<title>" + text() + "</title>"});
      s += pick({"", "<style>body { font-family: Arial; }</style>", "<link rel=\"stylesheet\" href=\"a.css\">",
                 "<script>var a = 1;</script>"});
      s += "</head>" + pick({"", "\n"});
    }
    s += pick({"<body>", "<BODY>", "<body bgcolor=\"#ffffff\">"});
    s += content(0);
    s += pick({"", "\n"}) + "</body>" + pick({"", "\n"}) + "</html>" + pick({"", "\n"});
    return s;
  }

 private:
  bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
  int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  QString pick(std::initializer_list<QString> options) { return *(options.begin() + between(0, int(options.size()) - 1)); }

  QString text() {
    static const char* const kWords[] = {"OK!", "duplicado!", "Error:", "Result: 1 out of 1 records added",
                                         "Error de Contraseña!", "QSO", "LU1ABC", "40m", "CW", "Guardado", "más",
                                         "añadido", "Warning: Duplicate", "NO existe en LdA!", "Call ni Alias",
                                         "14.074", "x"};
    static const char* const kEntities[] = {"&amp;", "&lt;", "&gt;", "&quot;", "&nbsp;", "&aacute;", "&eacute;",
                                            "&ntilde;", "&Ntilde;", "&uuml;", "&copy;", "&deg;", "&#233;", "&#xE9;",
                                            "&#8364;", "&iexcl;", "&iquest;", "&ordm;", "&#39;", "&#150;", "&apos;"};
    QString out;
    for (int i = between(1, 4); i > 0; --i) {
      const double k = std::uniform_real_distribution<double>(0, 1)(rng_);
      if (k < 0.55) out += QString::fromUtf8(kWords[between(0, std::size(kWords) - 1)]);
      else if (k < 0.8) out += blank();
      else out += QString::fromUtf8(kEntities[between(0, std::size(kEntities) - 1)]);
    }
    return out;
  }
  QString blank() { return pick({" ", " ", " ", "\n", "\r\n", "\t", "  ", "\n  "}); }

  QString inlineMarkup(int depth) {
    const double k = std::uniform_real_distribution<double>(0, 1)(rng_);
    if (k < 0.45 || depth > 3) return text();
    if (k < 0.6) return pick({"<br>", "<br/>", "<br />", "<BR>"});
    if (k < 0.65) return "<!-- " + pick({"c", "<p>x</p>", ""}) + " -->";
    if (k < 0.68) return "<img src=\"a.png\" alt=\"x\">";
    static const char* const kInline[] = {"b", "i", "u", "strong", "em", "font color=\"red\"", "font size=2", "span",
                                          "a href=\"http://x.ar/a?b=1\"", "small", "big", "code", "tt", "sup", "sub",
                                          "B", "FONT face='Arial'"};
    const QString tag = QString::fromLatin1(kInline[between(0, std::size(kInline) - 1)]);
    QString inner;
    for (int i = between(0, 3); i > 0; --i) inner += inlineMarkup(depth + 1);
    return "<" + tag + ">" + inner + "</" + tag.section(' ', 0, 0) + ">";
  }

  QString content(int depth) {
    QString out;
    for (int i = between(1, parts_); i > 0; --i) {
      const double k = std::uniform_real_distribution<double>(0, 1)(rng_);
      if (k < 0.45 || depth > 2) {
        out += inlineMarkup(depth);
      } else if (k < 0.75) {
        static const char* const kBlocks[] = {"p",      "div",        "h1", "h2",  "h3",  "h4",
                                              "center", "blockquote", "P",  "DIV", "div align=\"center\"", "p class=x"};
        const QString tag = QString::fromLatin1(kBlocks[between(0, std::size(kBlocks) - 1)]);
        const QString name = tag.section(' ', 0, 0);
        const bool close = name.toLower() != "p" || chance(0.8);
        out += "<" + tag + ">" + content(depth + 1) + (close ? "</" + name + ">" : QString());
      } else if (k < 0.83) {
        const QString list = pick({"ul", "ol"});
        QString items;
        for (int n = between(1, 3); n > 0; --n)
          items += pick({" ", "\n", ""}) + "<li>" + content(depth + 1) + (chance(0.8) ? "</li>" : "");
        out += "<" + list + ">" + items + "</" + list + ">";
      } else if (k < 0.87) {
        out += pick({"<hr>", "<hr/>", "<hr size=1>"});
      } else if (k < 0.92) {
        QString rows;
        for (int r = between(1, 3); r > 0; --r) {
          QString cells;
          for (int c = between(0, 3); c > 0; --c) {
            const QString cell = pick({"td", "th"});
            cells += pick({"", "\n", " "}) + "<" + cell + ">" + content(depth + 2) + "</" + cell + ">";
          }
          rows += pick({"", "\n"}) + "<tr>" + cells + "</tr>";
        }
        out += "<table border=\"1\">" + rows + pick({"", "\n"}) + "</table>";
      } else if (k < 0.95) {
        out += "<pre>" + pick({"", "\n"}) + "a  b\n c" + pick({"", "\n"}) + "</pre>";
      } else {
        out += blank();
      }
    }
    return out;
  }

  std::mt19937 rng_;
  int parts_ = 3;
};

}  // namespace

// What is shown and counted stays as it was: on thousands of generated pages the text is the
// toolkit's own, character for character, and so are the reply words found in it.
TEST(HtmlText, OrdinaryPagesReadAsTheToolkitReadsThem) {
  PageMaker maker(20261213);
  int differing = 0;
  for (int i = 0; i < 3000; ++i) {
    const QString page = maker.page(i % 3 == 0 ? 5 : 2);
    const QString expected = ToolkitText(page);
    const QString text = HtmlToVisibleText(page);
    if (text != expected && ++differing <= 5)
      ADD_FAILURE() << page.toStdString() << "\n toolkit: " << expected.toStdString() << "\n read:    " << text.toStdString();
    const QString visible = VisibleText(page);
    EXPECT_EQ(visible, expected.trimmed());
    EXPECT_EQ(awards::ReplyBodyText(page), expected);
    const UploadReplyVerdict v = ClassifyUploadReply(visible), old = ClassifyUploadReply(expected.trimmed());
    EXPECT_EQ(std::tie(v.red, v.stop, v.ldaDuplicate, v.ldaLoaded, v.eqslDuplicate, v.eqslLoaded),
              std::tie(old.red, old.stop, old.ldaDuplicate, old.ldaLoaded, old.eqslDuplicate, old.eqslLoaded));
  }
  EXPECT_EQ(differing, 0);
}

// The rules one at a time, each beside the toolkit's reading.
TEST(HtmlText, BlocksBlanksEntitiesAndTablesAsTheToolkit) {
  const char* const pages[] = {
      "a<br>b", "a <br> b", "a<br> <br>b", "<p>a</p><p></p><p>b</p>", "a<p>b</p> <i>c</i>", "<p>a<p>b",
      "a<div>b</div>c", "<div><b>x</b></div>c", "a<div>b<br></div>c", "<div>x</div><br><div>y</div>",
      "<p>x</p><br><p>y</p>", "<h1>Error</h1>\n<p>Text</p>", "<ul><li>a</li> <li>b</li> </ul> c", "<ol><li>a<li>b</ol>c",
      "<dl><dt>a<dd>b</dl>", "x<hr>", "<hr>x", "<p>a</p><hr><p>b</p>", "<pre>\n  a  b\r\n c\n</pre>d", "a<nobr>x  y</nobr>b",
      "x<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>d", "<table><tr><td></td></tr></table>x",
      "<table></table>x", "<table><tr></tr></table>x", "<table><tr><td><p>a</p><p>b</p></td></tr></table>",
      "<table><tr><td>a<table><tr><td>b</td><td>c</td></tr></table>d</td></tr></table>e",
      "a<!-- <p> --> b", "a<!DOCTYPE x>  b", "<title>t</title>x", "<head><title>t</title></head><body>x</body>",
      "a<script>var s = 1;</script>b", "a<style>p { color: red }</style>b", "a<img src=x>  b", "<b>a </b> b",
      "&amp;&lt;&gt;&quot;&apos;&nbsp;&copy;&euro;&thetasym;&AMP;", "&#65;&#x41;&#X41;&#150;&#0000065;",
      "&amp &foo; &#; &#x; &#65 &toolongname;", "<p>&nbsp;</p><p>b</p>", "<center><b>OK!</b></center>",
      "<p>a<br></p>", "a</x>b</font>c", "<P>A<BR>B</P>", "<p align=center>Result: 1 out of 1 records added<br>Error: x</p>",
  };
  for (const char* p : pages) {
    const QString page = QStringLiteral("<html><body>") + QString::fromUtf8(p) + QStringLiteral("</body></html>");
    EXPECT_EQ(HtmlToVisibleText(page), ToolkitText(page)) << p;
  }
}

// Where the toolkit lost text the reply holds, the text is kept; a reference naming no character
// stands as U+FFFD.
TEST(HtmlText, TextTheToolkitLostIsKept) {
  struct Case {
    const char* page;
    const char16_t* text;
  };
  const Case cases[] = {
      {"x<script>if (a<b) {}</script>y", u"xy"},     // a "<" inside a script
      {"a<link rel=x>b", u"ab"},                      // a link in the body
      {"a > b < c", u"a > b < c"},                    // a "<" that starts no tag
      {"&#0;&#1114112;&#xD800;&#128512;", u"\uFFFD\uFFFD\uFFFD\U0001F600"},
      {"a<!-- never closed", u"a"},
      {"a<b class=\"never closed>b", u"a"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HtmlToVisibleText(QString::fromUtf8(c.page)), QString::fromUtf16(c.text)) << c.page;
}

// Pages no service writes but any server may send: every element nested in the last, tags and
// entities by the hundred thousand, tables deeper than the reader keeps apart. The text is read
// whole (the time it takes is measured in bench_replies).
TEST(HtmlText, HostileMarkupIsReadWhole) {
  const int depth = 32000;
  QString nested;
  for (const char* tag : {"<b>", "<div>", "<font color=red>", "<p>", "<li>", "<td>", "<table><tr><td>", "<x-y>",
                          "<blockquote><ul><li>", "<pre>"}) {
    nested = QStringLiteral("<html><body>");
    for (int i = 0; i < depth; ++i) nested += QLatin1String(tag) + QString::number(i % 10);
    nested += QStringLiteral("OK!");
    const QString text = VisibleText(nested);
    QString digits = text;
    digits.remove(QLatin1Char('\n'));
    EXPECT_TRUE(digits.startsWith(QStringLiteral("0123456789012"))) << tag;
    EXPECT_TRUE(digits.endsWith(QStringLiteral("OK!"))) << tag;
    EXPECT_EQ(digits.size(), depth + 3) << tag;
    EXPECT_TRUE(ClassifyUploadReply(text).ldaLoaded) << tag;
  }
  // Closing tags that close nothing, names never seen twice, a flood of references.
  QString odd = QStringLiteral("<html><body>");
  for (int i = 0; i < 20000; ++i) odd += QStringLiteral("</b><t%1>&amp;&#x41;&#65&").arg(i);
  const QString text = VisibleText(odd);
  EXPECT_EQ(text, QStringLiteral("&A&#65&").repeated(20000));
}

// Markup cut anywhere and shuffled: pieces of tags, quotes, comments, references and text in any
// order. Every page is read to its end, and what is shown never outgrows the page (a table's empty
// cells included).
TEST(HtmlText, BrokenMarkupIsReadToItsEnd) {
  static const char* const kPieces[] = {"<", ">", "</", "/>", "<p", "<td", "<tr>", "<table>", "</table>", "<li>", "<pre>",
                                        "</pre>", "<br>", "<div>", "</div>", "<script>", "</script>", "<style", "<!--",
                                        "-->", "<!", "&", "&#", "&#x", ";", "amp", "1", "\"", "'", "=", " ", "\n", "x",
                                        "OK!", "<b>", "</b>", "<img>", "<hr>", "<head>", "<title>", "<dl><dt>", "<ul>"};
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> piece(0, int(std::size(kPieces)) - 1);
  for (int i = 0; i < 2000; ++i) {
    QString page;
    for (int k = std::uniform_int_distribution<int>(1, 300)(rng); k > 0; --k) page += QString::fromUtf8(kPieces[piece(rng)]);
    const QString text = HtmlToVisibleText(page);
    EXPECT_LE(text.size(), 2 * page.size() + 2) << page.toStdString();
  }
  // One row as wide as the page allows, then rows without cells: the short rows are not filled out
  // past what the table took.
  const QString wide = QStringLiteral("<table><tr>") + QStringLiteral("<td>x</td>").repeated(5000) +
                       QStringLiteral("</tr>") + QStringLiteral("<tr>").repeated(50000) + QStringLiteral("</table>");
  EXPECT_LE(HtmlToVisibleText(wide).size(), 2 * wide.size());
  EXPECT_EQ(HtmlToVisibleText(wide).count(QLatin1Char('x')), 5000);
}
