// Search and navigation commands of the collection window.
#include "CollectionViewer.h"

bool CollectionViewer::runSearchCommand(std::int32_t, std::int32_t) { return false; }
