// cQelSasTransport (cdSasTransport): reads SAS transport files (XPORT
// version 5: 80-byte records, 140-byte big-endian variable descriptors,
// IBM/370 floating point). A file holds one or more datasets; one is active
// at a time, described by cQelSasFieldInfo objects (cdSasFieldInfo), and its
// observations come as arrays of Any, NIL for a missing value.
#ifndef DROVAN_ISOURCE_SASTRANS_H
#define DROVAN_ISOURCE_SASTRANS_H

#include <cstdint>
#include <cstdio>

#include "corelang/any.h"
#include "corelang/object.h"

class cQelArray;

inline constexpr short kQelTypeSasTransport = 112;
inline constexpr short kQelTypeSasFieldInfo = 113;

class cQelSasFieldInfo : public cQelObject {
public:
  cQelSasFieldInfo();
  static cQelSasFieldInfo *create();

  char *myName;
  char *myLabel;
  int32_t myIsNumeric;
  int16_t myLength;
  char *myFormat;
  int16_t myFormatLength;
  int16_t myFormatDecimals;
  int32_t myPosition;
};

class cQelSasTransport : public cQelObject {
public:
  static constexpr int kRecord = 80;
  static constexpr int kDescriptor = 140;

  cQelSasTransport();
  static cQelSasTransport *create();
  void CopyParts() override;
  // TRUE when the file begins with the library header.
  static int32_t cdIsSasDataset(const char *name);

  // Working operations.
  virtual int16_t Open(const char *name);
  virtual int16_t AskOpen(const char *prompt, const char *pattern);
  virtual int16_t Close();
  virtual int16_t IsOpen();
  virtual int16_t AtEof();
  virtual cQelArray *GetDatasetNames();
  virtual void GetDatasetInfo(int32_t firstOnly);
  virtual char *GetFilename();
  virtual int16_t Reset(const char *name);
  virtual char *GetDatasetName();
  virtual cQelArray *GetMetadata();
  virtual cQelArray *GetNextRecord();
  virtual cQelArray *GetNthRecord(int32_t n);
  virtual void ReadPrefix(int32_t fromStart);
  virtual void ReadOnePrefix(char *buffer, const char *expected, int32_t record);

  // Language methods.
  virtual int32_t askOpen(const char *prompt, const char *pattern);
  virtual int32_t atEof();
  virtual int32_t close();
  virtual char *filename();
  virtual char *getDatasetName();
  virtual cQelArray *getDatasetNames();
  virtual cQelArray *getMetadata();
  virtual cQelArray *getNextRecord();
  virtual cQelArray *getNthRecord(int32_t n);
  virtual int32_t isOpen();
  virtual int32_t open(const char *name);
  virtual int32_t reset(const char *name);

  char *myFilename;
  std::FILE *myStream;
  int32_t myVarCount;
  uint32_t myRowLength;
  int32_t myOpen;
  int32_t myDatasetCount;
  cQelArray *myNames;     // string[*]
  cQelArray *myPositions; // long[*]: offsets of the NAMESTR headers
  cQelArray *myMetadata;  // cdSasFieldInfo[*]
  cQelArray *myRow;       // any[*]
  int32_t myActive;
  int32_t myAtEnd;
  char *myRowBuffer;
  int32_t myDelivered;
  int32_t myDataStart;
  // Observations of the active dataset, and the next one a sequential read
  // delivers (counted from 0).
  int32_t myObsCount;
  int32_t myNextObs;

protected:
  // A fixed-width text without its trailing blanks and NUL bytes.
  static char *CopyStringComponent(const char *text, int width);

private:
  void requireOpen();
  void requireDataset();
  void seekTo(long offset, const char *message);
  void countObservations();
  bool readRow(int32_t index);
  void decodeRow();
  void forget();
};

#endif
