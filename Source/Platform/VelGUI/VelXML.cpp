/*
 * Turns XML text into a flat vector of linked element records and writes such a tree back as text.
 * SetDoc runs the parser, whose callbacks append records and link them by index; the cursor starts
 * unset, so a Find or Add call has to come before data or attributes can be reached. Successful
 * edits change records at the cursor and then rebuild the whole text through Regenerate, while
 * navigation moves only the cursor. Record 0 stands for the document, which lets a zero link or
 * position mean "none".
 */
#include "VelXML.h"

#include <cstring>
#include <string>

namespace {

// Bytes from 0x80 up count as letters, so accented names pass without decoding. Callers cast to
// unsigned char first, since a signed char would make those bytes negative and fail the test.
bool IsNameStart(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
}

bool IsNameChar(unsigned char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Guards names given by callers, because Regenerate writes names without escaping. An empty string
// fails too: its terminating zero is not a name start.
bool ValidName(const char* name) {
  if (!name || !IsNameStart(static_cast<unsigned char>(*name))) return false;
  for (const char* p = name + 1; *p; ++p) {
    if (!IsNameChar(static_cast<unsigned char>(*p))) return false;
  }
  return true;
}

// True for an empty string as well.
bool AllBlank(const CString& s) {
  for (char c : s.str()) {
    if (!IsBlank(c)) return false;
  }
  return true;
}

// Appends to `out`. Double quotes are escaped only in attributes, since Regenerate delimits values
// with them: a<"b" becomes a&lt;"b" as text and a&lt;&quot;b&quot; as an attribute. Apostrophes
// can stay as they are.
void Escape(std::string& out, const CString& text, bool attribute) {
  for (char c : text.str()) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"':
        if (attribute) {
          out += "&quot;";
          break;
        }
        out += c;
        break;
      default: out += c;
    }
  }
}

// Reads XML text into a tree of ElemPos-like records, without recursion so
// that deep nesting cannot exhaust the stack.
class Parser {
 public:
  // Only a reference to the text is kept, so the string must outlive the parser. The read offset
  // is not rewound, so a parser serves one Run.
  explicit Parser(const std::string& text) : s_(text) {}

