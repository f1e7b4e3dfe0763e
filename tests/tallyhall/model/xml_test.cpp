// The writer and the line reader of collection files, used from compiled
// text as the application uses them: what the writer puts on each line,
// that every value it writes reads back as it was, the forms the reader
// accepts and the errors it reports, and that a write which fails or is
// abandoned leaves the previous file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/readfile.h"
#include "support/userlibs.h"
#include "tallyhall/tally_hooks.h"
#include "tallyhall/windows_fixture.h"

namespace fs = std::filesystem;

namespace {

// Compiles its language helpers once and lets the tests work through them or through short pieces
// of text handed to run. C++ strings enter that text through languageLiteral, and what the text
// prints comes back as the string to compare, so an empty result means that it ran without a word.
// Files are made in one scratch folder that lives as long as the suite, so a name used twice means
// the same file.
class XMLFiles : public testing::Test {
protected:
  // The library has to be loaded before kHelpers is compiled, since the helpers use XMLreader and
  // XMLwriter. They are compiled here once and stay known to the texts that the tests run later.
  static void SetUpTestSuite() {
    loadTallyhall(home_);
    scratch_ = scratchFolder("tallyhall-xml-");
    ASSERT_EQ(run(kHelpers), "");
  }
  static void TearDownTestSuite() {
    // With an error code remove_all reports a failure instead of throwing, so home_.remove() still
    // runs.
    std::error_code ec;
    fs::remove_all(scratch_, ec);
    home_.remove();
  }

  static std::string run(std::string text) { return Qel_TestRunText(std::move(text)); }
  static std::string path(const char *name) { return (scratch_ / name).string(); }
  // Binary mode keeps the bytes as given, which the tests with carriage returns need. The stream
  // is a temporary, so the file is flushed and closed when the statement ends, before a reader
  // opens it.
  static void writeBytes(const std::string &file, const std::string &bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
  }
  // Whether xmllint reads the file as well-formed XML.
  static bool xmllintReads(const std::string &file) {
    // A result of 0 needs xmllint to have run and accepted the file, so a machine without xmllint
    // gives false here too. Its messages are dropped; --noout keeps it from printing the document.
    return std::system(("xmllint --noout " + file + " 2>/dev/null").c_str()) == 0;
  }

  // xwAttrs builds an attribute list from "name=value" words joined by "|";
  // xrWalk prints every element the reader meets, with its attributes,
  // type and text, and then whether the reader had an error and where.
  static constexpr const char *kHelpers = R"(
string[*,*] xwAttrs(string spec) {
  long n = 0; long at; string word; string rest = spec; string[*,*] a = new string[20, 2];
  while (rest != "") {
    at = strfind(rest, "|");
    if (at < 0) { word = rest; rest = ""; } else { word = strext(rest, 0, at); rest = strext(rest, at + 1, 100000); }
    at = strfind(word, "=");
    a[n, 0] = strext(word, 0, at); a[n, 1] = strext(word, at + 1, 100000); n++;
  }
  return a;
}
void xrChildren(XMLreader r, string parent, long depth) {
  string[*,*] a = new string[1, 2]; string name; long t; long i;
  name = r.getNextElementName(parent, a);
  while (name != "") {
    0 <: repeatchar(' ', depth) <: name;
    for (i = 0; i <= a.top1(); i++) 0 <: " " <: a[i, 0] <: "=[" <: a[i, 1] <: "]";
    t = r.getCurrentElementType(name);
    if (t == kXMLElementData) 0 <: " text=[" <: r.getCurrentElementValue(name) <: "]\n";
    else if (t == kXMLElementSubElements) { 0 <: "\n"; xrChildren(r, name, depth + 1); }
    else if (t == kXMLElementEmpty) 0 <: " empty\n";
    else 0 <: " type error\n";
    name = r.getNextElementName(parent, a);
  }
}
string xrWalk(string file) {
  XMLreader r = new XMLreader(file); string root = r.open();
  0 <: "root=[" <: root <: "]\n";
  if (root != "") xrChildren(r, root, 1);
  0 <: "error=" <: r.hadError() <: " line=" <: r.getLastLineRead() <: "\n";
  r.close();
  return "";
}
// The text (attr 0) or the first attribute's value (attr 1) of the root's first child.
string xrOneValue(string file, long attr) {
  XMLreader r = new XMLreader(file); string root = r.open(); string[*,*] a = new string[1, 2];
  string name = r.getNextElementName(root, a); string v;
  if (r.getCurrentElementType(name) != kXMLElementData) return "not text";
  v = r.getCurrentElementValue(name);
  r.close();
  if (attr) return a[0, 1];
  return v;
}
string xwTry(string file, string steps) {
  cException e; XMLwriter w = new XMLwriter(file); long at; string step; string rest = steps;
  try {
    w.open();
    while (rest != "") {
      at = strfind(rest, " ");
      if (at < 0) { step = rest; rest = ""; } else { step = strext(rest, 0, at); rest = strext(rest, at + 1, 100000); }
      if (step == "-") w.pop(); else if (strfind(step, "-") == 0) w.pop(strext(step, 1, 100)); else w.push(step);
    }
    w.close();
  } catch e { return e.text(); }
  return "ok";
}
)";

