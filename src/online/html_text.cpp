#include "online/html_text.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The reading follows the toolkit's rich-text import of HTML (its element table, its rules for
// implied ends, white space, blocks and tables), so that an ordinary page reads as it always did,
// but in one pass: every open element is found again through a stack and per-name positions,
// never by walking up a tree, so deep nesting costs no more than flat text.

namespace online {
namespace {

enum class Display : uint8_t { Inline, Block, None, Table };
enum class Space : uint8_t { Normal, Pre, PreWrap, NoWrap };      // an element's white-space mode
enum class Compress : uint8_t { Preserve, Collapse, Remove };     // what the next blank does

enum Id : uint8_t {
  kUnknown, kBody, kBr, kCaption, kDd, kDiv, kDl, kDt, kH1, kH2, kH3, kH4, kH5, kH6, kHead, kHr, kImg, kLi,
  kLink, kMeta, kNobr, kOl, kP, kPre, kScript, kStyle, kTable, kTbody, kTd, kTfoot, kTh, kThead, kTitle, kTr,
  kUl, kOtherKnown
};

struct Element {
  std::u16string_view name;
  Id id;
  Display display;
};
// Sorted by name.
constexpr Element kElements[] = {
    {u"a", kOtherKnown, Display::Inline},       {u"address", kOtherKnown, Display::Inline},
    {u"b", kOtherKnown, Display::Inline},       {u"big", kOtherKnown, Display::Inline},
    {u"blockquote", kOtherKnown, Display::Block}, {u"body", kBody, Display::Block},
    {u"br", kBr, Display::Inline},              {u"caption", kCaption, Display::Block},
    {u"center", kOtherKnown, Display::Block},   {u"cite", kOtherKnown, Display::Inline},
    {u"code", kOtherKnown, Display::Inline},    {u"dd", kDd, Display::Block},
    {u"dfn", kOtherKnown, Display::Inline},     {u"div", kDiv, Display::Block},
    {u"dl", kDl, Display::Block},               {u"dt", kDt, Display::Block},
    {u"em", kOtherKnown, Display::Inline},      {u"font", kOtherKnown, Display::Inline},
    {u"h1", kH1, Display::Block},               {u"h2", kH2, Display::Block},
    {u"h3", kH3, Display::Block},               {u"h4", kH4, Display::Block},
    {u"h5", kH5, Display::Block},               {u"h6", kH6, Display::Block},
    {u"head", kHead, Display::None},            {u"hr", kHr, Display::Block},
    {u"html", kOtherKnown, Display::Inline},    {u"i", kOtherKnown, Display::Inline},
    {u"img", kImg, Display::Inline},            {u"kbd", kOtherKnown, Display::Inline},
    {u"li", kLi, Display::Block},               {u"link", kLink, Display::None},
    {u"meta", kMeta, Display::None},            {u"nobr", kNobr, Display::Inline},
    {u"ol", kOl, Display::Block},               {u"p", kP, Display::Block},
    {u"pre", kPre, Display::Block},             {u"qt", kBody, Display::Block},
    {u"s", kOtherKnown, Display::Inline},       {u"samp", kOtherKnown, Display::Inline},
    {u"script", kScript, Display::None},        {u"small", kOtherKnown, Display::Inline},
    {u"span", kOtherKnown, Display::Inline},    {u"strong", kOtherKnown, Display::Inline},
    {u"style", kStyle, Display::None},          {u"sub", kOtherKnown, Display::Inline},
    {u"sup", kOtherKnown, Display::Inline},     {u"table", kTable, Display::Table},
    {u"tbody", kTbody, Display::Table},         {u"td", kTd, Display::Block},
    {u"tfoot", kTfoot, Display::Table},         {u"th", kTh, Display::Block},
    {u"thead", kThead, Display::Table},         {u"title", kTitle, Display::None},
    {u"tr", kTr, Display::Table},               {u"tt", kOtherKnown, Display::Inline},
    {u"u", kOtherKnown, Display::Inline},       {u"ul", kUl, Display::Block},
    {u"var", kOtherKnown, Display::Inline},
};
constexpr int kKnownCount = int(std::size(kElements));

// HTML 4's named characters, sorted by name.
struct Entity {
  std::u16string_view name;
  char16_t code;
};
constexpr Entity kEntities[] = {
    {u"AElig", 0x00C6}, {u"AMP", 0x0026}, {u"Aacute", 0x00C1}, {u"Acirc", 0x00C2}, {u"Agrave", 0x00C0},
    {u"Alpha", 0x0391}, {u"Aring", 0x00C5}, {u"Atilde", 0x00C3}, {u"Auml", 0x00C4}, {u"Beta", 0x0392},
    {u"Ccedil", 0x00C7}, {u"Chi", 0x03A7}, {u"Dagger", 0x2021}, {u"Delta", 0x0394}, {u"ETH", 0x00D0},
    {u"Eacute", 0x00C9}, {u"Ecirc", 0x00CA}, {u"Egrave", 0x00C8}, {u"Epsilon", 0x0395}, {u"Eta", 0x0397},
    {u"Euml", 0x00CB}, {u"GT", 0x003E}, {u"Gamma", 0x0393}, {u"Iacute", 0x00CD}, {u"Icirc", 0x00CE},
    {u"Igrave", 0x00CC}, {u"Iota", 0x0399}, {u"Iuml", 0x00CF}, {u"Kappa", 0x039A}, {u"LT", 0x003C},
    {u"Lambda", 0x039B}, {u"Mu", 0x039C}, {u"Ntilde", 0x00D1}, {u"Nu", 0x039D}, {u"OElig", 0x0152},
    {u"Oacute", 0x00D3}, {u"Ocirc", 0x00D4}, {u"Ograve", 0x00D2}, {u"Omega", 0x03A9}, {u"Omicron", 0x039F},
    {u"Oslash", 0x00D8}, {u"Otilde", 0x00D5}, {u"Ouml", 0x00D6}, {u"Phi", 0x03A6}, {u"Pi", 0x03A0},
    {u"Prime", 0x2033}, {u"Psi", 0x03A8}, {u"QUOT", 0x0022}, {u"Rho", 0x03A1}, {u"Scaron", 0x0160},
    {u"Sigma", 0x03A3}, {u"THORN", 0x00DE}, {u"Tau", 0x03A4}, {u"Theta", 0x0398}, {u"Uacute", 0x00DA},
    {u"Ucirc", 0x00DB}, {u"Ugrave", 0x00D9}, {u"Upsilon", 0x03A5}, {u"Uuml", 0x00DC}, {u"Xi", 0x039E},
    {u"Yacute", 0x00DD}, {u"Yuml", 0x0178}, {u"Zeta", 0x0396}, {u"aacute", 0x00E1}, {u"acirc", 0x00E2},
    {u"acute", 0x00B4}, {u"aelig", 0x00E6}, {u"agrave", 0x00E0}, {u"alefsym", 0x2135}, {u"alpha", 0x03B1},
    {u"amp", 0x0026}, {u"and", 0x2227}, {u"ang", 0x2220}, {u"apos", 0x0027}, {u"aring", 0x00E5},
    {u"asymp", 0x2248}, {u"atilde", 0x00E3}, {u"auml", 0x00E4}, {u"bdquo", 0x201E}, {u"beta", 0x03B2},
    {u"brvbar", 0x00A6}, {u"bull", 0x2022}, {u"cap", 0x2229}, {u"ccedil", 0x00E7}, {u"cedil", 0x00B8},
    {u"cent", 0x00A2}, {u"chi", 0x03C7}, {u"circ", 0x02C6}, {u"clubs", 0x2663}, {u"cong", 0x2245},
    {u"copy", 0x00A9}, {u"crarr", 0x21B5}, {u"cup", 0x222A}, {u"curren", 0x00A4}, {u"dArr", 0x21D3},
    {u"dagger", 0x2020}, {u"darr", 0x2193}, {u"deg", 0x00B0}, {u"delta", 0x03B4}, {u"diams", 0x2666},
    {u"divide", 0x00F7}, {u"eacute", 0x00E9}, {u"ecirc", 0x00EA}, {u"egrave", 0x00E8}, {u"empty", 0x2205},
    {u"emsp", 0x2003}, {u"ensp", 0x2002}, {u"epsilon", 0x03B5}, {u"equiv", 0x2261}, {u"eta", 0x03B7},
    {u"eth", 0x00F0}, {u"euml", 0x00EB}, {u"euro", 0x20AC}, {u"exist", 0x2203}, {u"fnof", 0x0192},
    {u"forall", 0x2200}, {u"frac12", 0x00BD}, {u"frac14", 0x00BC}, {u"frac34", 0x00BE}, {u"frasl", 0x2044},
    {u"gamma", 0x03B3}, {u"ge", 0x2265}, {u"gt", 0x003E}, {u"hArr", 0x21D4}, {u"harr", 0x2194},
    {u"hearts", 0x2665}, {u"hellip", 0x2026}, {u"iacute", 0x00ED}, {u"icirc", 0x00EE}, {u"iexcl", 0x00A1},
    {u"igrave", 0x00EC}, {u"image", 0x2111}, {u"infin", 0x221E}, {u"int", 0x222B}, {u"iota", 0x03B9},
    {u"iquest", 0x00BF}, {u"isin", 0x2208}, {u"iuml", 0x00EF}, {u"kappa", 0x03BA}, {u"lArr", 0x21D0},
    {u"lambda", 0x03BB}, {u"lang", 0x2329}, {u"laquo", 0x00AB}, {u"larr", 0x2190}, {u"lceil", 0x2308},
    {u"ldquo", 0x201C}, {u"le", 0x2264}, {u"lfloor", 0x230A}, {u"lowast", 0x2217}, {u"loz", 0x25CA},
    {u"lrm", 0x200E}, {u"lsaquo", 0x2039}, {u"lsquo", 0x2018}, {u"lt", 0x003C}, {u"macr", 0x00AF},
    {u"mdash", 0x2014}, {u"micro", 0x00B5}, {u"middot", 0x00B7}, {u"minus", 0x2212}, {u"mu", 0x03BC},
    {u"nabla", 0x2207}, {u"nbsp", 0x00A0}, {u"ndash", 0x2013}, {u"ne", 0x2260}, {u"ni", 0x220B},
    {u"not", 0x00AC}, {u"notin", 0x2209}, {u"nsub", 0x2284}, {u"ntilde", 0x00F1}, {u"nu", 0x03BD},
    {u"oacute", 0x00F3}, {u"ocirc", 0x00F4}, {u"oelig", 0x0153}, {u"ograve", 0x00F2}, {u"oline", 0x203E},
    {u"omega", 0x03C9}, {u"omicron", 0x03BF}, {u"oplus", 0x2295}, {u"or", 0x2228}, {u"ordf", 0x00AA},
    {u"ordm", 0x00BA}, {u"oslash", 0x00F8}, {u"otilde", 0x00F5}, {u"otimes", 0x2297}, {u"ouml", 0x00F6},
    {u"para", 0x00B6}, {u"part", 0x2202}, {u"permil", 0x2030}, {u"perp", 0x22A5}, {u"phi", 0x03C6},
    {u"pi", 0x03C0}, {u"piv", 0x03D6}, {u"plusmn", 0x00B1}, {u"pound", 0x00A3}, {u"prime", 0x2032},
    {u"prod", 0x220F}, {u"prop", 0x221D}, {u"psi", 0x03C8}, {u"quot", 0x0022}, {u"rArr", 0x21D2},
    {u"radic", 0x221A}, {u"rang", 0x232A}, {u"raquo", 0x00BB}, {u"rarr", 0x2192}, {u"rceil", 0x2309},
    {u"rdquo", 0x201D}, {u"real", 0x211C}, {u"reg", 0x00AE}, {u"rfloor", 0x230B}, {u"rho", 0x03C1},
    {u"rlm", 0x200F}, {u"rsaquo", 0x203A}, {u"rsquo", 0x2019}, {u"sbquo", 0x201A}, {u"scaron", 0x0161},
    {u"sdot", 0x22C5}, {u"sect", 0x00A7}, {u"shy", 0x00AD}, {u"sigma", 0x03C3}, {u"sigmaf", 0x03C2},
    {u"sim", 0x223C}, {u"spades", 0x2660}, {u"sub", 0x2282}, {u"sube", 0x2286}, {u"sum", 0x2211},
    {u"sup", 0x2283}, {u"sup1", 0x00B9}, {u"sup2", 0x00B2}, {u"sup3", 0x00B3}, {u"supe", 0x2287},
    {u"szlig", 0x00DF}, {u"tau", 0x03C4}, {u"there4", 0x2234}, {u"theta", 0x03B8}, {u"thetasym", 0x03D1},
    {u"thinsp", 0x2009}, {u"thorn", 0x00FE}, {u"tilde", 0x02DC}, {u"times", 0x00D7}, {u"trade", 0x2122},
    {u"uArr", 0x21D1}, {u"uacute", 0x00FA}, {u"uarr", 0x2191}, {u"ucirc", 0x00FB}, {u"ugrave", 0x00F9},
    {u"uml", 0x00A8}, {u"upsih", 0x03D2}, {u"upsilon", 0x03C5}, {u"uuml", 0x00FC}, {u"weierp", 0x2118},
    {u"xi", 0x03BE}, {u"yacute", 0x00FD}, {u"yen", 0x00A5}, {u"yuml", 0x00FF}, {u"zeta", 0x03B6},
    {u"zwj", 0x200D}, {u"zwnj", 0x200C},
};
constexpr qsizetype kLongestEntity = 8;  // longest name or reference between "&" and ";"

// What 128 to 159 stand for in Windows-1252 (the C1 controls that page has no letter for stay).
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr int kMaxOpenTables = 64;  // deeper tables are read as plain blocks: copying stays linear
// Deeper elements end where they begin: their text is read all the same, and the memory the
// reading takes stays small however deep a page nests.
constexpr int kMaxOpenElements = 10000;

bool IsVoid(Id id) { return id == kBr || id == kImg || id == kHr || id == kMeta || id == kLink; }

bool AllowedIn(Id id, Id parent) {
  switch (id) {
    case kDd:
    case kDt: return parent == kDl;
    case kTr: return parent == kTable || parent == kThead || parent == kTbody || parent == kTfoot;
    case kTd:
    case kTh: return parent == kTr;
    case kThead:
    case kTbody:
    case kTfoot:
    case kCaption: return parent == kTable;
    case kBody: return parent != kHead;
    default: return true;
  }
}

bool OnlyBlanks(QStringView text) {
  for (const QChar c : text)
    if (!c.isSpace() || c == QChar::LineSeparator) return false;
  return true;
}

// A character written as it stands: no blank, no break, no no-break space.
bool IsPlain(QChar c) {
  const char16_t u = c.unicode();
  if (u > u' ' && u < 0x7F) return true;
  return u > 0x7F && u != 0xA0 && !c.isSpace();
}

bool IsAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

class Reader {
 public:
  explicit Reader(QStringView in) : in_(in), n_(in.size()) {
    out_ = &text_;
    // Every element takes three characters at least.
    stack_.reserve(size_t(std::min<qsizetype>(n_ / 3, kMaxOpenElements) + 2));
    stack_.push_back({-1, kUnknown, Display::Inline, Space::Normal, false, 0, -1});
    slotTop_.assign(kKnownCount, -1);
  }

