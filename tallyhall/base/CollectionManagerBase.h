// CollectionManagerBase: the control window as the areas below it see it.
// Creating a collection and changing its fields from the collection window
// end in the control window (app/AppWindow.h), which sits above them; they
// reach it through these virtuals. VornCollectionManager is the one
// subclass, and the language sees only that class.
#ifndef TALLYHALL_COLLECTIONMANAGERBASE_H
#define TALLYHALL_COLLECTIONMANAGERBASE_H

#include <cstdint>

#include "drovan/windows.h"

class VornCollection;

class CollectionManagerBase : public cQelUserApplication {
public:
  using cQelUserApplication::cQelUserApplication;

  // Changes the collection's fields and saves it (the language's
  // modifyCollection).
  virtual void modifyCollection(std::int32_t dispatch, VornCollection *mc, std::int32_t saveOnCancel) = 0;
  // The collection just created and listed: the buttons enabled, the
  // label naming it, its window opened.
  virtual void openNewCollection() = 0;
  // The collection in a new collection window, shown once the collection
  // is its own (the window is the one that CollectionWindow names).
  virtual void openCollectionWindow(VornCollection *mc) = 0;
};

#endif
