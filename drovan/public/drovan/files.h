// Files: cQelFile and the file functions (Qel_FileExists, Qel_FileDelete,
// Qel_LocalSystemPath and the file information), and images read from
// files (cQelImage).
#ifndef DROVAN_PUBLIC_FILES_H
#define DROVAN_PUBLIC_FILES_H

#include "isource/file.h"
#include "isource/fileinfo.h"
#include "isource/filereplace.h"
#include "isource/image.h"

#endif