  QString run() {
    text_.reserve(size_t(n_));
    while (pos_ < n_) {
      const QChar c = in_[pos_];
      if (c == u'<' && pos_ + 1 < n_ && StartsMarkup(in_[pos_ + 1])) {
        ++pos_;
        readMarkup();
      } else if (c == u'&') {
        ++pos_;
        readReference();
      } else {
        // Plain text up to the next markup or reference, in one piece.
        qsizetype end = pos_ + 1;
        while (end < n_ && in_[end] != u'<' && in_[end] != u'&') ++end;
        curText_.appendPage(in_, pos_, end - pos_);
        pos_ = end;
      }
    }
    process(cur_, curText_.view(in_), chain_);
    while (!tables_.empty()) endTable();
    return QString(reinterpret_cast<const QChar*>(text_.data()), qsizetype(text_.size()));
  }

 private:
  struct Open {
    int slot;
    Id id;
    Display display;
    Space space;
    bool hasChildren;
    int nearestBlock;  // stack index of the innermost block element at or above this one, 0 for none
    int sameNameBelow;  // stack index of the next element open under the same name, -1 for none
  };
  struct Closed {
    Id id;
    Display display;
    bool hasChildren;
  };
  // A node's text: a piece of the page as long as nothing decoded was added to it, so that plain
  // text is never copied before it is written.
  struct NodeText {
    qsizetype start = 0, length = 0;
    QString own;
    bool owned = false;

