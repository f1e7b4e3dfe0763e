// VornCollectionEntry: accessors, the short type texts and cloning, and its
// registration with the core.
#include "model/VornCollectionEntry.h"

#include "drovan/registration.h"

// Holds the definition of one collection field and exposes it both to native code and to the
// language. Each accessor first offers the call to an override in a language subclass and
// otherwise reads or writes one plain member, without range checks or any notice to the owning
// collection. Fields come into being through create in native code or through Entry_init from the
// language, and clone builds on create. The table at the end describes the class to the core in
// three phases, the first of which fills the type ID that create and the collection reader need.
std::int16_t gTally_VornCollectionEntryID = 0;

// A null name is replaced by the shared gQel_NullString, and the picklist key starts as that
// string too. The name pointer is kept, not copied. The hidden and pending-delete flags are not
// parameters: they start at 0 from the header's initialisers.
VornCollectionEntry::VornCollectionEntry(char *name, std::int32_t type, std::int32_t editIndex,
                                         std::int32_t detailIndex, std::int32_t listIndex, std::int32_t width,
                                         std::int32_t userDefined)
    : m_Name(name ? name : gQel_NullString), m_Type(type), m_EditIndex(editIndex), m_DetailIndex(detailIndex),
      m_ListIndex(listIndex), m_ListWidth(width), m_UserDefined(userDefined), m_Picklist(gQel_NullString) {}

VornCollectionEntry *VornCollectionEntry::create(char *name, std::int32_t type, std::int32_t editIndex,
                                                 std::int32_t detailIndex, std::int32_t listIndex,
                                                 std::int32_t width, std::int32_t userDefined) {
  // The ID passed here is 0 until phase1 has run, so no field may be created before registration.
  auto *e = Qel_CreateInstance<VornCollectionEntry>(gTally_VornCollectionEntryID, name, type, editIndex,
                                                    detailIndex, listIndex, width, userDefined);
  return e;
}

char *VornCollectionEntry::name(std::int32_t dispatch) {
  // The number counts the object itself plus the arguments, so getters pass 1 and one-argument
  // setters pass 2. The text is the name under which kEntryTable registers the method; keep the
  // two alike when renaming.
  TALLY_CALLUP_STRING("name", 1);
  return m_Name;
}
std::int32_t VornCollectionEntry::type(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("type", 1);
  return m_Type;
}
// Counts from 0 and is also the index of the field's value in every record array. The file counts
// from 1: the reader turns an editpos of 3 into 2 here.
std::int32_t VornCollectionEntry::editIndex(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("editIndex", 1);
  return m_EditIndex;
}
// After parseMetadata the fields that are not hidden carry 1, 2, 3 and so on here, unlike the edit
// index, which counts from 0.
std::int32_t VornCollectionEntry::detailIndex(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("detailIndex", 1);
  return m_DetailIndex;
}
std::int32_t VornCollectionEntry::listIndex(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("listIndex", 1);
  return m_ListIndex;
}
std::int32_t VornCollectionEntry::width(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("width", 1);
  return m_ListWidth;
}
std::int32_t VornCollectionEntry::hidden(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("hidden", 1);
  return m_Hidden;
}
std::int32_t VornCollectionEntry::userDefined(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("userDefined", 1);
  return m_UserDefined;
}
std::int32_t VornCollectionEntry::pendingDelete(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("pendingDelete", 1);
  return m_PendingDelete;
}
char *VornCollectionEntry::picklist(std::int32_t dispatch) {
  TALLY_CALLUP_STRING("picklist", 1);
  return m_Picklist;
}

