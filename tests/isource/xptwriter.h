// A small transport-file writer of the tests' own, for files that no tool
// writes: several members, blank observations, damaged headers.
#ifndef DROVAN_TESTS_ISOURCE_XPTWRITER_H
#define DROVAN_TESTS_ISOURCE_XPTWRITER_H

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace xpt {

// One column of a dataset. The position is the byte offset within a row and, like the length, is
// written as given without any check, so tests can describe columns that overlap, are empty or lie
// outside the row.
struct Var {
  std::string name;
  bool numeric;
  int length;
  int position;
  std::string label = "";
  std::string format = "";
  int formatLength = 0;
  int formatDecimals = 0;
};

// One dataset. Nothing compares data or countText with vars, which is what lets a test write
// contradictory files.
struct Member {
  std::string name;
  std::vector<Var> vars;
  std::string data;           // the observations, packed
  std::string countText = ""; // the NAMESTR count as written; default: the count
};

// Returns exactly width characters, cutting longer text and filling up shorter text. The fixed
// columns of all headers and descriptors depend on that.
inline std::string padded(const std::string &text, std::size_t width, char pad = ' ') {
  std::string s = text.substr(0, width);
  s.resize(width, pad);
  return s;
}

inline std::string record(const std::string &text) { return padded(text, 80); }

inline void big16(std::string &out, std::size_t at, int v) {
  out[at] = static_cast<char>((v >> 8) & 0xFF);
  out[at + 1] = static_cast<char>(v & 0xFF);
}

inline void big32(std::string &out, std::size_t at, int32_t v) {
  // The value is shifted as unsigned, so a position of -1 is written as four FF bytes.
  for (int i = 0; i < 4; ++i)
    out[at + static_cast<std::size_t>(i)] =
        static_cast<char>((static_cast<uint32_t>(v) >> (24 - 8 * i)) & 0xFF);
}

// IBM/370 hexadecimal floating point, 8 bytes, for values the tests use.
inline std::string ibm(double v) {
  std::string out(8, '\0');
  // Zero has to leave here, since the second loop below would not end for it.
  if (v == 0)
    return out;
  unsigned char sign = v < 0 ? 0x80 : 0;
  if (v < 0)
    v = -v;
  int exponent = 0;
  // The loops bring v into the range from 1/16 up to but not including 1. For 5 that is one
  // division, to 0.3125, with exponent 1; the bytes become 41 50 and six zeros.
  while (v >= 1) {
    v /= 16;
    ++exponent;
  }
  while (v < 1.0 / 16) {
    v *= 16;
    --exponent;
  }
  out[0] = static_cast<char>(sign | (exponent + 64));
  uint64_t fraction = static_cast<uint64_t>(v * 72057594037927936.0); // 2^56
  for (int i = 1; i < 8; ++i)
    out[static_cast<std::size_t>(i)] = static_cast<char>((fraction >> (8 * (7 - i))) & 0xFF);
  return out;
}

inline const char *kLibrary =
    "HEADER RECORD*******LIBRARY HEADER RECORD!!!!!!!000000000000000000000000000000";
inline const char *kMember = "HEADER RECORD*******MEMBER  HEADER RECORD!!!!!!!000000000000000001600000000140";
inline const char *kDescriptor =
    "HEADER RECORD*******DSCRPTR HEADER RECORD!!!!!!!000000000000000000000000000000";
inline const char *kObs = "HEADER RECORD*******OBS     HEADER RECORD!!!!!!!000000000000000000000000000000";

// Numbers are stored with the high byte first, and bytes that are not set here stay zero. number
// counts the columns from 1.
inline std::string descriptor(const Var &v, int number) {
  std::string d(140, '\0');
  big16(d, 0, v.numeric ? 1 : 2);
  big16(d, 4, v.length);
  big16(d, 6, number);
  std::memcpy(&d[8], padded(v.name, 8).data(), 8);
  std::memcpy(&d[16], padded(v.label, 40).data(), 40);
  std::memcpy(&d[56], padded(v.format, 8).data(), 8);
  big16(d, 64, v.formatLength);
  big16(d, 66, v.formatDecimals);
  std::memcpy(&d[72], padded("", 8).data(), 8);
  big32(d, 84, v.position);
  return d;
}

inline std::string member(const Member &m) {
  std::string out = record(kMember) + record(kDescriptor);
  out += record("SAS     " + padded(m.name, 8) + "SASDATA 6.06    bsd4.2  13DEC26:10:00:00");
  out += record("13DEC26:10:00:00");
  std::string count = m.countText;
  if (count.empty()) {
    // The default count takes four digits, so two columns give 0002. A test's own countText goes
    // in as it is and should also have four characters to keep the columns after it in place.
    count = std::to_string(m.vars.size());
    count = std::string(count.size() < 4 ? 4 - count.size() : 0, '0') + count;
  }
  out += record(std::string("HEADER RECORD*******NAMESTR HEADER RECORD!!!!!!!000000") + count +
                "00000000000000000000");
  std::string names;
  for (std::size_t i = 0; i < m.vars.size(); ++i)
    names += descriptor(m.vars[i], static_cast<int>(i + 1));
  // Descriptors run on across record ends, and just their total is padded: two take 280 bytes and
  // get 40 more. A total that already fits gets nothing.
  if (names.size() % 80)
    names.resize(names.size() + 80 - names.size() % 80, '\0');
  out += names + record(kObs);
  std::string data = m.data;
  // Observations are padded with blanks, not zero bytes, so the filling looks just like blank rows
  // to a reader.
  if (data.size() % 80)
    data.resize(data.size() + 80 - data.size() % 80, ' ');
  return out + data;
}

inline std::string file(const std::vector<Member> &members) {
  std::string out = record(kLibrary);
  out += record("SAS     SAS     SASLIB  6.06    bsd4.2                          13DEC26:10:00:00");
  out += record("13DEC26:10:00:00");
  for (const Member &m : members)
    out += member(m);
  return out;
}

} // namespace xpt

#endif
