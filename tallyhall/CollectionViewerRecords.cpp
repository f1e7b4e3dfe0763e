// Record commands of the collection window.
#include "CollectionViewer.h"

bool CollectionViewer::runRecordCommand(std::int32_t, std::int32_t) { return false; }