// Keeps the caller's pointer. A collection's field dictionary is keyed by name, and this call does
// not touch it, so a rename has to be carried through there as well.
void VornCollectionEntry::setName(std::int32_t dispatch, char *name) {
  TALLY_CALLUP_VOID("setName", 2, name);
  m_Name = name;
}
void VornCollectionEntry::setType(std::int32_t dispatch, std::int32_t type) {
  TALLY_CALLUP_VOID("setType", 2, type);
  m_Type = type;
}
// Changes the number alone: values already in records stay where they are and m_Fields is not
// reordered. Index 0 makes the field the record identifier, and a file is read back only if the
// indexes run from 0 without gaps or repeats.
void VornCollectionEntry::setEditIndex(std::int32_t dispatch, std::int32_t index) {
  TALLY_CALLUP_VOID("setEditIndex", 2, index);
  m_EditIndex = index;
}
void VornCollectionEntry::setDetailIndex(std::int32_t dispatch, std::int32_t index) {
  TALLY_CALLUP_VOID("setDetailIndex", 2, index);
  m_DetailIndex = index;
}
void VornCollectionEntry::setListIndex(std::int32_t dispatch, std::int32_t index) {
  TALLY_CALLUP_VOID("setListIndex", 2, index);
  m_ListIndex = index;
}
// Stores the width as given. Only the file reader limits it to kTallyMostListWidth and replaces
// values below 1 by the length of the name.
void VornCollectionEntry::setWidth(std::int32_t dispatch, std::int32_t width) {
  TALLY_CALLUP_VOID("setWidth", 2, width);
  m_ListWidth = width;
}
// Does not consult cannotBeHidden, so the caller has to ask first; the file reader makes the same
// test itself before it calls this.
void VornCollectionEntry::setHidden(std::int32_t dispatch, std::int32_t flag) {
  TALLY_CALLUP_VOID("setHidden", 2, flag);
  m_Hidden = flag;
}
void VornCollectionEntry::setUserDefined(std::int32_t dispatch, std::int32_t flag) {
  TALLY_CALLUP_VOID("setUserDefined", 2, flag);
  m_UserDefined = flag;
}
// Only marks the field; its definition and its values in the records stay until other code acts on
// the mark.
void VornCollectionEntry::setPendingDelete(std::int32_t dispatch, std::int32_t flag) {
  TALLY_CALLUP_VOID("setPendingDelete", 2, flag);
  m_PendingDelete = flag;
}
// Stores a key into the collection's picklist dictionary, not the list itself, and does not check
// that such a list exists.
void VornCollectionEntry::setPicklist(std::int32_t dispatch, char *picklistID) {
  TALLY_CALLUP_VOID("setPicklist", 2, picklistID);
  m_Picklist = picklistID;
}

// Tests the stored index directly, so a subclass that overrides editIndex does not change this
// answer.
std::int32_t VornCollectionEntry::cannotBeHidden(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("cannotBeHidden", 1);
  return m_EditIndex == 0;
}
std::int32_t VornCollectionEntry::isClickableURL(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("isClickableURL", 1);
  return m_Type == kCollectionEntryTypeImage;
}
// The same test as cannotBeHidden, kept as a separate operation that a subclass can override on
// its own.
std::int32_t VornCollectionEntry::isIDNumber(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("isIDNumber", 1);
  return m_EditIndex == 0;
}

char *VornCollectionEntry::typeAsShortString(std::int32_t dispatch) {
  TALLY_CALLUP_STRING("typeAsShortString", 1);
  // Indexed by the type number, so the order must follow the type constants and the reader's word
  // list: type 3 is "currency" in both.
  static const char *const kShortTexts[] = {"short text", "one-line text",    "multi-line text",
                                            "currency",   "dimension",        "number",
                                            "date",       "image/audio/video"};
  // Asked through virtual dispatch and before the table, so a subclass that answers yes for a type
  // 5 field gets the image text instead of "number".
  if (isClickableURL(kTallyVirtual))
    return Qel_CopyString("image/audio/video");
  if (m_Type < 0 || m_Type >= static_cast<std::int32_t>(std::size(kShortTexts)))
    return Qel_CopyString("???");
  // Copied because the result is a writable char pointer and the table's texts are constants.
  return Qel_CopyString(kShortTexts[m_Type]);
}

VornCollectionEntry *VornCollectionEntry::clone(std::int32_t dispatch) {
  TALLY_CALLUP_OBJECT(VornCollectionEntry, "clone", 1);
  // A clone is never marked for deletion; the name string is shared.
  VornCollectionEntry *copy =
      create(m_Name, m_Type, m_EditIndex, m_DetailIndex, m_ListIndex, m_ListWidth, m_UserDefined);
  // create has no parameters for these two values, so they are set afterwards, through virtual
  // dispatch. The copy is of the native class, even when the source is a subclass that does not
  // override clone.
  copy->setHidden(kTallyVirtual, m_Hidden);
  copy->setPicklist(kTallyVirtual, m_Picklist);
  return copy;
}

