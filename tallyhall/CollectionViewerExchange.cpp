// Exchange commands of the collection window: export, import, backup, template.
#include "CollectionViewer.h"

bool CollectionViewer::runExchangeCommand(std::int32_t, std::int32_t) { return false; }