  // Static because SetUpTestSuite fills both before a test object exists and the tests share them
  // afterwards.
  static inline TestLibraryHome home_;
  static inline fs::path scratch_;
};

// ---- Writer ----

TEST_F(XMLFiles, TheWriterPutsEachElementOnItsLines) {
  const std::string file = path("lines.xml");
  // The 62 printed is the length of the VIEWER_SIZE start tag with its indent: 2 blanks, 12 for
  // the name with its bracket, 9 and 9 for x and y, 14 for width, 15 for height and 1 for the
  // closing bracket. The TRUE given to push and the FALSE given to pop keep both tags on one line,
  // as push_pop does for the same element. PICKLIST goes without them and gets its end tag on a
  // line of its own.
  ASSERT_EQ(run("XMLwriter gXw = new XMLwriter(" + languageLiteral(file) +
                ");\n"
                "gXw.open(); gXw.push(\"COLLECTION\");\n"
                "gXw.push_pop(\"NAME\", \"Stamps\");\n"
                "gXw.push_pop(\"T\", \"a<b & c \\\"q\\\"\\nnext\");\n"
                "gXw.push(\"METADATA\");\n"
                "0 <: gXw.push(\"VIEWER_SIZE\", xwAttrs(\"x=2.00|y=5.00|width=60.00|height=35.00\"), TRUE) "
                "<: \"\\n\";\n"
                "gXw.pop(\"VIEWER_SIZE\", FALSE);\n"
                "gXw.push_pop(\"VIEWER_SIZE\", \"\", xwAttrs(\"x=2.00|y=5.00|width=60.00|height=35.00\"));\n"
                "gXw.push_pop(\"Q\", \"v\", xwAttrs(\"one=say \\\"hi\\\"|two=it's \\\"so\\\"\"));\n"
                "gXw.push(\"PICKLIST\", xwAttrs(\"name=Grades|count=0\")); gXw.pop(\"PICKLIST\");\n"
                "gXw.pop(\"METADATA\"); gXw.pop(\"COLLECTION\"); gXw.close();"),
            "62\n");
  // The line break inside T is stored as a backslash and an n, so the text stays on one line.
  // Quotes in text are left alone. An attribute that holds double quotes is put in single quotes,
  // and one that holds both kinds keeps double quotes around it and writes the inner ones as
  // &quot;.
  EXPECT_EQ(readFile(file),
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
            "<COLLECTION>\n"
            " <NAME>Stamps</NAME>\n"
            " <T>a&lt;b &amp; c \"q\"\\nnext</T>\n"
            " <METADATA>\n"
            "  <VIEWER_SIZE x=\"2.00\" y=\"5.00\" width=\"60.00\" height=\"35.00\"></VIEWER_SIZE>\n"
            "  <VIEWER_SIZE x=\"2.00\" y=\"5.00\" width=\"60.00\" height=\"35.00\"></VIEWER_SIZE>\n"
            "  <Q one='say \"hi\"' two=\"it's &quot;so&quot;\">v</Q>\n"
            "  <PICKLIST name=\"Grades\" count=\"0\">\n"
            "  </PICKLIST>\n"
            " </METADATA>\n"
            "</COLLECTION>\n");
  EXPECT_TRUE(xmllintReads(file));
}