  // Reports the tree through callbacks in document order. `addElem` gets the parent index (0 for
  // the root) and returns the index that later callbacks receive; `close` comes once an element's
  // content is complete. On failure the callbacks already made are not undone, so the caller must
  // discard what they built.
  template <typename AddElem, typename AddText, typename AddAttrib, typename Close>
  bool Run(AddElem addElem, AddText addText, AddAttrib addAttrib, Close close, CString& prolog, CString& error) {
    // Innermost element last; its depth replaces the call stack a recursive parser would use.
    std::vector<std::pair<std::string, int>> open;  // name, element index
    bool haveRoot = false;
    // Offset just past the last comment, processing instruction or declaration ahead of the root;
    // everything before it is kept as the prolog.
    size_t prologEnd = 0;
    while (i_ < s_.size()) {
      if (s_[i_] != '<') {
        std::string text;
        size_t start = i_;
        while (i_ < s_.size() && s_[i_] != '<') {
          if (s_[i_] == '&') {
            if (!Entity(text)) return Fail(error, "unknown or malformed entity", start);
          } else {
            text += s_[i_++];
          }
        }
        if (open.empty()) {
          if (!AllBlank(CString(text))) return Fail(error, "text outside the root element", start);
        } else {
          addText(open.back().second, text);
        }
        continue;
      }
      if (Starts("<!--")) {
        // The search starts after the four opening characters, so their dashes cannot also serve
        // as the end: "<!-->" alone is unterminated.
        size_t end = s_.find("-->", i_ + 4);
        if (end == std::string::npos) return Fail(error, "unterminated comment", i_);
        i_ = end + 3;
        // Comments before the root survive in the prolog. Those inside or after it are skipped and
        // vanish when the text is next regenerated.
        if (!haveRoot) prologEnd = i_;
        continue;
      }
      // Must be tested before the plain "<!" below, which would otherwise take the section for a
      // declaration.
      if (Starts("<![CDATA[")) {
        if (open.empty()) return Fail(error, "CDATA outside the root element", i_);
        size_t end = s_.find("]]>", i_ + 9);
        if (end == std::string::npos) return Fail(error, "unterminated CDATA section", i_);
        // Passed on without entity decoding and joined to neighbouring text; Regenerate later
        // writes it as ordinary escaped text.
        addText(open.back().second, s_.substr(i_ + 9, end - i_ - 9));
        i_ = end + 3;
        continue;
      }
      if (Starts("<?")) {
        size_t end = s_.find("?>", i_ + 2);
        if (end == std::string::npos) return Fail(error, "unterminated processing instruction", i_);
        i_ = end + 2;
        if (!haveRoot) prologEnd = i_;
        continue;
      }
      if (Starts("<!")) {
        if (haveRoot) return Fail(error, "declaration after the root element", i_);
        // Bracket depth keeps a '>' inside an internal subset from ending the declaration: in
        // <!DOCTYPE a [<!ELEMENT a ANY>]> the first '>' is met at depth 1 and skipped, the last at
        // depth 0.
        int depth = 0;
        size_t j = i_ + 2;
        for (; j < s_.size(); ++j) {
          if (s_[j] == '[')
            ++depth;
          else if (s_[j] == ']')
            --depth;
          else if (s_[j] == '>' && depth <= 0)
            break;
        }
        if (j >= s_.size()) return Fail(error, "unterminated declaration", i_);
        i_ = j + 1;
        prologEnd = i_;
        continue;
      }
      if (Starts("</")) {
        size_t start = i_;
        i_ += 2;
        std::string name = Name();
        SkipBlanks();
        if (name.empty() || i_ >= s_.size() || s_[i_] != '>') return Fail(error, "malformed end tag", start);
        ++i_;
        // An end tag may close only the innermost open element, so <a><b></a> fails here.
        if (open.empty() || open.back().first != name)
          return Fail(error, "end tag </" + name + "> does not match", start);
        close(open.back().second);
        open.pop_back();
        continue;
      }
      // Start tag.
      size_t start = i_;
      ++i_;
      std::string name = Name();
      if (name.empty()) return Fail(error, "malformed start tag", start);
      if (open.empty()) {
        if (haveRoot) return Fail(error, "more than one root element", start);
        haveRoot = true;
        prolog = CString(s_.substr(0, prologEnd));
        prolog.Trim();
      }
      int elem = addElem(open.empty() ? 0 : open.back().second, name);
      std::vector<std::string> seen;
      for (;;) {
        // Remembered because a further attribute needs a blank before it, while '>' and "/>" do
        // not: <a b="1"c="2"> is refused, <a b="1"/> is accepted.
        bool blank = SkipBlanks();
        if (i_ >= s_.size()) return Fail(error, "unterminated start tag <" + name + ">", start);
        if (s_[i_] == '>') {
          ++i_;
          // Pushed only when the start tag is complete. An element ending in "/>" is closed at
          // once and never enters the stack.
          open.emplace_back(name, elem);
          break;
        }
        if (Starts("/>")) {
          i_ += 2;
          close(elem);
          break;
        }
        if (!blank) return Fail(error, "attributes of <" + name + "> must be separated by blanks", i_);
        std::string attr = Name();
        SkipBlanks();
        if (attr.empty() || i_ >= s_.size() || s_[i_] != '=')
          return Fail(error, "malformed attribute in <" + name + ">", i_);
        ++i_;
        SkipBlanks();
        if (i_ >= s_.size() || (s_[i_] != '"' && s_[i_] != '\'')) return Fail(error, "unquoted attribute value", i_);
        char quote = s_[i_++];
        std::string value;
        while (i_ < s_.size() && s_[i_] != quote) {
          if (s_[i_] == '<') return Fail(error, "'<' in attribute value", i_);
          if (s_[i_] == '&') {
            if (!Entity(value)) return Fail(error, "unknown or malformed entity", i_);
          } else {
            value += s_[i_++];
          }
        }
        if (i_ >= s_.size()) return Fail(error, "unterminated attribute value", start);
        ++i_;
        // Keeps attribute names unique within an element, which lookup by first match relies on.
        for (const std::string& a : seen) {
          if (a == attr) return Fail(error, "attribute " + attr + " given twice", start);
        }
        seen.push_back(attr);
        addAttrib(elem, attr, value);
      }
    }
    if (!open.empty()) return Fail(error, "element <" + open.back().first + "> is not closed", s_.size());
    if (!haveRoot) return Fail(error, "no root element", 0);
    return true;
  }