namespace {

// ---- Entries the language calls ----

using E = VornCollectionEntry;

// The parameters after the first must keep the order and types of the constructor's parm rows in
// kEntryTable.
E *Entry_init(cQelObject *, char *name, std::int32_t type, std::int32_t editIndex, std::int32_t detailIndex,
              std::int32_t listIndex, std::int32_t width, std::int32_t userDefined) {
  return Qel_NewForLanguage<E>(name, type, editIndex, detailIndex, listIndex, width, userDefined);
}

// ---- Tables ----

using namespace dvreg;

const Type kEntryType = "eCollectionEntryType";

// Order matters: parm rows belong to the constructor or method row above them, and end() closes
// the table. The dispatch flag is not listed as a parameter. A new virtual method needs its row
// here, and a changed signature needs its parm rows changed too, or the language will not see it
// correctly.
const cQelTypeReg kEntryTable[] = {
    beginClass("VornCollectionEntry"),
    constructor("VornCollectionEntry", entry(&Entry_init), "Create a collection field definition"),
    parm(kString, "name"),
    parm(kEntryType, "type"),
    parm(kLong, "edit_index"),
    parm(kLong, "detail_index"),
    parm(kLong, "list_index"),
    parm(kLong, "width"),
    parm(kBoolean, "user_defined"),
    protectedField(kString, "m_Name", offsetOf(&E::m_Name)),
    protectedField(kEntryType, "m_Type", offsetOf(&E::m_Type)),
    protectedField(kLong, "m_EditIndex", offsetOf(&E::m_EditIndex)),
    protectedField(kLong, "m_DetailIndex", offsetOf(&E::m_DetailIndex)),
    protectedField(kLong, "m_ListIndex", offsetOf(&E::m_ListIndex)),
    protectedField(kLong, "m_ListWidth", offsetOf(&E::m_ListWidth)),
    protectedField(kBoolean, "m_Hidden", offsetOf(&E::m_Hidden)),
    protectedField(kBoolean, "m_UserDefined", offsetOf(&E::m_UserDefined)),
    protectedField(kBoolean, "m_PendingDelete", offsetOf(&E::m_PendingDelete)),
    protectedField(kString, "m_Picklist", offsetOf(&E::m_Picklist)),
    virtualMethod(kString, "name", thunk<&E::name>(), "Return the field's name"),
    virtualMethod(kEntryType, "type", thunk<&E::type>(), "Return the field's data type"),
    virtualMethod(kLong, "editIndex", thunk<&E::editIndex>(), "Return the position in the edit form"),
    virtualMethod(kLong, "detailIndex", thunk<&E::detailIndex>(), "Return the position in the details"),
    virtualMethod(kLong, "listIndex", thunk<&E::listIndex>(), "Return the list column, -1 for none"),
    virtualMethod(kLong, "width", thunk<&E::width>(), "Return the list column width"),
    virtualMethod(kBoolean, "hidden", thunk<&E::hidden>(), "Test whether the field is hidden"),
    virtualMethod(kBoolean, "userDefined", thunk<&E::userDefined>(), "Test whether the user added the field"),
    virtualMethod(kBoolean, "pendingDelete", thunk<&E::pendingDelete>(),
                  "Test whether the field is marked for deletion"),
    virtualMethod(kString, "picklist", thunk<&E::picklist>(), "Return the key of the field's picklist"),
    virtualMethod(kVoid, "setName", thunk<&E::setName>(), "Set the field's name"),
    parm(kString, "name"),
    virtualMethod(kVoid, "setType", thunk<&E::setType>(), "Set the field's data type"),
    parm(kEntryType, "type"),
    virtualMethod(kVoid, "setEditIndex", thunk<&E::setEditIndex>(), "Set the position in the edit form"),
    parm(kLong, "index"),
    virtualMethod(kVoid, "setDetailIndex", thunk<&E::setDetailIndex>(), "Set the position in the details"),
    parm(kLong, "index"),
    virtualMethod(kVoid, "setListIndex", thunk<&E::setListIndex>(), "Set the list column"),
    parm(kLong, "index"),
    virtualMethod(kVoid, "setWidth", thunk<&E::setWidth>(), "Set the list column width"),
    parm(kLong, "width"),
    virtualMethod(kVoid, "setHidden", thunk<&E::setHidden>(), "Hide or show the field"),
    parm(kBoolean, "flag"),
    virtualMethod(kVoid, "setUserDefined", thunk<&E::setUserDefined>(), "Mark the field as the user's"),
    parm(kBoolean, "flag"),
    virtualMethod(kVoid, "setPendingDelete", thunk<&E::setPendingDelete>(), "Mark the field for deletion"),
    parm(kBoolean, "flag"),
    virtualMethod(kVoid, "setPicklist", thunk<&E::setPicklist>(), "Set the key of the field's picklist"),
    parm(kString, "picklist_id"),
    virtualMethod(kBoolean, "cannotBeHidden", thunk<&E::cannotBeHidden>(),
                  "Test whether the field is the record identifier"),
    virtualMethod(kBoolean, "isClickableURL", thunk<&E::isClickableURL>(),
                  "Test whether it is an image field"),
    virtualMethod(kBoolean, "isIDNumber", thunk<&E::isIDNumber>(),
                  "Test whether it is the record identifier"),
    virtualMethod(kString, "typeAsShortString", thunk<&E::typeAsShortString>(), "Return the type as text"),
    virtualMethod("VornCollectionEntry", "clone", thunk<&E::clone>(),
                  "Return a copy not marked for deletion"),
    endClass("VornCollectionEntry.h"),
    end(),
};

// ---- Phases ----

void phase1() { gTally_VornCollectionEntryID = Qel_FindOrAddObjectType("VornCollectionEntry", 1); }

// Needs the ID that phase1 obtained, and gives the core the object's size, which follows the class
// by sizeof when members are added.
void phase2() {
  Qel_MakeID("VornCollectionEntry", gTally_VornCollectionEntryID, kQelTypeObject, sizeof(E),
             "Field definition of a collection", 0, "");
}

void phase3() { Qel_TypeReg(kEntryTable); }

// The value is not used; initialising this constant is what hands the three phases to the core
// while the library loads.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