TEST_F(XMLFiles, LongStartTagsAndTextsWrapAtBlanksBeforeColumnOneHundred) {
  const std::string file = path("wrap.xml");
  // Thirty characters make the breaks countable. The start of A takes 3 columns and an attribute
  // 35, so a and b end at 73 and c would end at 108. In L the indent and three words take 94
  // columns and a fourth word would reach 125.
  const std::string word = std::string(30, 'w');
  const std::string longText = word + " " + word + " " + word + " " + word + " " + word;
  const std::string noBlanks(250, 'x');
  ASSERT_EQ(run("XMLwriter gXw2 = new XMLwriter(" + languageLiteral(file) +
                ");\n"
                "gXw2.open(); gXw2.push(\"C\");\n"
                "gXw2.push_pop(\"A\", \"v\", xwAttrs(\"a=" +
                word + "|b=" + word + "|c=" + word +
                "\"));\n"
                "gXw2.push_pop(\"L\", " +
                languageLiteral(longText) + ");\n" + "gXw2.push_pop(\"N\", " + languageLiteral(noBlanks) +
                ");\n"
                "gXw2.pop(); gXw2.close();"),
            "");
  // A start tag that was broken also moves its text and end tag to lines of their own, even for
  // the single letter v. The 250 letters of N have no blank to break at and stay whole, past
  // column one hundred.
  EXPECT_EQ(readFile(file), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<C>\n"
                            " <A a=\"" +
                                word + "\" b=\"" + word + "\"\n c=\"" + word + "\">\n  v\n </A>\n" +
                                " <L>\n  " + word + " " + word + " " + word + "\n  " + word + " " + word +
                                "\n </L>\n <N>\n  " + noBlanks + "\n </N>\n</C>\n");
  EXPECT_TRUE(xmllintReads(file));
}

TEST_F(XMLFiles, TheWriterRefusesTooDeepAPushAndAWrongPop) {
  std::string deep;
  // Every E is followed by a blank, so xwTry finds an empty rest after the last one and makes at
  // most twenty pushes. The refusal therefore comes no later than the twentieth.
  for (int i = 0; i < 20; ++i)
    deep += "E ";
  EXPECT_EQ(run("0 <: xwTry(" + languageLiteral(path("deep.xml")) + ", " + languageLiteral(deep) + ");"),
            "XMLwriter::push: Attempt to push more than 20 levels.");
  // A step that begins with a dash pops the element named after it. Here RECORD is still open
  // inside DATA, so naming DATA is an error and not a way to close both.
  EXPECT_EQ(run("0 <: xwTry(" + languageLiteral(path("pop.xml")) + ", \"DATA RECORD -DATA\");"),
            "XMLwriter::pop: Expected to pop DATA; found RECORD.");
  // A bare dash pops whatever is on top. The first one closes A and the second finds nothing left.
  EXPECT_EQ(run("0 <: xwTry(" + languageLiteral(path("empty.xml")) + ", \"A - -\");"),
            "XMLwriter::pop: Popping an empty stack.");
}