    void appendPage(QStringView page, qsizetype from, qsizetype count) {
      if (!owned) {
        if (length == 0) start = from;
        if (start + length == from) {
          length += count;
          return;
        }
        makeOwn(page);
      }
      own += page.mid(from, count);
    }
    void appendChar(QStringView page, QChar c) {
      if (!owned) makeOwn(page);
      own += c;
    }
    void makeOwn(QStringView page) {
      own.resize(0);
      own += page.mid(start, length);
      owned = true;
    }
    QStringView view(QStringView page) const { return owned ? QStringView(own) : page.mid(start, length); }
    void chopLast() {
      if (owned) own.chop(1);
      else --length;
    }
    void clear() {
      start = length = 0;
      own.resize(0);
      owned = false;
    }
  };
  struct Node {
    bool anonymous = true;
    Id id = kUnknown;
    Display display = Display::Inline;
    Space space = Space::Normal;
  };
  struct Table {
    std::vector<std::vector<std::u16string>> rows;
    int column = 0;
    bool inCell = false;
    qsizetype start = 0;  // where the table began in the page
    size_t cellRow = 0, cellColumn = 0;
  };

  static bool StartsMarkup(QChar c) { return IsAsciiLetter(c) || c == u'/' || c == u'!' || c == u'?'; }

