// cQelFileInfo and the file-system operations the language reaches as
// functions and as static methods of cFile, declared whole in
// drovan/files.h, which the compiled libraries use as well.
#ifndef DROVAN_ISOURCE_FILEINFO_H
#define DROVAN_ISOURCE_FILEINFO_H

#include "corelang/object.h"
#include "drovan/files.h"

#endif