TEST_F(XMLFiles, AFailedOrUnfinishedWriteLeavesThePreviousFile) {
  const std::string file = path("kept.xml");
  writeBytes(file, "the previous file");
  // Written but never closed: nothing takes the file's place.
  ASSERT_EQ(
      run("XMLwriter gXw3 = new XMLwriter(" + languageLiteral(file) + "); gXw3.open(); gXw3.push(\"C\");"),
      "");
  EXPECT_EQ(readFile(file), "the previous file");
  // Files may not grow past 4000 bytes: the write fails part-way.
  std::string out;
  {
    // An element V takes 19 bytes with its indent and line end, so 2000 of them need about 38000
    // bytes and the limit is met after some two hundred. The limit ends with this block, because
    // the whole write further down must not fall under it.
    const FileSizeLimit full(4000);
    out = run("string xwBig(string file) { cException e; long i; XMLwriter w = new XMLwriter(file);\n"
              "  try { w.open(); w.push(\"C\");\n"
              "    for (i = 0; i < 2000; i++) w.push_pop(\"V\", \"some value\");\n"
              "    w.pop(); w.close(); } catch e { return e.text(); }\n"
              "  return \"written\"; }\n"
              "0 <: xwBig(" +
              languageLiteral(file) + ");");
  }
  // The text comes from the exception that xwBig caught; had the write gone through, it would be
  // "written".
  EXPECT_NE(out.find("XMLwriter"), std::string::npos) << out;
  EXPECT_EQ(readFile(file), "the previous file");
  // Counts the names that begin with kept.xml: the file itself and the one that gXw3 still has
  // open beside it. A third would mean that the failed write left its own behind.
  int entries = 0;
  for (const auto &entry : fs::directory_iterator(scratch_))
    entries += entry.path().filename().string().starts_with("kept.xml");
  EXPECT_EQ(entries, 2) << "only the writer left open keeps its file beside";
  // A whole write takes the place of the file.
  ASSERT_EQ(run("0 <: xwTry(" + languageLiteral(file) + ", \"C -C\");"), "ok");
  EXPECT_EQ(readFile(file), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<C>\n</C>\n");
}

// ---- Values read back as written ----

TEST_F(XMLFiles, EveryValueReadsBackAsItWasWritten) {
  // Each value as an expression of the language.
  const std::string values[] = {
      languageLiteral("D:\\Images\\nature.jpg"),
      languageLiteral("a\\\\nb and \\n and \\"),
      languageLiteral("line one\nline two"),
      languageLiteral("carriage\rreturn"),
      languageLiteral("a<b & c > d"),
      languageLiteral("\"quoted\" and it's"),
      languageLiteral("&quot; &amp;lt; &#92; &#13;"),
      languageLiteral("tab\tinside"),
      languageLiteral("\xe9t\xe9 \x80 \xa3"),
      "repeatchar('z', 3000)",
      "gXwords",
  };
  // Builds a text of 428 characters, long enough to be wrapped, with a second blank after word3,
  // word10 and so on up to word59. A reader that merged blanks, or lost one where the line was
  // broken, would give back a different string.
  ASSERT_EQ(run("string gXwords = \"start\"; long gXi;\n"
                "for (gXi = 0; gXi < 60; gXi++) gXwords = sprintf(\"%s word%d%s\", gXwords, gXi, "
                "gXi % 7 == 3 ? \" \" : \"\");\n"
                "gXwords = sprintf(\"%s end\", gXwords);"),
            "");
  const std::string file = path("values.xml");
  for (const std::string &v : values) {
    SCOPED_TRACE(v.substr(0, 60));
    // The same value goes in as the text of V and as its attribute, because the two are written by
    // different quoting rules.
    ASSERT_EQ(run("XMLwriter gXv = new XMLwriter(" + languageLiteral(file) +
                  "); gXv.open(); gXv.push(\"C\");\n" +
                  "string[*,*] gXa = new string[1, 2]; gXa[0, 0] = \"v\"; gXa[0, 1] = " + v +
                  ";\n"
                  "gXv.push_pop(\"V\", " +
                  v + ", gXa); gXv.pop(); gXv.close();"),
              "");
    // The comparison is made inside the language, so carriage returns and bytes above 127 need not
    // survive being printed. xrOneValue returns "not text" when the element is of another type,
    // which also fails here.
    EXPECT_TRUE(hasValues(run, {{"xrOneValue(" + languageLiteral(file) + ", 0) == " + v, "1"},
                                {"xrOneValue(" + languageLiteral(file) + ", 1) == " + v, "1"}}));
    EXPECT_TRUE(xmllintReads(file));
  }
}

// ---- Reader ----

TEST_F(XMLFiles, TheReaderAcceptsTheFormsOfTheFile) {
  const std::string file = path("forms.xml");
  // Carriage returns end the lines, and the last tag has no line end after it. The bytes hold 14
  // lines, which is the count expected at the end.
  writeBytes(file, "<?xml version=\"1.0\"?>\r\n<!-- a comment -->\r\n<COLLECTION>\r\n"
                   " <NAME>\r\n   three \r\n\t lines\r\n  here </NAME>\r\n"
                   " <PICKLIST name='single' count=\"2\">\r\n     </PICKLIST>\r\n"
                   " <SPREAD a=\"1\"\r\n   b=\"2\">v</SPREAD>\r\n"
                   " <SELF x=\"1\"/><SELF2/>\r\n"
                   " <Q>\"quoted\" &quot;</Q>\r\n"
                   "</COLLECTION>");
  // Runs of blanks, tabs and line ends inside a text become one blank, and blanks around it go.
  // PICKLIST holds nothing but blanks and so counts as empty. SPREAD shows two attributes, SELF
  // one and SELF2 none, so the array passed to the reader is fitted to the element at hand. In
  // text, &quot; is handed on as it stands.
  EXPECT_EQ(run("xrWalk(" + languageLiteral(file) + ");"), "root=[COLLECTION]\n"
                                                           " NAME text=[three lines here]\n"
                                                           " PICKLIST name=[single] count=[2] empty\n"
                                                           " SPREAD a=[1] b=[2] text=[v]\n"
                                                           " SELF x=[1] empty\n"
                                                           " SELF2 empty\n"
                                                           " Q text=[\"quoted\" &quot;]\n"
                                                           "error=FALSE line=14\n");
}

TEST_F(XMLFiles, TheReaderReportsWhereItStopped) {
  // The member walk is the whole output of xrWalk: the elements met before the error and then the
  // line that was reached.
  struct Case {
    const char *what;
    std::string bytes;
    std::string walk;
  };
  const std::string head = "<?xml version=\"1.0\"?>\n<COLLECTION>\n";
  const Case cases[] = {
      {"blanks around an attribute's equals sign", head + " <A x = \"1\">v</A>\n</COLLECTION>\n",
       "root=[COLLECTION]\nerror=TRUE line=3\n"},
      {"an end tag that is not the parent's", head + " <DATA>\n </RECORD>\n</COLLECTION>\n",
       "root=[COLLECTION]\n DATA type error\nerror=TRUE line=4\n"},
      {"a file that ends inside an element", head + " <DATA>\n  <RECORD>\n   <FIELD fname=\"a\">x",
       "root=[COLLECTION]\n DATA\n  RECORD\n   FIELD fname=[a] text=[]\nerror=TRUE line=5\n"},
      {"an unquoted attribute value", head + " <A x=1>v</A>\n</COLLECTION>\n",
       "root=[COLLECTION]\nerror=TRUE line=3\n"},
      {"no root tag", "<?xml version=\"1.0\"?>\n\n", "root=[]\nerror=TRUE line=2\n"},
  };
  // After an error the reader gives an empty name, which ends the loops in xrChildren, so the walk
  // returns and can print the error and the line.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = path("bad.xml");
    writeBytes(file, c.bytes);
    EXPECT_EQ(run("xrWalk(" + languageLiteral(file) + ");"), c.walk);
  }
  EXPECT_EQ(run("xrWalk(" + languageLiteral(path("missing.xml")) + ");"), "root=[]\nerror=TRUE line=0\n");
}

} // namespace
