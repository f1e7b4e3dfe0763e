// cQelFile: the language's file (cFile), a byte stream named by a path and
// opened with a mode. The stream is always opened in binary; the object
// itself turns line ends unless the mode asked for binary access: it writes
// "\n" (the system's line end) and reads "\r\n", a lone "\r" and "\n" alike.
#ifndef DROVAN_ISOURCE_FILE_H
#define DROVAN_ISOURCE_FILE_H

#include <cstdint>
#include <cstdio>
#include <vector>

#include "corelang/any.h"
#include "corelang/object.h"

class cQelArray;

// Bits of myStatus.
enum : int16_t {
  kQelFileRead = 1,
  kQelFileWrite = 2,
  kQelFileBinary = 4,
  kQelFileSwap = 8,
  kQelFileStdin = 16,
  kQelFileStdout = 32,
  kQelFileStderr = 64,
};

inline constexpr short kQelTypeFile = 67;

class cQelFile : public cQelObject {
public:
  cQelFile();
  static cQelFile *create();
  void CopyParts() override;

  // Working operations.
  virtual int16_t Open(const char *name, const char *mode, int16_t volume);
  virtual int16_t AskOpen(const char *mode, const char *prompt, const char *pattern);
  virtual int16_t Close();
  virtual int16_t IsOpen();
  virtual int16_t AtEof();
  virtual char *GetFilename();
  virtual int16_t GetRefnum();
  virtual int16_t Fgetc();
  virtual char *Fgets(int16_t nbytes, int32_t stripEol);
  virtual Any Fgetobj(int32_t type);
  virtual char *Fread(int32_t nbytes);
  virtual cQelArray *FgetsArray(int16_t sepChar, int16_t nbytes);
  virtual cQelArray *FgetsFields(const char *sepChars, int16_t nbytes);
  virtual int16_t Fputc(int16_t c);
  virtual int16_t Fputs(const char *text);
  virtual int16_t Fputobj(Any value);
  virtual int32_t Fprintf(const char *format, cQelArray *args);
  virtual int16_t Fflush();
  virtual int32_t Fgetpos();
  virtual int32_t SizeOf();
  virtual int16_t Fsetpos(int32_t position);
  virtual int16_t Fseek(int32_t offset, int16_t whence);
  virtual int32_t Ftell();

  // Language methods.
  virtual int32_t askOpen(const char *mode, const char *prompt, const char *pattern);
  virtual int32_t atEof();
  virtual int32_t sizeOf();
  virtual int32_t close();
  virtual char *filename();
  virtual int32_t flush();
  virtual int32_t byteSwap();
  virtual void byteSwapSet(int32_t doSwap);
  virtual cQelArray *getArray(int16_t sepChar, int16_t nbytes);
  virtual Any getBinary(int32_t type);
  virtual int32_t getC();
  virtual cQelArray *getFields(const char *sepChars, int16_t nbytes);
  virtual int32_t getpos();
  virtual char *gets(int16_t nbytes, int32_t stripEol);
  virtual int32_t isOpen();
  virtual int32_t open(const char *name, const char *mode);
  virtual int32_t printf(const char *format, cQelArray *args);
  virtual int32_t putBinary(Any value);
  virtual int32_t putC(int16_t c);
  virtual int32_t puts(const char *text);
  virtual char *read(int32_t nbytes);
  virtual int32_t seek(int32_t offset, int16_t whence);
  virtual int32_t setpos(int32_t position);
  virtual int32_t tell();
  virtual int32_t readBinary(cQelArray *dst, int32_t count, int32_t offset);
  virtual int32_t writeBinary(cQelArray *src, int32_t count, int32_t offset);

  // The standard streams held by file objects (bits 16, 32, 64).
  static int16_t fl_stdio;

  char *myFilename;
  std::FILE *myStream;
  int16_t myVolume;
  int16_t myStatus;
  // The last transfer: C streams need a positioning call between a read and
  // a following write (and back); 1 read, 2 write.
  int16_t myLastIO;

private:
  std::FILE *stream(int line);
  void beforeRead();
  void beforeWrite();
  int readLine(char *buffer, int nbytes, bool textMode, bool stripEol);
  int readFieldLine(std::vector<char> &line, int16_t nbytes, const char *method);
  bool putRaw(int c);
  bool countedReadStarts(int32_t nbytes, const char *notOpen);
};

// Qel_AtTopLevel is the core's (corelang/autoclose.h).

// The mode text parsed into status bits; 0 for an illegal mode. The folded
// copy (at most 9 characters) is written to folded.
int16_t Qel_FileParseMode(const char *mode, char folded[10]);

#endif