  // ---- Reading the markup ----

  void readMarkup() {
    const QChar c = in_[pos_];
    if (c == u'!' || c == u'?') {
      if (c == u'!' && pos_ + 2 < n_ && in_[pos_ + 1] == u'-' && in_[pos_ + 2] == u'-') {
        const qsizetype end = in_.indexOf(u"-->", pos_ + 3);
        pos_ = end < 0 ? n_ : end + 3;
      } else {
        skipPast(u'>');
      }
      if (cur_.space != Space::Pre && cur_.space != Space::PreWrap)
        while (pos_ < n_ && in_[pos_].isSpace() && in_[pos_] != QChar::ParagraphSeparator) ++pos_;
      return;
    }
    if (c == u'/') {
      ++pos_;
      readCloseTag();
      return;
    }
    readOpenTag();
  }

  void skipPast(QChar end) {
    const qsizetype at = in_.indexOf(end, pos_);
    pos_ = at < 0 ? n_ : at + 1;
  }

  // A tag's name, lower case, into name_: the page's own text when it is lower case already.
  void readName() {
    const qsizetype start = pos_;
    bool upper = false;
    while (pos_ < n_) {
      const QChar c = in_[pos_];
      if (c == u'>' || c == u'<' || c == u'=' || c.isSpace() || (c == u'/' && pos_ + 1 < n_ && in_[pos_ + 1] == u'>'))
        break;
      upper = upper || (c >= u'A' && c <= u'Z');
      ++pos_;
    }
    name_ = in_.mid(start, pos_ - start);
    if (!upper) return;
    lowered_.resize(0);
    for (const QChar c : name_) lowered_ += (c >= u'A' && c <= u'Z') ? QChar(c.unicode() + 32) : c;
    name_ = lowered_;
  }

