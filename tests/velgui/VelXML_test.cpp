/*
 * Tests an XML class that works as a cursor over a document. It keeps a parent, a main and a child
 * position; find and add calls move them, and the get and set calls act on whatever they point at.
 * The tests build a document and read it back, parse prologs and entities, refuse malformed text,
 * and write very deep nesting. They also set the positions directly through a derived class.
 * Because calls depend on the current position, their order within a test matters.
 */
#include <gtest/gtest.h>

#include <string>

#include "VelGUI80.h"

namespace {

// Exposes the cursor state the inline members work on.
class ProbeXML : public VelXML {
 public:
  using VelXML::VelXML;
  // In all three positions 0 means that nothing is selected.
  int Parent() const { return m_iPosParent; }
  int Main() const { return m_iPos; }
  int Child() const { return m_iPosChild; }
  // Follows the main position: 1 while one is set and 0 otherwise, whatever the child position is.
  int NodeType() const { return m_nNodeType; }
  void SetPos(int parent, int pos, int child) { x_SetPos(parent, pos, child); }
};

TEST(VelXML, BuildAndReadBack) {
  VelXML xml;
  EXPECT_EQ(xml.GetDoc(), "");
  EXPECT_FALSE(xml.AddChildElem("orphan")) << "a child needs a main element";
  ASSERT_TRUE(xml.AddElem("model"));
  EXPECT_TRUE(xml.SetAttrib("units", "mm"));
  EXPECT_TRUE(xml.AddAttrib("name", "A \"quoted\" <name> & more"));
  EXPECT_TRUE(xml.AddChildElem("layer", "Default"));
  // Adding a child also makes it the current one, so this attribute lands on layer.
  EXPECT_TRUE(xml.SetChildAttrib("color", "255"));
  // B0 is the degree sign as a single windows-1252 byte; it must come back unchanged, while < and
  // & have to be escaped in the text.
  EXPECT_TRUE(xml.AddChildElem("note", "25\xB0 < 30\xB0 & rising"));
  EXPECT_TRUE(xml.AddChildAttrib("lang", "en"));
  EXPECT_TRUE(xml.AddChildElem("empty"));
  // A document has one root, so a second element at this level is refused.
  EXPECT_FALSE(xml.AddElem("second-root"));
  EXPECT_FALSE(xml.AddChildElem("bad name"));
  EXPECT_FALSE(xml.SetAttrib("1bad", "x"));

  VelXML back(xml.GetDoc());
  EXPECT_EQ(back.GetError(), "") << back.GetDoc();
  ASSERT_TRUE(back.FindElem("model"));
  EXPECT_EQ(back.GetTagName(), "model");
  EXPECT_EQ(back.GetAttrib("units"), "mm");
  EXPECT_EQ(back.GetAttrib("name"), "A \"quoted\" <name> & more");
  EXPECT_EQ(back.GetAttrib("missing"), "");
  EXPECT_EQ(back.GetData(), "") << "an element with children has no data";
  // Without a name the search takes the next child, whatever it is called; with a name it skips
  // forward to a match.
  ASSERT_TRUE(back.FindChildElem());
  EXPECT_EQ(back.GetChildTagName(), "layer");
  EXPECT_EQ(back.GetChildData(), "Default");
  EXPECT_EQ(back.GetChildAttrib("color"), "255");
  ASSERT_TRUE(back.FindChildElem("note"));
  EXPECT_EQ(back.GetChildData(), "25\xB0 < 30\xB0 & rising");
  EXPECT_EQ(back.GetChildAttrib("lang"), "en");
  ASSERT_TRUE(back.FindChildElem());
  EXPECT_EQ(back.GetChildTagName(), "empty");
  // A failed search leaves the child position where it was, which is why the copy below still
  // stands on the last child.
  EXPECT_FALSE(back.FindChildElem());

  // Writing what was read gives the same text again.
  EXPECT_EQ(VelXML(back).GetDoc(), xml.GetDoc());
  VelXML copy;
  copy = back;
  EXPECT_EQ(copy.GetChildTagName(), "empty") << "the assignment copies the positions too";
}

TEST(VelXML, ParsesPrologCommentsCdataAndEntities) {
  const char* doc =
      "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n"
      "<!DOCTYPE settings [ <!ENTITY x \"y\"> ]>\n"
      "<!-- saved by the tests -->\n"
      "<settings version='2'>\n"
      "  <item id=\"1\">&lt;one&gt; &amp; &#65;&#x42;&#8364;&#x4E2D;</item>\n"
      "  <!-- a comment inside -->\n"
      "  <item id=\"2\"><![CDATA[raw <b> & text]]></item>\n"
      "  <group><item id=\"3\"/></group>\n"
      "</settings>\n";
  VelXML xml(doc);
  ASSERT_EQ(xml.GetError(), "");
  EXPECT_EQ(xml.GetDoc(), doc) << "the text read is kept until the document changes";
  ASSERT_TRUE(xml.FindElem("settings"));
  EXPECT_EQ(xml.GetAttrib("version"), "2");
  ASSERT_TRUE(xml.FindChildElem("item"));
  // 65 and hex 42 are A and B. The euro sign, 8364, becomes its windows-1252 byte 80, and 4E2D has
  // no place in that code page and becomes a question mark.
  EXPECT_EQ(xml.GetChildData(), "<one> & AB\x80?");
  // The search goes on after the current child, so the same name now finds the second item.
  ASSERT_TRUE(xml.FindChildElem("item"));
  EXPECT_EQ(xml.GetChildData(), "raw <b> & text");
  ASSERT_TRUE(xml.FindChildElem("group"));

  ASSERT_TRUE(xml.IntoElem());
  EXPECT_EQ(xml.GetTagName(), "group");
  ASSERT_TRUE(xml.FindChildElem("item"));
  EXPECT_EQ(xml.GetChildAttrib("id"), "3");
  ASSERT_TRUE(xml.OutOfElem());
  EXPECT_EQ(xml.GetTagName(), "settings");
  // Leaving an element makes it the child position again, so a walk over the children can go on
  // from there.
  EXPECT_EQ(xml.GetChildTagName(), "group");
  // The root has no parent to go out to.
  EXPECT_FALSE(xml.OutOfElem());

  // A change regenerates the text; the declaration stays in front.
  EXPECT_TRUE(xml.SetAttrib("version", "3"));
  EXPECT_EQ(xml.GetDoc().Left(5), "<?xml");
  VelXML again(xml.GetDoc());
  ASSERT_TRUE(again.FindElem());
  EXPECT_EQ(again.GetAttrib("version"), "3");
  ASSERT_TRUE(again.FindChildElem("item"));
  EXPECT_EQ(again.GetChildData(), "<one> & AB\x80?");
}

TEST(VelXML, MalformedTextIsRefused) {
  // The entries break different rules: unclosed or crossed tags, text outside the root, unquoted
  // or repeated attributes, two roots, unknown or zero character references, and comments or CDATA
  // left open.
  const char* bad[] = {
      "<a>",
      "<a></b>",
      "<a><b></a></b>",
      "just text",
      "<a x=1/>",
      "<a x='1' x='2'/>",
      "<a/><b/>",
      "<a>&bogus;</a>",
      "<a>&#0;</a>",
      "<a x=\"<\"/>",
      "<a><!-- open</a>",
      "<a><![CDATA[x</a>",
      "<a b='1'c='2'/>",
      "text<a/>",
      "<",
      "<1a/>",
  };
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    // A fresh object for each text, so an error or element left from the previous one cannot
    // decide the result.
    VelXML xml;
    EXPECT_FALSE(xml.SetDoc(text));
    EXPECT_NE(xml.GetError(), "");
    EXPECT_FALSE(xml.FindElem()) << "nothing of a bad document is kept";
  }
  VelXML empty;
  // Empty and null text both count as an empty document and not as an error.
  EXPECT_TRUE(empty.SetDoc(""));
  EXPECT_TRUE(empty.SetDoc(nullptr));
  EXPECT_EQ(empty.GetError(), "");
}