 private:
  // Near the end of the text the comparison is cut short and simply fails. The offset must not lie
  // beyond the end, or compare throws.
  bool Starts(const char* lit) const { return s_.compare(i_, std::strlen(lit), lit) == 0; }

  bool SkipBlanks() {
    size_t start = i_;
    while (i_ < s_.size() && IsBlank(s_[i_])) ++i_;
    return i_ > start;
  }

  // Returns an empty string and leaves the offset alone when no name starts here; callers take
  // that as malformed input.
  std::string Name() {
    size_t start = i_;
    if (i_ < s_.size() && IsNameStart(static_cast<unsigned char>(s_[i_]))) {
      ++i_;
      while (i_ < s_.size() && IsNameChar(static_cast<unsigned char>(s_[i_]))) ++i_;
    }
    return s_.substr(start, i_ - start);
  }

  // Decodes the entity at i_ (which is '&') into out, as Windows-1252.
  bool Entity(std::string& out) {
    size_t semi = s_.find(';', i_);
    // Bounds the name to 11 characters, so a stray '&' is not paired with some distant semicolon.
    if (semi == std::string::npos || semi - i_ > 12) return false;
    std::string name = s_.substr(i_ + 1, semi - i_ - 1);
    i_ = semi + 1;
    if (name == "lt")
      out += '<';
    else if (name == "gt")
      out += '>';
    else if (name == "amp")
      out += '&';
    else if (name == "quot")
      out += '"';
    else if (name == "apos")
      out += '\'';
    else if (name.size() > 1 && name[0] == '#') {
      bool hex = name[1] == 'x' || name[1] == 'X';
      std::string digits = name.substr(hex ? 2 : 1);
      // Eight digits at most keep the sum below within 32 bits: even FFFFFFFF fits. For "#x41" the
      // loop gives 4 * 16 + 1 = 65.
      if (digits.empty() || digits.size() > 8) return false;
      char32_t code = 0;
      for (char c : digits) {
        int d;
        if (c >= '0' && c <= '9')
          d = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
          d = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
          d = c - 'A' + 10;
        else
          return false;
        code = code * (hex ? 16 : 10) + static_cast<char32_t>(d);
      }
      if (code == 0 || code > 0x10FFFF) return false;
      unsigned char byte = 0;
      // A character the code page cannot hold becomes '?' rather than failing the whole document.
      out += CString::UnicodeToCodePage(code, byte) ? static_cast<char>(byte) : '?';
    } else {
      return false;
    }
    return true;
  }

  bool Fail(CString& error, const std::string& what, size_t at) {
    error.Format("%s at offset %zu", what.c_str(), at);
    return false;
  }

  const std::string& s_;
  size_t i_ = 0;
};

}  // namespace

// The cursor is copied along with the tree; positions are indexes, not pointers, so they stay
// valid in the copied vector.
VelXML& VelXML::operator=(const VelXML& other) {
  if (this == &other) return *this;
  m_strDoc = other.m_strDoc;
  m_strError = other.m_strError;
  m_aPos = other.m_aPos;
  m_iPosParent = other.m_iPosParent;
  m_iPos = other.m_iPos;
  m_iPosChild = other.m_iPosChild;
  m_iPosFree = other.m_iPosFree;
  m_nNodeType = other.m_nNodeType;
  return *this;
}

// On success the text is kept as given until the first edit. After a failure GetDoc still returns
// the refused text, although the tree is empty.
bool VelXML::SetDoc(const char* doc) {
  m_aPos.assign(1, ElemPos{});
  m_iPosFree = 1;
  ResetPos();
  m_strError.Empty();
  m_strDoc = doc;
  if (!doc || !*doc) return true;

  CString prolog;
  Parser parser(m_strDoc.str());
  bool ok = parser.Run(
      [this](int parent, const std::string& name) {
        int e = NewElem(name.c_str(), nullptr);
        // Reference 0 with `before` false appends as last child, which preserves document order.
        Link(parent, e, 0, false);
        return e;
      },
      [this](int elem, const std::string& text) { m_aPos[static_cast<size_t>(elem)].data += text.c_str(); },
      [this](int elem, const std::string& name, const std::string& value) {
        m_aPos[static_cast<size_t>(elem)].attribs.emplace_back(CString(name), CString(value));
      },
      [this](int elem) {
        // Blank text between child elements is layout, not data.
        ElemPos& e = m_aPos[static_cast<size_t>(elem)];
        // In <a> <b/> </a> the blanks of a are dropped, but <a> </a> keeps its blank because it
        // has no child.
        if (e.firstChild && AllBlank(e.data)) e.data.Empty();
      },
      prolog, m_strError);
  if (!ok) {
    m_aPos.assign(1, ElemPos{});
    m_iPosFree = 1;
    return false;
  }
  m_aPos[0].data = prolog;
  return true;
}

