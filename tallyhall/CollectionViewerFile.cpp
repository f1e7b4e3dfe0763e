// File, window and help commands of the collection window.
#include "CollectionViewer.h"

bool CollectionViewer::runFileCommand(std::int32_t, std::int32_t) { return false; }
