// The web-site command of the collection window.
#include "CollectionViewer.h"

bool CollectionViewer::runWebCommand(std::int32_t, std::int32_t) { return false; }
