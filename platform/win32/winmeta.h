// Windows metafiles of our Win32-shaped layer: recording, the metafile
// bits, playback and the placeable file header.
//
// CreateMetaFile hands out a device context that keeps its state like any
// other but records its drawing instead of drawing: window extent and
// origin, map mode, moves, lines, polylines, polygons, rectangles,
// ellipses, arcs, pies, chords, text, pens, brushes, fonts and palettes
// (created when first selected, deleted when the program deletes them),
// colours, background and drawing modes, text alignment, bitmaps (as
// device-independent bitmaps) and clipping. The bits are the standard
// 16-bit Windows metafile that other programs read; on the clipboard a
// metafile goes as CF_METAFILEPICT.
#ifndef WIN32_WINMETA_H
#define WIN32_WINMETA_H

#include "win32/gdi.h"

#include <cstdio>

// A metafile on the clipboard: the picture's mapping mode and size (in
// hundredths of a millimetre for MM_ANISOTROPIC) and the metafile.
struct METAFILEPICT {
  LONG mm;
  LONG xExt;
  LONG yExt;
  HMETAFILE hMF;
};
#define CF_METAFILEPICT 3

// Null `file`: a memory metafile. Otherwise the metafile is written to the
// file (a system path) by CloseMetaFile, whole or not at all.
HDC CreateMetaFile(LPCSTR file);
// Ends recording and deletes the DC. Null when the DC is no metafile DC or
// its file could not be written completely (no partial file is left).
HMETAFILE CloseMetaFile(HDC hdc);
BOOL DeleteMetaFile(HMETAFILE hmf);
// Copies at most `size` bytes of the metafile's bits; answers the size of
// the bits (with null `data`, only that).
UINT GetMetaFileBitsEx(HMETAFILE hmf, UINT size, LPVOID data);
// A metafile from bits (checked: null when they are no metafile).
HMETAFILE SetMetaFileBitsEx(UINT size, const BYTE *data);
// Reads a metafile file, plain or placeable.
HMETAFILE GetMetaFile(LPCSTR file);
// Plays the records onto a DC in its own logical units (the window extent
// and map mode of the metafile are not applied). The DC's state is the
// same afterwards; objects the metafile made are deleted.
BOOL PlayMetaFile(HDC hdc, HMETAFILE hmf);

// ---- placeable metafile files ------------------------------------------------
#define GDI_PLACEABLE_KEY 0x9AC6CDD7u
#define GDI_PLACEABLE_SIZE 22
// The header of a placeable metafile file: key, handle 0, bounding box,
// metafile units per inch, reserved 0 and the checksum, the XOR of the ten
// 16-bit words before it (so that the XOR of all eleven is 0).
void gdiPlaceableHeader(const RECT &bbox, int unitsPerInch, BYTE out[GDI_PLACEABLE_SIZE]);
// Writes the header and the metafile's bits to an open file; false when a
// write failed (errno tells why). The caller closes the file and checks
// that too.
bool gdiWritePlaceableMetaFile(std::FILE *file, HMETAFILE hmf, const RECT &bbox, int unitsPerInch);
// Writes a placeable metafile file at `path` (a system path) whole or not
// at all: a temporary file beside the target is renamed into place once
// complete (symbolic links followed, the old file's mode kept), so that a
// failure leaves the file before it. A device or pipe is written directly.
// Answers 0, else the errno of the failure; `opened` tells whether a file
// could be opened at all.
int gdiSavePlaceableMetaFile(const char *path, HMETAFILE hmf, const RECT &bbox, int unitsPerInch,
                             bool *opened);

// ---- record functions of the metafile format --------------------------------
#define META_EOF 0x0000
#define META_SAVEDC 0x001E
#define META_REALIZEPALETTE 0x0035
#define META_CREATEPALETTE 0x00F7
#define META_SETBKMODE 0x0102
#define META_SETMAPMODE 0x0103
#define META_SETROP2 0x0104
#define META_SETPOLYFILLMODE 0x0106
#define META_SETSTRETCHBLTMODE 0x0107
#define META_RESTOREDC 0x0127
#define META_SELECTCLIPREGION 0x012C
#define META_SELECTOBJECT 0x012D
#define META_SETTEXTALIGN 0x012E
#define META_DELETEOBJECT 0x01F0
#define META_SETBKCOLOR 0x0201
#define META_SETTEXTCOLOR 0x0209
#define META_SETWINDOWORG 0x020B
#define META_SETWINDOWEXT 0x020C
#define META_SETVIEWPORTORG 0x020D
#define META_SETVIEWPORTEXT 0x020E
#define META_LINETO 0x0213
#define META_MOVETO 0x0214
#define META_OFFSETCLIPRGN 0x0220
#define META_SELECTPALETTE 0x0234
#define META_CREATEPENINDIRECT 0x02FA
#define META_CREATEFONTINDIRECT 0x02FB
#define META_CREATEBRUSHINDIRECT 0x02FC
#define META_POLYGON 0x0324
#define META_POLYLINE 0x0325
#define META_EXCLUDECLIPRECT 0x0415
#define META_INTERSECTCLIPRECT 0x0416
#define META_ELLIPSE 0x0418
#define META_RECTANGLE 0x041B
#define META_SETPIXEL 0x041F
#define META_TEXTOUT 0x0521
#define META_POLYPOLYGON 0x0538
#define META_ROUNDRECT 0x061C
#define META_PATBLT 0x061D
#define META_CREATEREGION 0x06FF
#define META_ARC 0x0817
#define META_PIE 0x081A
#define META_CHORD 0x0830
#define META_DIBBITBLT 0x0940
#define META_DIBCREATEPATTERNBRUSH 0x0142
#define META_EXTTEXTOUT 0x0A32
#define META_DIBSTRETCHBLT 0x0B41
#define META_STRETCHDIB 0x0F43

#endif