// Growing the vector can move the records, so references to them must be taken after this call.
// Indexes stay good until the document is replaced.
int VelXML::NewElem(const char* name, const char* data) {
  ElemPos e;
  e.name = name;
  e.data = data;
  m_aPos.push_back(std::move(e));
  m_iPosFree = static_cast<int>(m_aPos.size());
  return m_iPosFree - 1;
}

// `ref` must be a child of `parent`, or 0 for the first or last place. Inserting 4 before 3 in the
// list 2, 3 sets 4.next = 3, 4.prev = 2, 2.next = 4 and 3.prev = 4.
void VelXML::Link(int parent, int elem, int ref, bool before) {
  ElemPos& p = m_aPos[static_cast<size_t>(parent)];
  ElemPos& e = m_aPos[static_cast<size_t>(elem)];
  e.parent = parent;
  if (ref == 0) ref = before ? p.firstChild : p.lastChild;
  if (ref == 0) {
    p.firstChild = p.lastChild = elem;
    return;
  }
  ElemPos& r = m_aPos[static_cast<size_t>(ref)];
  if (before) {
    e.next = ref;
    e.prev = r.prev;
    if (r.prev)
      m_aPos[static_cast<size_t>(r.prev)].next = elem;
    else
      p.firstChild = elem;
    // Overwritten last, since the old value was needed above to reach the previous sibling.
    r.prev = elem;
  } else {
    e.prev = ref;
    e.next = r.next;
    if (r.next)
      m_aPos[static_cast<size_t>(r.next)].prev = elem;
    else
      p.lastChild = elem;
    r.next = elem;
  }
}

bool VelXML::x_AddElem(const char* name, const char* data, bool insert, bool addChild) {
  if (!ValidName(name)) return false;
  if (addChild) {
    if (!ValidPos(m_iPos)) return false;
    int e = NewElem(name, data);
    Link(m_iPos, e, m_iPosChild, insert);
    m_iPosChild = e;
    m_nNodeType = 1;
  } else {
    // Holds even when the main position is unset, so ResetPos followed by AddElem cannot create a
    // second root.
    if (m_iPosParent == 0 && m_aPos[0].firstChild != 0) return false;  // one root only
    if (m_iPosParent != 0 && !ValidPos(m_iPosParent)) return false;
    int e = NewElem(name, data);
    Link(m_iPosParent, e, m_iPos, insert);
    x_SetPos(m_iPosParent, e, 0);
  }
  // An element that gets children holds no text of its own.
  if (addChild) m_aPos[static_cast<size_t>(m_iPos)].data.Empty();
  // Each edit rewrites the full text, so its cost grows with the size of the document.
  Regenerate();
  return true;
}

// Replaces the value when the name exists, otherwise appends, so both the Set and Add forms leave
// one entry per name.
bool VelXML::x_SetAttrib(int pos, const char* attrib, const char* value) {
  if (!ValidPos(pos) || !ValidName(attrib)) return false;
  auto& attribs = m_aPos[static_cast<size_t>(pos)].attribs;
  bool found = false;
  for (auto& a : attribs) {
    if (a.first == attrib) {
      a.second = value;
      found = true;
      break;
    }
  }
  if (!found) attribs.emplace_back(CString(attrib), CString(value));
  Regenerate();
  return true;
}

// Refused for an element with children, because Regenerate writes either children or text.
bool VelXML::x_SetData(int pos, const char* data) {
  if (!ValidPos(pos) || m_aPos[static_cast<size_t>(pos)].firstChild) return false;
  m_aPos[static_cast<size_t>(pos)].data = data;
  Regenerate();
  return true;
}

CString VelXML::x_GetData(int pos) const {
  if (!ValidPos(pos) || m_aPos[static_cast<size_t>(pos)].firstChild) return CString();
  return m_aPos[static_cast<size_t>(pos)].data;
}