// One level of recursion per element would need 200000 nested calls, in reading, in writing or
// when the object is destroyed. The text is 1.4 million characters long, seven for each level.
TEST(VelXML, DeepNestingDoesNotExhaustTheStack) {
  const int depth = 200000;
  std::string text;
  for (int i = 0; i < depth; ++i) text += "<n>";
  for (int i = 0; i < depth; ++i) text += "</n>";
  VelXML xml(text.c_str());
  EXPECT_EQ(xml.GetError(), "");
  ASSERT_TRUE(xml.FindElem("n"));
  EXPECT_TRUE(xml.SetAttrib("deep", "yes"));  // regenerates the whole text
  EXPECT_EQ(xml.GetDoc().Left(15), "<n deep=\"yes\">\n");
}

TEST(VelXML, InsertPlacesBeforeTheCurrentElement) {
  VelXML xml;
  ASSERT_TRUE(xml.AddElem("list"));
  ASSERT_TRUE(xml.AddChildElem("b"));
  // Inserting puts a in front of the current child b and makes a current. The next add goes
  // directly after a and not to the end, which gives a, a2, b.
  ASSERT_TRUE(xml.InsertChildElem("a"));
  ASSERT_TRUE(xml.AddChildElem("a2"));
  // The walk has to start before the first child; without the reset it would go on from a2 and
  // find only b.
  xml.ResetChildPos();
  std::string order;
  while (xml.FindChildElem()) order += xml.GetChildTagName().str() + " ";
  EXPECT_EQ(order, "a a2 b ");
  EXPECT_FALSE(xml.SetData("text")) << "an element with children takes no data";
  // Enters b, where the loop's failed last search left the child position.
  ASSERT_TRUE(xml.IntoElem());
  EXPECT_EQ(xml.GetTagName(), "b");
  EXPECT_FALSE(xml.FindElem("a2")) << "searching goes forward from the main position";
  // Clears the main position but keeps the parent, so the next search starts again at the first
  // element of the same list.
  xml.ResetMainPos();
  ASSERT_TRUE(xml.FindElem("a2"));
  EXPECT_TRUE(xml.SetData("x & y"));
  EXPECT_EQ(xml.GetData(), "x & y");
  EXPECT_NE(xml.GetDoc().Find("<a2>x &amp; y</a2>"), -1) << xml.GetDoc();
}

