// Source files, line tables and breakpoints.
//
// For every procedure compiled from a source file while the debugger is in
// use, a cQelSrcProc records its file, its line range and a table from
// source lines to the code offsets of the statement marks in its word code.
// The debugger sets, clears, enables and disables breakpoints by patching a
// line's statement mark into a breakpoint instruction, attaches conditions
// compiled from short expressions, and moves the execution point within the
// stopped procedure. cQelBreakPt remembers each breakpoint by name so that
// it can be set again after its procedure is recompiled.
#ifndef DROVAN_CORELANG_SRCFILE_H
#define DROVAN_CORELANG_SRCFILE_H

#include "corelang/dbllist.h"
#include "corelang/sym.h"

#include <cstdint>
#include <cstdio>

class cQelSrcProc;
class cQelUserProcSym;

// One line-table entry. The code word holds the byte offset of the line's
// statement mark (always even) and the breakpoint state:
//   offset          no breakpoint
//   offset + 1      stop mark without condition
//   -offset         breakpoint enabled
//   -offset - 1     breakpoint disabled
struct SrcpMap {
  int16_t line;
  int16_t code;
  cQelUserProcSym *condproc; // condition procedure, or null
  char *condtext;            // condition text; the shared empty string when none
};

// The offset of a code word.
inline int16_t Qel_SrcpOffset(int16_t code) {
  int32_t magnitude = code < 0 ? -static_cast<int32_t>(code) : code;
  return static_cast<int16_t>(magnitude & ~1);
}

// Breakpoint kinds of setbreakatoffset.
inline constexpr int16_t kQelBreakClear = 0;
inline constexpr int16_t kQelBreakEnable = 1;
inline constexpr int16_t kQelBreakStopMark = 2;
inline constexpr int16_t kQelBreakDisable = 3;
inline constexpr int16_t kQelBreakSwitch = 4;

class cQelSrcFile : public cQelSym {
public:
  cQelSrcFile(const char *name, int16_t volume);

  void CopyParts() override;

  // The open stream; opens the file for reading when it is not open, after
  // reading its modification time. Null when the file cannot be examined.
  virtual FILE *openf();
  virtual void closef();
  // The record of that procedure with exactly that class (null: plain).
  virtual cQelSrcProc *findproc_byname(const char *name, cQelStructSym *cls);
  // The first record whose range holds the line; else, with nearest, the
  // record that starts soonest after it.
  virtual cQelSrcProc *findproc_byline(int16_t line, int16_t nearest);
  // 0 when a record was compiled from an older version of the file.
  virtual int16_t isvalid();
  virtual void updateModDate();
  virtual void remove_bkpts();

  // The head of sf_procs as a symbol list, for the list operations.
  cQelSym **procsHead() { return reinterpret_cast<cQelSym **>(&sf_procs); }

  cQelSrcProc *sf_procs = nullptr; // linked through sym_next
  FILE *sf_stream = nullptr;
  int16_t sf_volume = 0;
  int32_t sf_modtime = 0; // 0 when unknown
};

class cQelSrcProc : public cQelSym {
public:
  cQelSrcProc(const char *name, int16_t entries);

  virtual int16_t firstline() { return sp_firstline; }
  virtual int16_t nlines() { return sp_nlines; }
  // The first table line at or after line, with its breakpoint kind in
  // *kind: 0 none (or stop mark), 1 enabled, 2 enabled with condition,
  // 3 disabled, 4 disabled with condition. -1 when there is none.
  virtual int16_t nxtline(int16_t line, int16_t *kind);
  // The code offset of the line, or of the last table line before it.
  virtual int16_t linetopc(int16_t line);
  // The line of the offset, or of the last table entry before it.
  virtual int16_t pctoline(int16_t pc);
  // 0 when the procedure was compiled from a file older than time.
  virtual int16_t isvalid(int32_t time);
  // For the entry with exactly this line: 0 none, 1 enabled, 2 stop mark,
  // 3 disabled; -1 when there is no such entry.
  virtual int16_t tstbreak(int16_t line);
  virtual int16_t setbreak(int16_t line, int16_t kind, cQelUserProcSym *condproc);
  virtual int16_t setbreakatoffset(int16_t index, int16_t kind, cQelUserProcSym *condproc,
                                   const char *condtext);
  // Lets the user edit the condition of a line; returns the chosen procedure.
  virtual cQelUserProcSym *supply_condition(int16_t line);
  // Compiles a condition that sees this procedure's locals; 1 on success.
  virtual int16_t compile_condition(cQelUserProcSym *condproc, const char *text);
  virtual void remove_bkpts();
  // Moves the execution point of the stopped procedure to a line; 1 on
  // success, 0 when refused (it never enters or leaves a try block).
  virtual int32_t setPC(int16_t line);