// An empty result can mean no element, no such attribute or an empty value.
CString VelXML::x_GetAttrib(int pos, const char* attrib) const {
  if (!ValidPos(pos) || !attrib) return CString();
  for (const auto& a : m_aPos[static_cast<size_t>(pos)].attribs) {
    if (a.first == attrib) return a.second;
  }
  return CString();
}

CString VelXML::x_GetTagName(int pos) const {
  return ValidPos(pos) ? m_aPos[static_cast<size_t>(pos)].name : CString();
}

// `after` is used unchecked, so callers pass a valid index or 0 to start at the first child. A
// null or empty name matches any element.
int VelXML::FindFrom(int parent, int after, const char* name) const {
  if (parent != 0 && !ValidPos(parent)) return 0;
  int at = after ? m_aPos[static_cast<size_t>(after)].next : m_aPos[static_cast<size_t>(parent)].firstChild;
  for (; at; at = m_aPos[static_cast<size_t>(at)].next) {
    if (!name || !*name || m_aPos[static_cast<size_t>(at)].name == name) return at;
  }
  return 0;
}

bool VelXML::FindElem(const char* name) {
  int found = FindFrom(m_iPosParent, ValidPos(m_iPos) ? m_iPos : 0, name);
  if (!found) return false;
  x_SetPos(m_iPosParent, found, 0);
  return true;
}

// Without a main element the first one under the parent is taken, and stays selected even if no
// child matches. Repeated calls step through same-named children; a miss leaves the child position
// unchanged.
bool VelXML::FindChildElem(const char* name) {
  if (!ValidPos(m_iPos) && !FindElem()) return false;
  int found = FindFrom(m_iPos, ValidPos(m_iPosChild) ? m_iPosChild : 0, name);
  if (!found) return false;
  m_iPosChild = found;
  m_nNodeType = 1;
  return true;
}

bool VelXML::IntoElem() {
  if (!ValidPos(m_iPos)) return false;
  // The child may be 0; the next FindElem then starts at the new parent's first child.
  x_SetPos(m_iPos, m_iPosChild, 0);
  return true;
}

// Undoes IntoElem: (parent, main, child) = (0, 1, 3) becomes (1, 3, 0) on the way in and (0, 1, 3)
// again here. Fails at the top level.
bool VelXML::OutOfElem() {
  if (!ValidPos(m_iPosParent)) return false;
  x_SetPos(m_aPos[static_cast<size_t>(m_iPosParent)].parent, m_iPosParent, m_iPos);
  return true;
}

// Writes elements without indentation: a holding b with text x and an empty c gives <a>, <b>x</b>,
// <c/> and </a>, each on its own line.
void VelXML::Regenerate() {
  std::string out;
  if (!m_aPos[0].data.IsEmpty()) {
    // Already markup, so it goes out unescaped.
    out += m_aPos[0].data.str();
    out += '\n';
  }
  // Depth-first walk with an explicit stack: (element, closing?).
  std::vector<std::pair<int, bool>> stack;
  if (m_aPos[0].firstChild) stack.emplace_back(m_aPos[0].firstChild, false);
  while (!stack.empty()) {
    auto [at, closing] = stack.back();
    stack.pop_back();
    const ElemPos& e = m_aPos[static_cast<size_t>(at)];
    if (closing) {
      out += "</" + e.name.str() + ">\n";
      if (e.next) stack.emplace_back(e.next, false);
      continue;
    }
    out += '<';
    out += e.name.str();
    for (const auto& a : e.attribs) {
      out += ' ';
      out += a.first.str();
      out += "=\"";
      Escape(out, a.second, true);
      out += '"';
    }
    if (e.firstChild) {
      out += ">\n";
      // The closing entry lies under the first child, so it surfaces only after the whole chain of
      // children is written. Siblings are pushed one at a time, which ties the stack size to
      // nesting depth rather than to element count.
      stack.emplace_back(at, true);
      stack.emplace_back(e.firstChild, false);
      continue;
    }
    if (e.data.IsEmpty()) {
      out += "/>\n";
    } else {
      out += '>';
      Escape(out, e.data, false);
      out += "</" + e.name.str() + ">\n";
    }
    if (e.next) stack.emplace_back(e.next, false);
  }
  m_strDoc = CString(std::move(out));
}