TEST(VelXML, PositionResetsAndNodeType) {
  ProbeXML xml("<r><c/><d/></r>");
  ASSERT_TRUE(xml.FindElem());
  ASSERT_TRUE(xml.FindChildElem());
  EXPECT_NE(xml.Main(), 0);
  EXPECT_NE(xml.Child(), 0);
  EXPECT_EQ(xml.NodeType(), 1);

  xml.ResetChildPos();
  EXPECT_EQ(xml.Child(), 0);
  EXPECT_EQ(xml.NodeType(), 1) << "main position is set";
  xml.ResetMainPos();
  EXPECT_EQ(xml.Main(), 0);
  EXPECT_EQ(xml.NodeType(), 0);
  xml.ResetChildPos();
  EXPECT_EQ(xml.NodeType(), 0) << "no main position";

  xml.SetPos(3, 2, 1);
  EXPECT_EQ(xml.Parent(), 3);
  EXPECT_EQ(xml.Main(), 2);
  EXPECT_EQ(xml.Child(), 1);
  EXPECT_EQ(xml.NodeType(), 1);
  // A child position without a main one still leaves the node type at 0.
  xml.SetPos(1, 0, 5);
  EXPECT_EQ(xml.NodeType(), 0);
  xml.ResetPos();
  // The sum checks all four values at once; the positions set just before were 1, 0 and 5.
  EXPECT_EQ(xml.Parent() + xml.Main() + xml.Child() + xml.NodeType(), 0);

  // Out-of-range positions read as nothing.
  xml.SetPos(0, 999, 999);
  // The document has no position 999. Reading there gives empty text and writing is refused, so a
  // stale position does no harm.
  EXPECT_EQ(xml.GetData(), "");
  EXPECT_EQ(xml.GetChildTagName(), "");
  EXPECT_FALSE(xml.SetAttrib("a", "b"));
}

}  // namespace