  // The line of the index-th table entry of a procedure (a method when the
  // class name is not empty), and the base name of its file.
  static int16_t fileLineFromStmtLine(const char *procName, const char *className, int16_t index,
                                      char **fileName);

  // The entries, followed by one entry of zeros.
  SrcpMap *map() { return reinterpret_cast<SrcpMap *>(reinterpret_cast<char *>(this) + sizeof(cQelSrcProc)); }

  cQelSrcFile *sp_file = nullptr;
  cQelUserProcSym *sp_proc = nullptr;
  cQelStructSym *sp_class = nullptr;
  int16_t sp_firstline = 0;
  int16_t sp_nlines = 0;
  int16_t sp_nentries = 0;

private:
  int16_t indexOfLine(int16_t line);
  uint8_t *code();
};

class cQelBreakPt : public cQelDoubleList {
public:
  cQelBreakPt(const char *procName, const char *className, int16_t index, int16_t state, const char *condText,
              cQelUserProcSym *condProc, int32_t stamp, short isHeader, cQelSrcProc *srcProc);

  // Keeps gQel_BPList in step with a change of a line-table entry.
  static cQelBreakPt *modbreak(cQelSrcProc *srcProc, int16_t index, int16_t kind, cQelUserProcSym *condProc,
                               int32_t stamp, const char *text);
  // Sets every remembered breakpoint again (after recompiling or restoring).
  static void restoreBPs();
  // 0 disables every enabled breakpoint; non-zero enables every disabled one.
  static void toggleBPs(int16_t enable);

  int16_t bp_state = 0; // 1 enabled, 2 stop mark, 3 disabled
  int16_t bp_index = 0;
  int16_t bp_line = 0;
  char *bp_procname = nullptr;
  char *bp_classname = nullptr;
  char *bp_condtext = nullptr;
  int32_t bp_stamp = 0;
  char *bp_filename = nullptr;
  cQelUserProcSym *bp_condproc = nullptr;
};

// Every source file (a symbol list).
extern cQelSym *gQel_SrcFiles;
// The breakpoints: a header made on first use, in creation order.
extern cQelBreakPt *gQel_BPList;

cQelSrcFile *Qel_NewSrcFile(const char *name, int16_t volume);
// A record with room for entries table entries and the ending one.
cQelSrcProc *Qel_NewSrcProc(const char *name, int16_t entries);
// The header of gQel_BPList, made when needed.
cQelBreakPt *Qel_BPListHeader();

// What the declaration code does when a procedure compiled with the
// debugger is complete: the file's record is found in gQel_SrcFiles or
// made; an old record of the procedure is replaced by one that copies the
// compiler's line table (gQel_SrcLineMap, gQel_SrcMapEntries) with the
// lines up to lastLine; the procedure takes the file's time stamp.
cQelSrcProc *Qel_SrcRecordProc(cQelUserProcSym *proc, cQelStructSym *cls, const char *fileName,
                               int16_t volume, int16_t lastLine);

// The debugger's condition editor: given the condition procedure, its text
// and the record, it returns the procedure to use (null: none). The
// development environment installs it; without one, supply_condition
// answers null.
using QelConditionEditor = cQelUserProcSym *(*)(cQelUserProcSym *condProc, const char *text,
                                                cQelSrcProc *record);
extern QelConditionEditor gQel_ConditionEditor;

// The trapping compile entry, which the compile entries own: compiles one
// unit of input; 0 on success, else the major code of the exception.
int16_t Qel_CompileTrappingErrors();

#endif