  // One attribute word: quoted, or up to a blank, "=", "<", ">" or "/>".
  void skipWord() {
    if (pos_ < n_ && (in_[pos_] == u'"' || in_[pos_] == u'\'')) {
      const QChar quote = in_[pos_++];
      skipPast(quote);
      return;
    }
    while (pos_ < n_) {
      const QChar c = in_[pos_];
      if (c == u'>' || c == u'<' || c == u'=' || c.isSpace() || (c == u'/' && pos_ + 1 < n_ && in_[pos_ + 1] == u'>'))
        break;
      ++pos_;
    }
  }

  void skipBlanks() {
    while (pos_ < n_ && in_[pos_].isSpace() && in_[pos_] != QChar::ParagraphSeparator) ++pos_;
  }

  // Attributes and the end of a tag; true when it ends with "/".
  bool skipAttributesAndEnd() {
    if (pos_ < n_ && in_[pos_].isSpace()) {
      while (pos_ < n_) {
        skipBlanks();
        if (pos_ >= n_ || in_[pos_] == u'>' || in_[pos_] == u'/') break;
        const qsizetype keyStart = pos_;
        skipWord();
        if (pos_ == keyStart) break;
        skipBlanks();
        if (pos_ < n_ && in_[pos_] == u'=') {
          ++pos_;
          skipBlanks();
          skipWord();
        }
      }
    }
    bool selfClosed = false;
    while (pos_ < n_ && in_[pos_] != u'>') {
      if (in_[pos_] == u'/') selfClosed = true;
      ++pos_;
    }
    ++pos_;
    return selfClosed;
  }

  const Element* known() const {
    if (name_.isEmpty() || name_[0] < u'a' || name_[0] > u'z') return nullptr;
    const auto& [from, to] = FirstLetterRanges()[name_[0].unicode() - u'a'];
    for (int i = from; i < to; ++i) {
      const std::u16string_view candidate = kElements[i].name;
      if (qsizetype(candidate.size()) == name_.size() &&
          std::equal(candidate.begin(), candidate.end(), name_.utf16()))
        return &kElements[i];
    }
    return nullptr;
  }

  // Per first letter, the range of kElements whose names start with it.
  static const std::array<std::pair<int, int>, 26>& FirstLetterRanges() {
    static const std::array<std::pair<int, int>, 26> ranges = [] {
      std::array<std::pair<int, int>, 26> r{};
      for (int i = kKnownCount - 1; i >= 0; --i) {
        auto& range = r[kElements[i].name[0] - u'a'];
        if (range.second == 0) range.second = i + 1;
        range.first = i;
      }
      return r;
    }();
    return ranges;
  }

  int slotOf(const Element* e, bool create) {
    if (e) return int(e - kElements);
    const QString name = name_.toString();
    const auto it = unknownSlots_.constFind(name);
    if (it != unknownSlots_.constEnd()) return *it;
    if (!create) return -1;
    const int slot = int(slotTop_.size());
    slotTop_.push_back(-1);
    unknownSlots_.insert(name, slot);
    return slot;
  }

