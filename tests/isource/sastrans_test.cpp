// The SAS transport reader: files written by libreadstat (an independent
// writer, Debian's readstat) and files of the tests' own writer for what no
// tool writes: several members, blank observations and damage of every kind.
#include <gtest/gtest.h>

#include <readstat.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

#include "corelang/array.h"
#include "corelang/error.h"
#include "corelang/exception.h"
#include "isource/sastrans.h"
#include "scratch.h"
#include "xptwriter.h"

namespace {

// The text of the error a call raised, "" when it raised none.
template <typename F>
std::string raised(F &&body) {
  // Qel_Protect runs the body and hands back the exception it raised, or null, so the test goes on
  // after an error. An exception that has no text also gives "", so the result alone does not tell
  // the two apart.
  cQelException *e = Qel_Protect(body);
  return e && e->GetText() ? e->GetText() : "";
}

// One observation as text: numbers with %g, strings quoted, NIL as ".".
std::string show(cQelArray *row) {
  if (!row)
    return "nil";
  std::string out;
  for (int32_t i = 0; i < row->extent(1); ++i) {
    Any v = row->getAny(i);
    if (!out.empty())
      out += ",";
    // NIL is sorted out before the type code is looked at, so a missing number and a missing
    // string both come out as a bare dot. A string that really holds a dot would show as '.' in
    // quotes.
    if (v.isNil()) {
      out += ".";
    } else if (v.typeCode() == kQelTypeString) {
      out += "'" + std::string(static_cast<const char *>(v.payloadPointer())) + "'";
    } else {
      char text[40];
      // %g keeps six significant digits, which is why the expected rows hold 12345.2 for 12345.25
      // and 1e+06 for a million. Tests that need more precision compare getAny() itself.
      std::snprintf(text, sizeof text, "%g", v.getAny());
      out += text;
    }
  }
  return out;
}

// Each row is turned into text before the next one is fetched, because the reader fills the same
// array for every observation; collected pointers would all show the last row. The reader is left
// at the end of its dataset.
std::vector<std::string> readAll(cQelSasTransport *t) {
  std::vector<std::string> rows;
  while (cQelArray *row = t->GetNextRecord())
    rows.push_back(show(row));
  return rows;
}

// Gives the descriptor of column i, counted from 0. The reader must have been Reset to a dataset
// first, and the cast relies on the metadata array holding cQelSasFieldInfo pointers.
cQelSasFieldInfo *field(cQelSasTransport *t, int i) {
  return static_cast<cQelSasFieldInfo *>(t->GetMetadata()->getPointer(i));
}

// ---- Files written by libreadstat ----

ssize_t writeToFd(const void *data, size_t length, void *context) {
  // The context is the &fd given to readstat_begin_writing_xport, so that descriptor must stay
  // alive and open until readstat_end_writing has returned.
  return write(*static_cast<int *>(context), data, length);
}

// Writes a dataset of three columns and four rows whose values the test below expects one by one.
// It returns void because the ASSERT macros need that; a failed one leaves this helper but not the
// test that called it.
void writeWithReadstat(const std::string &path) {
  int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  readstat_writer_t *w = readstat_writer_init();
  readstat_set_data_writer(w, &writeToFd);
  readstat_writer_set_file_format_version(w, 5);
  readstat_writer_set_table_name(w, "CARS");
  readstat_variable_t *x = readstat_add_variable(w, "PRICE", READSTAT_TYPE_DOUBLE, 8);
  readstat_variable_set_label(x, "Price in dollars");
  readstat_variable_set_format(x, "DOLLAR10.2");
  readstat_variable_t *s = readstat_add_variable(w, "MAKE", READSTAT_TYPE_STRING, 12);
  readstat_variable_set_label(s, "Maker");
  // A numeric column stored in 4 bytes instead of 8. Its values, -2, 0.5, 1e6 and 0, need few
  // fraction digits, so the short form holds them exactly.
  readstat_variable_t *y = readstat_add_variable(w, "SHORTN", READSTAT_TYPE_DOUBLE, 4);
  // The 4 announces the number of rows and has to change together with the table below. The
  // variables must all be added before this call.
  ASSERT_EQ(readstat_begin_writing_xport(w, &fd, 4), READSTAT_OK);
  struct Row {
    double price;
    const char *make;
    double shortn;
    bool missing;
  } rows[] = {{1.0, "AB", -2.0, false},
              {0.0, "", 0.5, true},
              {12345.25, "Bristol Cars", 1e6, false},
              {-0.1, "x", 0.0, false}};
  for (const Row &r : rows) {
    readstat_begin_row(w);
    // The flag concerns PRICE alone. In the second row it gives the first dot of ".,.,0.5"; the
    // second dot comes from the empty MAKE, which is read back as NIL.
    if (r.missing)
      readstat_insert_missing_value(w, x);
    else
      readstat_insert_double_value(w, x, r.price);
    readstat_insert_string_value(w, s, r.make);
    readstat_insert_double_value(w, y, r.shortn);
    readstat_end_row(w);
  }
  ASSERT_EQ(readstat_end_writing(w), READSTAT_OK);
  readstat_writer_free(w);
  ::close(fd);
}

// Follows one reader through its whole life: Open, the list of names, Reset to choose a dataset,
// the metadata, a full sequential read, then access by number after the end was reached.
TEST(SasTransport, ReadsWhatReadstatWrites) {
  Scratch dir("xpt");
  const std::string path = dir / "cars.xpt";
  writeWithReadstat(path);
  EXPECT_EQ(cQelSasTransport::cdIsSasDataset(path.c_str()), 1);
  cQelSasTransport *t = cQelSasTransport::create();
  ASSERT_EQ(t->Open(path.c_str()), 1);
  cQelArray *names = t->GetDatasetNames();
  ASSERT_EQ(names->extent(1), 1);
  EXPECT_STREQ(names->getString(0), "CARS");
  ASSERT_EQ(t->Reset(""), 1);
  EXPECT_STREQ(t->GetDatasetName(), "CARS");
  ASSERT_EQ(t->GetMetadata()->extent(1), 3);
  EXPECT_STREQ(field(t, 0)->myName, "PRICE");
  EXPECT_STREQ(field(t, 0)->myLabel, "Price in dollars");
  // The writer was given DOLLAR10.2 as one text; the reader reports it as the name, a width of 10
  // and 2 decimals.
  EXPECT_STREQ(field(t, 0)->myFormat, "DOLLAR");
  EXPECT_EQ(field(t, 0)->myFormatLength, 10);
  EXPECT_EQ(field(t, 0)->myFormatDecimals, 2);
  EXPECT_EQ(field(t, 0)->myIsNumeric, 1);
  EXPECT_EQ(field(t, 0)->myLength, 8);
  EXPECT_STREQ(field(t, 1)->myName, "MAKE");
  EXPECT_STREQ(field(t, 1)->myLabel, "Maker");
  EXPECT_EQ(field(t, 1)->myIsNumeric, 0);
  EXPECT_EQ(field(t, 1)->myLength, 12);
  EXPECT_EQ(field(t, 2)->myLength, 4);
  EXPECT_EQ(readAll(t),
            (std::vector<std::string>{"1,'AB',-2", ".,.,0.5", "12345.2,'Bristol Cars',1e+06", "-0.1,'x',0"}));
  EXPECT_EQ(t->AtEof(), 1);
  EXPECT_EQ(show(t->GetNthRecord(3)), "12345.2,'Bristol Cars',1e+06");
  EXPECT_EQ(t->GetNthRecord(1)->getAny(0).getAny(), 1.0);
  // -0.1 has no finite binary or hexadecimal fraction, so it is compared with a tolerance, while
  // the 1 above is exact. Record numbers count from 1.
  EXPECT_NEAR(t->GetNthRecord(4)->getAny(0).getAny(), -0.1, 1e-15);
  EXPECT_EQ(t->Close(), 1);
  EXPECT_EQ(t->Close(), 0);
}

// ---- Files of the tests' own writer ----

using xpt::Var;

// The numbers are given as raw bytes. In 41 10 the first byte is 64 + 1, an exponent of 1, and the
// fraction is 1/16, so the value is 16 * 1/16 = 1. C1 20 adds the sign bit and a fraction of 2/16,
// which gives -2. A dot, underscore or letter followed by seven zero bytes is a missing value.
TEST(SasTransport, DecodesNumbersAndMissingValues) {
  Scratch dir("xptnum");
  const std::string path = dir / "n.xpt";
  xpt::Member m{"NUMS", {{"N", true, 8, 0}, {"C", false, 4, 8}}, ""};
  const char *cases[][2] = {
      {"\x41\x10\0\0\0\0\0\0", "1"}, {"\xC1\x20\0\0\0\0\0\0", "-2"}, {"\0\0\0\0\0\0\0\0", "0"},
      {"\x40\0\0\0\0\0\0\0", "0"},   {".\0\0\0\0\0\0\0", "."},       {"A\0\0\0\0\0\0\0", "."},
      {"_\0\0\0\0\0\0\0", "."},      {"Z\0\0\0\0\0\0\0", "."},       {".\0\0\0\0\0\0\x01", "-1.79769e+308"},
  };
  // ". ...1" is not missing: it is the IBM number with exponent byte 0x2E.
  const char *texts[] = {"AB  ", ".   ", "    ", " AB ", "A\0\0\0", ". x "};
  // Each row is 12 bytes, 8 for N and 4 for C. The lengths are passed explicitly because the
  // literals contain zero bytes. The texts are used in rotation: case 7 takes text 7 % 6 = 1, the
  // lone dot.
  for (std::size_t i = 0; i < std::size(cases); ++i)
    m.data += std::string(cases[i][0], 8) + std::string(texts[i % std::size(texts)], 4);
  xpt::Member one = m;
  writeBytes(path, xpt::file({m}));
  cQelSasTransport *t = cQelSasTransport::create();
  ASSERT_EQ(t->Open(path.c_str()), 1);
  // The member is called NUMS, so this also shows that names are matched without regard to case.
  ASSERT_EQ(t->Reset("nums"), 1);
  std::vector<std::string> rows = readAll(t);
  ASSERT_EQ(rows.size(), std::size(cases));
  // What the six texts become: trailing blanks and zero bytes are dropped, leading blanks stay,
  // and a lone dot or an all-blank field is NIL. A dot with more text after it remains a string.
  const char *shown[] = {"'AB'", ".", ".", "' AB'", "'A'", "'. x'"};
  for (std::size_t i = 0; i < std::size(cases) - 1; ++i)
    EXPECT_EQ(rows[i], std::string(cases[i][1]) + "," + shown[i % std::size(shown)]) << i;
  EXPECT_NE(rows.back().substr(0, 1), ".");
  t->Close();
}

// Builds a member with 11-byte rows, X in bytes 0 to 7 and S in bytes 8 to 10. Texts are cut or
// blank-padded to 3 characters so that the rows stay aligned.
xpt::Member twoColumns(const std::string &name, std::vector<std::pair<double, std::string>> rows) {
  xpt::Member m{name, {{"X", true, 8, 0, "Ex", "BEST", 12, 0}, {"S", false, 3, 8, "Ess"}}, ""};
  for (auto &[x, s] : rows)
    m.data += xpt::ibm(x) + xpt::padded(s, 3);
  return m;
}

TEST(SasTransport, MembersBlankObservationsAndRandomAccess) {
  Scratch dir("xptmem");
  const std::string path = dir / "two.xpt";
  // 11-byte rows: the first member's data ends in the middle of a record,
  // with a blank observation before a last one (blanks as a number are a
  // tiny IBM value, not a missing one).
  xpt::Member first = twoColumns("FIRST", {{1, "a"}, {2, "bb"}, {3, "ccc"}});
  // The data is now 5 * 11 = 55 bytes, and the writer fills the record with 25 blanks, room for
  // two more rows. The reader must drop those two yet keep the blank row here, since a real one
  // follows it.
  first.data += std::string(11, ' ') + xpt::ibm(5) + "eee";
  xpt::Member second = twoColumns("SECOND", {{10, "x"}});
  writeBytes(path, xpt::file({first, second}));
  cQelSasTransport *t = cQelSasTransport::create();
  ASSERT_EQ(t->Open(path.c_str()), 1);
  // Open alone selects no dataset, so reading is an error until Reset has succeeded; the names can
  // be listed before that.
  EXPECT_EQ(raised([&] { t->GetNextRecord(); }), "Dataset not open within cdSasTransport");
  cQelArray *names = t->GetDatasetNames();
  ASSERT_EQ(names->extent(1), 2);
  EXPECT_STREQ(names->getString(0), "FIRST");
  EXPECT_STREQ(names->getString(1), "SECOND");
  ASSERT_EQ(t->Reset(nullptr), 1);
  EXPECT_STREQ(field(t, 0)->myLabel, "Ex");
  EXPECT_STREQ(field(t, 0)->myFormat, "BEST");
  EXPECT_EQ(field(t, 0)->myFormatLength, 12);
  EXPECT_EQ(readAll(t), (std::vector<std::string>{"1,'a'", "2,'bb'", "3,'ccc'", "3.68783e-40,.", "5,'eee'"}));
  EXPECT_EQ(t->GetNextRecord(), nullptr);
  // The same array for every observation; after the n-th, the next one.
  ASSERT_EQ(t->Reset("first"), 1);
  cQelArray *row = t->GetNthRecord(1);
  EXPECT_EQ(show(row), "1,'a'");
  EXPECT_EQ(t->GetNextRecord(), row);
  EXPECT_EQ(show(row), "2,'bb'");
  // The dataset has five observations and numbering starts at 1, so 6 and 0 are the nearest
  // numbers outside on either side. Both raise an error, whereas reading on past the end returns
  // null.
  EXPECT_EQ(raised([&] { t->GetNthRecord(6); }), "Failed to find record #6 in SAS transport file");
  EXPECT_EQ(raised([&] { t->GetNthRecord(0); }), "Failed to find record #0 in SAS transport file");
  ASSERT_EQ(t->Reset("second"), 1);
  EXPECT_STREQ(t->GetDatasetName(), "SECOND");
  EXPECT_EQ(readAll(t), (std::vector<std::string>{"10,'x'"}));
  // An unknown name is reported through the return value and raises nothing.
  EXPECT_EQ(t->Reset("third"), 0);
  t->Close();
}

TEST(SasTransport, ObservationsEndingOnARecordBoundary) {
  Scratch dir("xptend");
  // 16-byte rows: five fill one record exactly; the file ends there, or the
  // next member follows.
  xpt::Member m{"EXACT", {{"A", true, 8, 0}, {"B", true, 8, 8}}, ""};
  for (int i = 0; i < 5; ++i)
    m.data += xpt::ibm(i) + xpt::ibm(-i);
  writeBytes(dir / "a.xpt", xpt::file({m}));
  // Here no padding separates the fifth row from the header of NEXT, so the reader has to
  // recognise the header record and not return its 80 bytes as five more rows.
  writeBytes(dir / "b.xpt", xpt::file({m, twoColumns("NEXT", {{1, "a"}})}));
  for (const char *name : {"a.xpt", "b.xpt"}) {
    cQelSasTransport *t = cQelSasTransport::create();
    ASSERT_EQ(t->Open((dir / name).c_str()), 1);
    ASSERT_EQ(t->Reset(nullptr), 1);
    EXPECT_EQ(readAll(t).size(), 5u) << name;
    EXPECT_EQ(show(t->GetNthRecord(5)), "4,-4");
    t->Close();
  }
}

TEST(SasTransport, DamagedFilesGiveClearErrors) {
  Scratch dir("xptbad");
  const std::string path = dir / "bad.xpt";
  const std::string fieldError = "I/O error in SAS field headers in cdSasTransport processing";
  // Writes the bytes, then returns the first error from Open or Reset. Closing is done outside the
  // protected call because a reader whose Open raised an error can still be open.
  auto resetError = [&](const std::string &bytes) {
    writeBytes(path, bytes);
    cQelSasTransport *t = cQelSasTransport::create();
    std::string e = raised([&] {
      t->Open(path.c_str());
      t->Reset(nullptr);
    });
    if (t->IsOpen())
      t->Close();
    return e;
  };
  xpt::Member good = twoColumns("GOOD", {{1, "a"}});

  xpt::Member zero = good;
  zero.vars.clear();
  EXPECT_EQ(resetError(xpt::file({zero})), fieldError);
  xpt::Member many = good;
  // The header promises 9999 descriptors while the file holds two, so the reader runs out of data
  // among the field headers.
  many.countText = "9999";
  EXPECT_EQ(resetError(xpt::file({many})), fieldError);
  xpt::Member letters = good;
  letters.countText = "ab  ";
  EXPECT_EQ(resetError(xpt::file({letters})), fieldError);
  // A value beyond the row that the last descriptor ends.
  xpt::Member beyond = good;
  // The last descriptor, B, ends at 0 + 4, so the row counts as 4 bytes long, while A would take
  // bytes 20 to 27.
  beyond.vars = {{"A", true, 8, 20}, {"B", false, 4, 0}};
  EXPECT_EQ(resetError(xpt::file({beyond})), fieldError);
  xpt::Member negative = good;
  negative.vars[1].position = -1;
  EXPECT_EQ(resetError(xpt::file({negative})), fieldError);
  xpt::Member empty = good;
  empty.vars[1].length = 0;
  EXPECT_EQ(resetError(xpt::file({empty})), fieldError);
  xpt::Member huge = good;
  huge.vars[1].position = 0x7FFF0000;
  EXPECT_EQ(resetError(xpt::file({huge})), fieldError);

  std::string bytes = xpt::file({good});
  std::string noObs = bytes;
  // Three file records, five member records and four records of descriptors (2 * 140 bytes, padded
  // to 320) come first, so the OBS header is record 12 counted from 0. Its type name starts at
  // column 20. The NAMESTR header below is record 7.
  noObs.replace(12 * 80 + 20, 3, "BAD");
  EXPECT_EQ(resetError(noObs), "Header record 9 mismatch in cdSasTransport processing");
  std::string noNamestr = bytes;
  noNamestr.replace(7 * 80 + 20, 3, "BAD");
  EXPECT_EQ(resetError(noNamestr), "Header record 8 mismatch in cdSasTransport processing");
  // This text is shorter than one 80-byte record, so the read itself fails. The 80 characters of
  // the next case make a full record, which then fails the comparison with the expected header.
  EXPECT_EQ(resetError("plain text, not a transport file\n"),
            "I/O error or file is not a SAS transport dataset");
  EXPECT_EQ(resetError(std::string(80, 'x')), "Unexpected header record; maybe not a SAS transport dataset");

  // Not a transport file: the reader stays open until it is closed.
  writeBytes(path, std::string(200, 'x'));
  cQelSasTransport *t = cQelSasTransport::create();
  EXPECT_EQ(raised([&] { t->Open(path.c_str()); }),
            "Unexpected header record; maybe not a SAS transport dataset");
  EXPECT_EQ(t->IsOpen(), 1);
  EXPECT_EQ(t->Close(), 1);
  EXPECT_EQ(cQelSasTransport::cdIsSasDataset(path.c_str()), 0);
  EXPECT_EQ(cQelSasTransport::cdIsSasDataset((dir / "missing").c_str()), 0);
  EXPECT_EQ(cQelSasTransport::cdIsSasDataset(nullptr), 0);
  // rfind with position 0 tests for a prefix; the rest of the message is not compared.
  EXPECT_EQ(raised([&] { t->Open((dir / "missing").c_str()); }).rfind("Couldn't open ", 0), 0u);
}

TEST(SasTransport, TruncationAtEveryLengthIsAnErrorOrFewerRows) {
  Scratch dir("xpttrunc");
  const std::string bytes = xpt::file({twoColumns("T", {{1, "a"}, {2, "b"}, {3, "c"}})});
  // The empty text belongs to the list because a cut inside the observations is no error: the
  // reader then returns the rows it can still make out.
  const std::vector<std::string> known = {"", "I/O error or file is not a SAS transport dataset",
                                          "Unexpected header record; maybe not a SAS transport dataset",
                                          "I/O error in SAS field headers in cdSasTransport processing"};
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    // A new file each time: truncating one in place is slow on some file systems.
    const std::string path = dir / ("t" + std::to_string(n) + ".xpt");
    writeBytes(path, bytes.substr(0, n));
    cQelSasTransport *t = cQelSasTransport::create();
    // Declared outside the protected body so that it keeps 0 when Open or Reset raises an error.
    std::size_t rows = 0;
    std::string e = raised([&] {
      t->Open(path.c_str());
      if (t->Reset(nullptr))
        rows = readAll(t).size();
    });
    EXPECT_NE(std::find(known.begin(), known.end(), e), known.end()) << n << ": " << e;
    EXPECT_LE(rows, 3u);
    if (t->IsOpen())
      t->Close();
    std::remove(path.c_str());
  }
}

TEST(SasTransport, ChangedDescriptorsNeverReadPastTheRow) {
  Scratch dir("xptmeta");
  const std::string path = dir / "m.xpt";
  writeBytes(path, xpt::file({twoColumns("M", {{1, "abc"}})}));
  cQelSasTransport *t = cQelSasTransport::create();
  ASSERT_EQ(t->Open(path.c_str()), 1);
  ASSERT_EQ(t->Reset(nullptr), 1);
  // The descriptors are changed after Reset, on a row of just 11 bytes. The stated length of 30000
  // must still give 'abc', the three bytes S really has.
  field(t, 1)->myLength = 30000;
  field(t, 0)->myIsNumeric = 0;
  // With X declared as text, the bytes 41 10 00 and so on of the number 1 are read as a string
  // that ends at the first zero byte. c_str() cuts the expected value at the same place.
  EXPECT_EQ(show(t->GetNextRecord()), std::string("'") + std::string(xpt::ibm(1).c_str()) + "','abc'");
  t->Close();
}

} // namespace
