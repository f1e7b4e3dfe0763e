// View, subset and option commands of the collection window.
#include "CollectionViewer.h"

bool CollectionViewer::runViewCommand(std::int32_t, std::int32_t) { return false; }