  void readOpenTag() {
    readName();
    const Element* e = known();
    const Id id = e ? e->id : kUnknown;
    const int slot = slotOf(e, true);
    const bool selfClosed = skipAttributesAndEnd();

    // The parent: a paragraph ends an open paragraph with only inline elements inside it; p and li
    // do not nest in themselves; some elements go only where they belong.
    int p = int(stack_.size()) - 1;
    if (id == kP) {
      const int block = stack_[p].nearestBlock;
      if (block > 0 && stack_[block].id == kP) p = block;
    }
    if ((id == kP || id == kLi) && stack_[p].id == id) --p;
    while (p > 0 && !AllowedIn(id, stack_[p].id)) --p;

    const Open& parent = stack_[p];
    Node node;
    node.anonymous = false;
    node.id = id;
    node.display = parent.display == Display::None ? Display::None : (e ? e->display : Display::Inline);
    node.space = id == kPre ? Space::Pre : id == kNobr ? Space::NoWrap : id == kBr ? Space::PreWrap : parent.space;
    beginNode(std::move(node), p);
    if (id == kBr) curText_.appendChar(in_, QChar(QChar::LineSeparator));
    stack_[p].hasChildren = true;
    const int depth = int(stack_.size());
    const bool block = cur_.display == Display::Block;
    stack_.push_back({slot, id, cur_.display, cur_.space, false, block ? depth : stack_[p].nearestBlock, slotTop_[slot]});
    slotTop_[slot] = depth;

    // A block that keeps its blanks drops the line break right after its tag.
    if (block && (cur_.space == Space::Pre || cur_.space == Space::PreWrap) && pos_ < n_ - 1 && in_[pos_] == u'\n')
      ++pos_;
    if (id == kScript || id == kStyle) {
      if (!selfClosed) skipRawText(id == kScript ? u"</script" : u"</style");
    }
    if (IsVoid(id) || selfClosed || depth > kMaxOpenElements) beginAnonymous(p);
  }

  // Script and style hold no markup: what they hold is skipped up to their closing tag.
  void skipRawText(QStringView close) {
    const qsizetype end = in_.indexOf(close, pos_, Qt::CaseInsensitive);
    pos_ = end < 0 ? n_ : end;
  }

  void readCloseTag() {
    readName();
    skipPast(u'>');
    const Element* e = known();
    if (e && IsVoid(e->id)) return;
    const int slot = slotOf(e, false);
    if (slot < 0 || slotTop_[slot] < 0) return;  // nothing open by that name: the tag is ignored
    const int at = slotTop_[slot];
    const Open& closing = stack_[at];
    if ((closing.space == Space::Pre || closing.space == Space::PreWrap) && closing.display == Display::Block &&
        curText_.view(in_).endsWith(u'\n'))
      curText_.chopLast();
    beginAnonymous(at - 1);
  }

  void readReference() {
    // A reference ends at ";" within its first nine characters and holds no blank.
    qsizetype end = pos_;
    while (end < n_ && end - pos_ <= kLongestEntity && in_[end] != u';' && !in_[end].isSpace()) ++end;
    if (end >= n_ || end - pos_ > kLongestEntity || in_[end] != u';' || end == pos_) {
      curText_.appendPage(in_, pos_ - 1, 1);  // the "&" itself
      return;
    }
    const QStringView ref = in_.mid(pos_, end - pos_);
    if (const auto code = decode(ref)) {
      if (QChar::requiresSurrogates(*code)) {
        curText_.appendChar(in_, QChar(QChar::highSurrogate(*code)));
        curText_.appendChar(in_, QChar(QChar::lowSurrogate(*code)));
      } else {
        curText_.appendChar(in_, QChar(char16_t(*code)));
      }
      pos_ = end + 1;
    } else {
      curText_.appendPage(in_, pos_ - 1, 1);
    }
  }

  static std::optional<char32_t> decode(QStringView ref) {
    const auto* e = std::lower_bound(std::begin(kEntities), std::end(kEntities), ref, [](const Entity& en, QStringView v) {
      return QStringView(en.name.data(), qsizetype(en.name.size())) < v;
    });
    if (e != std::end(kEntities) && QStringView(e->name.data(), qsizetype(e->name.size())) == ref)
      return e->code;
    if (ref.size() < 2 || ref[0] != u'#') return std::nullopt;
    QStringView digits = ref.mid(1);
    int base = 10;
    if (digits[0] == u'x' || digits[0] == u'X') {
      digits = digits.mid(1);
      base = 16;
    }
    if (digits.isEmpty()) return std::nullopt;
    char32_t code = 0;
    for (const QChar c : digits) {
      int d = -1;
      if (c >= u'0' && c <= u'9') d = c.unicode() - u'0';
      else if (base == 16 && c >= u'a' && c <= u'f') d = c.unicode() - u'a' + 10;
      else if (base == 16 && c >= u'A' && c <= u'F') d = c.unicode() - u'A' + 10;
      if (d < 0) return std::nullopt;
      code = std::min<char32_t>(code * char32_t(base) + char32_t(d), 0x110000);
    }
    if (code >= 0x80 && code < 0xA0) return kCp1252High[code - 0x80];
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) return QChar::ReplacementCharacter;
    return code;
  }

