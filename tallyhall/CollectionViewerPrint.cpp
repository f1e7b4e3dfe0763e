// Printing commands of the collection window: the list, the details, the printed report.
#include "CollectionViewer.h"

bool CollectionViewer::runPrintCommand(std::int32_t, std::int32_t) { return false; }
