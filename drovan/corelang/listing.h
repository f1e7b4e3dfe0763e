// The listing: formatted lines to the console, and the disassembler that
// prints word code one instruction at a time (the instruction lines of
// cProcDump, the generator's and the interpreter's traces use them).
//
// A listing line is formatted into a 256-byte buffer and cut there. There
// is no listing file: every line goes to the console.
#ifndef DROVAN_CORELANG_LISTING_H
#define DROVAN_CORELANG_LISTING_H

#include <cstdint>
#include <functional>

#include "corelang/opcodes.h"

class cQelUserProcSym;

constexpr int kQelListLineBytes = 256;

// Formats a line and writes it, with a newline, to the console.
void Qel_ListLine(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Formats a line and drops it.
void Qel_ListLineNoEcho(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Writes the characters from begin up to end, then a newline, to stderr.
void Qel_ListPartialLine(const char *begin, const char *end);
// There is no listing file; these keep the callers' protocol.
void Qel_OpenListingFile();
void Qel_CloseListingFile();

// What the disassembler asks of the symbol tables, and nothing more: the
// length of a procedure's code and the names its operands refer to. The
// one in use reads the symbol tables; tests put their own in its place.
// This base class knows no names and no code lengths. A name is null when
// unknown, and lists as "???".
class QelListingSymbols {
public:
  virtual ~QelListingSymbols() = default;
  // Code length in bytes, version word included; -1 when unknown.
  virtual int32_t codeLength(const cQelUserProcSym *proc) const;
  // The argument or local of proc at that frame offset.
  virtual const char *localName(const cQelUserProcSym *proc, int16_t offset) const;
  // The global variable (or procedure) whose storage is at address.
  virtual const char *globalName(uint32_t address) const;
  // The procedure symbol at address.
  virtual const char *procName(uint32_t address) const;
  // The variable symbol at address.
  virtual const char *symbolName(uint32_t address) const;
  // The name of a type code, "[*]" etc. added for arrays.
  virtual const char *typeName(int16_t type) const;
};

// The one in use; null restores the symbol tables.
void Qel_SetListingSymbols(const QelListingSymbols *symbols);
const QelListingSymbols &Qel_ListingSymbols();

// Receives each formatted line, without its newline.
using QelListingOut = std::function<void(const char *line)>;

// Lists the instruction at offset of a code block of codeLength bytes
// (version word included) and returns its length in bytes. Malformed code
// (an offset that starts no instruction, an unknown opcode, operands that
// would run past codeLength) lists nothing and returns 0 with *status set;
// nothing at or past codeLength is read.
int32_t Qel_ListInstruction(const uint8_t *code, int32_t codeLength, int32_t offset,
                            const cQelUserProcSym *proc, const QelListingSymbols &symbols,
                            const QelListingOut &out, QelCodeStatus *status);

// Lists the code part of a procedure's details: "Code:", "Procedure
// Version Number = %ld", then each instruction from offset 4 to codeLength. Stops at the first malformed
// instruction and returns false with *problem saying why and where.
bool Qel_ListCode(const uint8_t *code, int32_t codeLength, const cQelUserProcSym *proc,
                  const QelListingSymbols &symbols, const QelListingOut &out, QelCodeProblem *problem);

// Prints the instruction at offset of proc's code to the console and
// returns its length. Malformed code, or an offset outside the code, fails
// an internal check.
int16_t Qel_PrintInstruction(cQelUserProcSym *proc, char *code, int16_t offset);

// Qel_ListCode to the console, for a procedure's PrintDetails; only
// "Code:" for a procedure without code. Malformed code fails an internal check
// where it is met, after the instructions before it were printed.
void Qel_PrintCode(cQelUserProcSym *proc, char *code, int32_t codeLength);

// ---- Procedures and frames ------------------------------------------------------

// cProcDump: prints the details of the procedure, or of "Class::method" of
// a class defined in the language; a name that finds nothing is listed as
// such. Null counts as empty.
void Qel_PrintUserProc(const char *name);
// The details of every word-code procedure.
void Qel_PrintAllUserProcs();

// One slot of a frame: index, address, offset from fp, the slot as a long
// and as a double, a type name and a label.
void Qel_PrintSlot(char *fp, int16_t index, const char *typeName, const char *label);
// Every slot of proc's frame at fp up to sp: its arguments and locals by
// name, the six saved slots, then the temporaries.
void Qel_PrintFrame(cQelUserProcSym *proc, char *fp, char *sp);
// Every frame of the interpreter, the running one first. A frame's saved
// slots hold its caller's frame pointer, procedure and code (32-bit low
// addresses in the first 4 bytes, as every pointer slot), program counter,
// argument count and native-entry marker. Frames that leave the language
// stack, or do not lie below the frame after them, fail an internal check.
void Qel_PrintAllFrames();

#endif