  // ---- Nodes: an element's tag and the text right after it, or the text after a closing tag ----

  // Leaves the current node for `next`, whose parent is stack_[parent]: the elements above the
  // parent end. An anonymous node with no text, or with one blank right after a block, is no
  // node: what ended before it counts for the next one.
  void beginNode(Node next, int parent) {
    const QStringView text = curText_.view(in_);
    const bool vanish = cur_.anonymous && !first_ &&
                        (text.isEmpty() || (text.size() == 1 && text[0].isSpace() &&
                                            (prevDisplay_ != Display::Inline || chainNotInline_)));
    if (!vanish) {
      process(cur_, text, chain_);
      first_ = false;
      prevAnonymous_ = cur_.anonymous;
      prevDisplay_ = cur_.display;
      chain_.clear();
      chainNotInline_ = false;
    }
    // The elements that end before the new node.
    while (int(stack_.size()) - 1 > parent) {
      const Open& o = stack_.back();
      chain_.push_back({o.id, o.display, o.hasChildren});
      chainNotInline_ = chainNotInline_ || o.display != Display::Inline;
      slotTop_[o.slot] = o.sameNameBelow;
      stack_.pop_back();
    }
    cur_ = next;
    curText_.clear();
  }

  void beginAnonymous(int parent) {
    Node node;
    node.display = stack_[parent].display == Display::None ? Display::None : Display::Inline;
    node.space = stack_[parent].space;
    beginNode(std::move(node), parent);
  }

  // ---- Writing the text: the toolkit's import, node by node ----

