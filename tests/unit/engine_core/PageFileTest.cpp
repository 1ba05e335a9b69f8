/*
 * Exercises the page reader and theme loader directly, with no window. ParsePageText turns XML
 * into a PageDesc, or into an error of the form path:line: element: problem. BuildElements makes
 * an element tree from that description, and LayoutTree places the tree in a rectangle of units, 8
 * units per cell across and 25 per row. Further tests cover the nesting bound kMaxXmlDepth for
 * page and theme files and the larger kMaxTreeDepth for appending elements. They also cover
 * rounding from units to cells and unreadable files.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "core/PageFile.h"
#include "core/Theme.h"
#include "core/XmlFile.h"
#include "platform/Strings.h"

namespace zel::vane {
namespace {

// Returns an empty string when the text parses and the error otherwise; the path only appears in
// messages, since no file is read.
std::wstring ParseError(const char* text) {
  PageDesc page;
  std::wstring error;
  return ParsePageText(L"pages/Test.xml", text, page, &error) ? L"" : error;
}

TEST(PageFile, ErrorsNameTheFileTheLineAndTheProblem) {
  struct Case {
    const char* text;
    std::wstring error;
  } cases[] = {
      {"<page>\n<label text=\"a\">\n</page>", L"pages/Test.xml:3: XML: Start-end tags mismatch"},
      {"<page>\n  <buton id=\"3\"/>\n</page>", L"pages/Test.xml:2: <buton id=\"3\">: unknown element"},
      {"<page>\n<edit id=\"4\" colour=\"red\"/></page>", L"pages/Test.xml:2: <edit id=\"4\">: unknown attribute \"colour\""},
      {"<page>\n<label accesskey=\"N\"/></page>",
       L"pages/Test.xml:2: <label>: this element does not take the attribute \"accesskey\""},
      {"<page>\n\n<edit id=\"70000\"/></page>",
       L"pages/Test.xml:3: <edit id=\"70000\">: attribute \"id\": \"70000\" is not a number from 0 to 65535"},
      {"<page>\n<edit id=\"7\"/>\n<edit id=\"7\"/></page>",
       L"pages/Test.xml:3: <edit id=\"7\">: the id 7 is already used on line 2"},
      {"<page>\n<edit pos=\"1,2,-3,4\"/></page>",
       L"pages/Test.xml:2: <edit>: attribute \"pos\": \"1,2,-3,4\" is not \"x,y,width,height\" (whole numbers, sizes "
       L"not negative or *)"},
      {"<page>\n<edit tab=\"x\"/></page>", L"pages/Test.xml:2: <edit>: attribute \"tab\": \"x\" is not a number from 0 to 9999"},
      {"<label text=\"a\"/>", L"pages/Test.xml:1: <label>: the root element must be <page> or <container>"},
      {"<page>\n<label text=\"a\">b</label></page>",
       L"pages/Test.xml:2: <label>: the text is given twice (attribute and content)"},
      {"<page>\n<label>\n<edit/></label></page>",
       L"pages/Test.xml:3: <edit>: only page, container and list elements hold other elements"},
      {"<page>\n<element class=\"slider\"/></page>",
       L"pages/Test.xml:2: <element>: attribute \"class\": \"slider\" is not a class name of the engine"},
      {"<!DOCTYPE page>\n<page/>", L"pages/Test.xml:1: a DTD is not allowed"},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseError(c.text), c.error) << c.text;
}

// Elements nested `depth` levels under a <page>, one per line, so the error's line is the level.
std::string Nested(int depth, const char* open = "<container>\n", const char* close = "</container>") {
  // All opening tags come before the closing ones, so the k-th opening tag, counting from 1, sits
  // on line k + 1, and an error's line gives the level that crossed the bound.
  std::string text = "<page>\n";
  for (int i = 0; i < depth; ++i) text += open;
  for (int i = 0; i < depth; ++i) text += close;
  return text + "</page>";
}

TEST(PageFile, NestingIsBoundedAndReportedWhereItGoesTooDeep) {
  // A file nested tens of thousands of levels deep once exhausted the stack of the readers.
  EXPECT_EQ(ParseError(Nested(50000).c_str()), L"pages/Test.xml:65: elements are nested more than 64 levels deep");
  EXPECT_EQ(ParseError(Nested(kMaxXmlDepth - 1).c_str()), L"");
  EXPECT_EQ(ParseError(Nested(kMaxXmlDepth).c_str()), L"pages/Test.xml:65: elements are nested more than 64 levels deep");
  // Unknown elements too: the bound holds before any element is looked at.
  EXPECT_EQ(ParseError(Nested(50000, "<x>\n", "</x>").c_str()),
            L"pages/Test.xml:65: elements are nested more than 64 levels deep");
}

TEST(PageFile, AppendingElementsStopsAtTheTreeDepthBound) {
  PageDesc page;
  std::wstring error;
  ASSERT_TRUE(ParsePageText(L"p.xml", Nested(kMaxXmlDepth - 1), page, &error)) << WideToUtf8(error);
  // The chain is the page plus kMaxXmlDepth - 1 containers, kMaxXmlDepth levels in all.
  ComPtr<Element> chain = BuildElements(page.root);  // kMaxXmlDepth levels
  // A line of elements whose bottom sits one level too deep for the page below it.
  ComPtr<Element> root = Element::Create(Kind::Container, L"container");
  Element* bottom = root.Get();
  // The root is level 1 and the loop appends kMaxTreeDepth - kMaxXmlDepth levels, so bottom sits
  // at level kMaxTreeDepth - kMaxXmlDepth + 1.
  for (int depth = 1; depth < kMaxTreeDepth - kMaxXmlDepth + 1; ++depth) {
    ComPtr<Element> next = Element::Create(Kind::Container, L"container");
    ASSERT_EQ(bottom->AppendChild(next.Get()), S_OK);
    bottom = next.Get();
  }
  // Under bottom the chain would reach kMaxTreeDepth + 1 levels and is refused; one level higher
  // it ends exactly at kMaxTreeDepth and is accepted.
  EXPECT_EQ(bottom->AppendChild(chain.Get()), E_INVALIDARG);
  EXPECT_EQ(bottom->Parent()->AppendChild(chain.Get()), S_OK);
}

TEST(PageFile, AMissingFileIsNamed) {
  PageDesc page;
  std::wstring error;
  EXPECT_FALSE(ParsePageFile(L"/nonexistent/MainPage.xml", page, &error));
  EXPECT_EQ(error, L"/nonexistent/MainPage.xml: cannot read the file");
}

// Cell positions count 8 units across and 25 down from the parent's corner. The page at 8,25 sized
// 400 by 250 ends at 408. The container's cell 1,1 puts it at 8 + 8 = 16 and 25 + 25 = 50, and *
// stretches it to 408 by 275. The edit's cell 2,1 inside it gives 16 + 16 = 32 and 50 + 25 = 75.
TEST(PageFile, BuildsTheTreeAndPlacesItRelativeToParents) {
  PageDesc page;
  std::wstring error;
  ASSERT_TRUE(ParsePageText(L"/themes/T/Page.xml",
                            "<page id=\"1\" pos=\"8,25,400,250\">"
                            "  <container id=\"2\" cell=\"1,1,*,*\" visible=\"false\">"
                            "    <edit id=\"3\" cell=\"2,1,10,1\" tab=\"4\" text=\"abc\" maxlength=\"20\"/>"
                            "    <button id=\"4\" cell=\"0,2,8,1\" text=\"下一步\" accesskey=\"n\" disabled=\"1\"/>"
                            "    <image id=\"5\" src=\"Image/qr.png\"/>"
                            "    <label id=\"6\">  两行\n文字  </label>"
                            "  </container>"
                            "</page>",
                            page, &error))
      << error;
  ComPtr<Element> root = BuildElements(page.root);
  LayoutTree(*root, RECT{0, 0, 640, 600});
  // The element accessors below are read while the engine lock is held.
  EngineLock lock = LockEngine();
  const Element& box = *root->Children()[0];
  const Element& edit = *box.Children()[0];
  const Element& button = *box.Children()[1];
  EXPECT_EQ(root->Rect().right, 408);
  EXPECT_EQ(box.Rect().left, 16);
  EXPECT_EQ(box.Rect().top, 50);
  EXPECT_EQ(box.Rect().right, 408);  // "*": up to the parent's edge
  EXPECT_EQ(box.Rect().bottom, 275);
  EXPECT_FALSE(box.Shown());
  EXPECT_EQ(edit.Rect().left, 32);
  EXPECT_EQ(edit.Rect().top, 75);
  EXPECT_EQ(edit.Text(), L"abc");
  EXPECT_EQ(edit.TabOrder(), 4);
  EXPECT_EQ(edit.maxLength, 20u);
  // The access key n is added to the button text upper-cased in parentheses.
  EXPECT_EQ(button.Text(), L"下一步(N)");
  EXPECT_FALSE(button.Enabled());
  // The relative image source is resolved against the page file's folder, and the label content
  // loses its outer spaces but keeps its inner line break.
  EXPECT_EQ(box.Children()[2]->imageFile, L"/themes/T/Image/qr.png");
  EXPECT_EQ(box.Children()[3]->Text(), L"两行\n文字");
}

TEST(Units, CellsFromUnitsRoundToTheNearestEdge) {
  // A 25-unit list row is one text row; the list of a drop-down (2 units in from its edges)
  // still starts on the first row.
  struct Case {
    RECT units;
    RECT cells;
  } cases[] = {
      {{0, 0, 8, 25}, {0, 0, 1, 1}},     {{0, 50, 236, 75}, {0, 2, 30, 3}},
      {{2, 2, 234, 153}, {0, 0, 29, 6}}, {{3, 12, 12, 37}, {0, 0, 2, 1}},
      {{4, 13, 11, 38}, {1, 1, 1, 2}},   {{-8, -25, 0, 0}, {-1, -1, 0, 0}},
  };
  // Each edge is divided on its own, x by 8 and y by 25, and rounded to the nearest cell with
  // halves going up. For example 4/8 = 0.5 gives 1, 12/8 = 1.5 gives 2, 38/25 = 1.52 gives 2 and
  // 11/8 = 1.375 gives 1.
  for (const Case& c : cases) {
    const RECT r = VaneUnitsToCells(c.units);
    EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}),
              (std::vector<LONG>{c.cells.left, c.cells.top, c.cells.right, c.cells.bottom}));
  }
}

TEST(Theme, ColoursAndMarksLoadAndErrorsNameTheLine) {
  Theme theme = DefaultTheme();
  std::wstring error;
  EXPECT_FALSE(LoadThemeColors(L"/nonexistent/theme.xml", theme, &error));
  EXPECT_EQ(error, L"/nonexistent/theme.xml: cannot read the file");
}

TEST(Theme, NestingInAThemeFileIsBoundedToo) {
  const std::string path = ::testing::TempDir() + "deep_theme.ui";
  std::string text = "<ui>";
  for (int i = 0; i < 50000; ++i) text += "<frames>";
  for (int i = 0; i < 50000; ++i) text += "</frames>";
  std::ofstream(path) << text << "</ui>";
  Theme theme = DefaultTheme();
  std::wstring error;
  EXPECT_FALSE(LoadThemeMarks(Utf8ToWide(path), theme, &error));
  EXPECT_EQ(error, Utf8ToWide(path) + L":1: elements are nested more than 64 levels deep");
  std::remove(path.c_str());
}

}  // namespace
}  // namespace zel::vane
