// latticore: the grid and dBase library of the language. It reads and
// writes dBase tables (cdDBase, read-only cdDBaseReader) with their memo
// files (cdDBaseMemoReader, cdDBaseMemoWriter), and holds the grid's value
// classes: cell points and rectangles, selections, the cell formatter,
// colours, fonts, the drawing area, records and the base bodies of the
// grid's subclass methods (GR*.h). It is a compiled library:
// the core loads it from its home directory's libs folder, and its
// registration phases make the classes known to the language.
#ifndef LATTICORE_LATTICORE_H
#define LATTICORE_LATTICORE_H

#include <cstdint>

#include "dBaseReader.h"
#include "dbaseint.h"
#include "dbasemem.h"

#include "GRBase.h"
#include "GRColor.h"
#include "GRDrawArea.h"
#include "GRFont.h"
#include "GRGridFormatter.h"
#include "GRGridSelect.h"
#include "GRHooks.h"
#include "GRPoint.h"
#include "GRRecords.h"
#include "GRRect.h"

// Type identifiers of the classes, given by the core when the library
// registers (0 before that).
extern int16_t gLatti_FieldInfoID;
extern int16_t gLatti_DBaseID;
extern int16_t gLatti_ReaderID;
extern int16_t gLatti_MemoBaseID;
extern int16_t gLatti_MemoReaderID;
extern int16_t gLatti_MemoWriterID;

#endif