  void process(const Node& node, QStringView text, const std::vector<Closed>& chain) {
    if (!first_ && (!chain.empty() || prevAnonymous_)) {
      blockClosed_ = closeElements(chain);
      if (blockClosed_ && node.display != Display::Block && node.id != kUnknown) hasBlock_ = false;
    }
    if (node.display == Display::None) return;
    switch (node.id) {
      case kBody:
        compress_ = Compress::Remove;
        break;
      case kOl:
      case kUl:
        ++lists_;
        compress_ = Compress::Remove;
        if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); })) return;
        break;
      case kTable:
        beginTable();
        hasBlock_ = false;
        compress_ = Compress::Remove;
        return;
      case kTr:
        beginRow();
        return;
      case kImg:
        put(QChar(QChar::ObjectReplacementCharacter));
        compress_ = Compress::Collapse;
        hasBlock_ = false;
        return;
      case kHr:
        appendBlock(node.space);
        hasBlock_ = false;
        compress_ = Compress::Remove;
        return;
      default:
        break;
    }
    const bool block = node.display == Display::Block;
    // Text after a closed block starts a line of its own.
    if (blockClosed_ && !hasBlock_ && !block && !text.isEmpty() && !OnlyBlanks(text) &&
        node.display == Display::Inline) {
      appendBlock(node.space);
      hasBlock_ = true;
    }
    if (block) {
      if (node.id == kTd || node.id == kTh) {
        beginCell();
        hasBlock_ = true;
        compress_ = Compress::Remove;
      }
      if (!hasBlock_) appendBlock(node.space);
      hasBlock_ = true;
      blockClosed_ = false;
    }
    if (appendText(node.space, text)) hasBlock_ = false;
  }

  // The elements ended between two nodes, innermost first; true when a block ended.
  bool closeElements(const std::vector<Closed>& chain) {
    bool closed = false;
    for (const Closed& c : chain) {
      switch (c.id) {
        case kTr:
          closed = true;
          break;
        case kTable:
          if (suppressedTables_ > 0) {
            --suppressedTables_;
          } else if (!tables_.empty()) {
            endTable();
          } else {
            break;
          }
          closed = false;
          compress_ = Compress::Remove;
          break;
        case kTd:
        case kTh:
          if (suppressedTables_ == 0 && !tables_.empty()) ++tables_.back().column;
          closed = true;
          compress_ = Compress::Remove;
          break;
        case kOl:
        case kUl:
          if (lists_ == 0) break;
          --lists_;
          closed = true;
          break;
        case kBr:
          compress_ = Compress::Remove;
          break;
        case kDiv:
          if (written_ > 0 && c.hasChildren && !lastLineBreak_) closed = true;
          break;
        case kH1:
        case kH2:
        case kH3:
        case kH4:
        case kH5:
        case kH6:
          closed = true;
          break;
        default:
          if (c.display == Display::Block) closed = true;
          break;
      }
    }
    return closed;
  }

  bool appendText(Space space, QStringView text) {
    bool wrote = false;
    if (space == Space::Pre || space == Space::PreWrap) compress_ = Compress::Preserve;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
      QChar ch = text[i];
      if (IsPlain(ch)) {
        // A run of characters that are neither blanks nor breaks is written as it is.
        qsizetype end = i + 1;
        while (end < n && IsPlain(text[end])) ++end;
        out_->append(reinterpret_cast<const char16_t*>(text.utf16()) + i, size_t(end - i));
        written_ += end - i;
        lastLineBreak_ = false;
        compress_ = Compress::Preserve;
        wrote = true;
        i = end - 1;
        continue;
      }
      if (ch.isSpace() && ch != QChar::Nbsp && ch != QChar::ParagraphSeparator) {
        if (compress_ == Compress::Collapse) compress_ = Compress::Remove;
        else if (compress_ == Compress::Remove) continue;
        if (space == Space::Pre) {
          if (ch == u'\r') continue;
        } else if (space != Space::PreWrap) {
          compress_ = Compress::Remove;
          ch = u' ';
        }
      } else {
        compress_ = Compress::Preserve;
      }
      wrote = true;
      if (ch == u'\n' || ch == QChar::ParagraphSeparator) {
        appendBlock(space);
      } else if (ch == QChar::LineSeparator) {
        put(u'\n');
        lastLineBreak_ = true;
      } else {
        put(ch == QChar::Nbsp ? QChar(u' ') : ch);
      }
    }
    return wrote;
  }

  void appendBlock(Space space) {
    put(u'\n');
    if (space != Space::Pre && space != Space::PreWrap) compress_ = Compress::Remove;
  }

  void put(QChar c) {
    out_->push_back(c.unicode());
    ++written_;
    lastLineBreak_ = false;
  }

  // ---- Tables: every row as wide as the widest, each cell a line, the table between two breaks ----

  void beginTable() {
    if (int(tables_.size()) >= kMaxOpenTables || suppressedTables_ > 0) {
      ++suppressedTables_;
      return;
    }
    tables_.emplace_back();
    tables_.back().start = pos_;
  }

  void beginRow() {
    if (suppressedTables_ > 0 || tables_.empty()) return;
    tables_.back().rows.emplace_back();
    tables_.back().column = 0;
    aim();
  }

  void beginCell() {
    if (suppressedTables_ > 0 || tables_.empty()) return;
    Table& t = tables_.back();
    if (t.rows.empty()) t.rows.emplace_back();
    auto& row = t.rows.back();
    if (row.size() <= size_t(t.column)) row.resize(size_t(t.column) + 1);
    t.inCell = true;
    t.cellRow = t.rows.size() - 1;
    t.cellColumn = size_t(t.column);
    ++written_;  // a table with a cell has begun: its start counts as written
    aim();
  }

  void endTable() {
    Table t = std::move(tables_.back());
    tables_.pop_back();
    aim();
    size_t columns = 0;
    for (const auto& row : t.rows) columns = std::max(columns, row.size());
    if (columns == 0) return;
    put(u'\n');
    // The empty cells that make short rows as wide as the widest: never more lines than the table
    // took characters, so that a wide row and many empty ones cannot make a page of line breaks.
    const qsizetype budget = pos_ - t.start;
    qsizetype padded = 0;
    bool firstCell = true;
    for (const auto& row : t.rows) {
      for (size_t c = 0; c < columns; ++c) {
        const bool filled = c < row.size();
        if (!filled && padded >= budget) break;
        padded += !filled;
        if (!firstCell) put(u'\n');
        firstCell = false;
        if (filled) {
          out_->append(row[c]);
          written_ += row[c].size();
        }
      }
    }
    put(u'\n');
  }

  // Where text goes: the innermost table's current cell, or what holds that table.
  void aim() {
    out_ = &text_;
    for (Table& t : tables_)
      if (t.inCell) out_ = &t.rows[t.cellRow][t.cellColumn];
  }

  QStringView in_;
  qsizetype n_;
  qsizetype pos_ = 0;
  QStringView name_;
  QString lowered_;
  std::vector<Open> stack_;
  std::vector<int> slotTop_;  // per element name, the stack index of the innermost one open, -1 for none
  QHash<QString, int> unknownSlots_;

  Node cur_;
  NodeText curText_;
  bool first_ = true;
  bool prevAnonymous_ = false;
  Display prevDisplay_ = Display::Inline;
  std::vector<Closed> chain_;  // what ended since the last node that was kept
  bool chainNotInline_ = false;

  std::u16string text_;
  std::u16string* out_;
  qsizetype written_ = 0;
  bool lastLineBreak_ = false;
  bool hasBlock_ = true;
  bool blockClosed_ = false;
  Compress compress_ = Compress::Remove;
  int lists_ = 0;
  std::vector<Table> tables_;
  int suppressedTables_ = 0;
};

}  // namespace

QString HtmlToVisibleText(QStringView html) { return Reader(html).run(); }

}  // namespace online
