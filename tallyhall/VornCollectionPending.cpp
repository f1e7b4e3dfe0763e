// Operations of VornCollection whose modules are not in the library yet:
// reading and saving the collection file, revert, clean-up of profiles,
// subsets and picklists, image references and backups. Each forwards to a
// language override when there is one and otherwise refuses the call.
#include "VornCollection.h"

#include "drovan/errors.h"

namespace {

[[noreturn]] void unimplemented(const char *method) {
  Qel_RuntimeError("Call to unimplemented method VornCollection::%s", method);
}

} // namespace

std::int32_t VornCollection::open(std::int32_t dispatch, char *filename, std::int32_t metadataOnly) {
  TALLY_CALLUP_LONG("open", 3, filename, metadataOnly);
  unimplemented("open");
}

std::int32_t VornCollection::parseMetadata(std::int32_t dispatch, XMLreader *xr, double versionNumber,
                                           std::int32_t skipGlobals) {
  TALLY_CALLUP_LONG("parseMetadata", 4, xr, versionNumber, skipGlobals);
  unimplemented("parseMetadata");
}

std::int32_t VornCollection::parseData(std::int32_t dispatch, XMLreader *xr, double versionNumber,
                                       std::int32_t nrecs) {
  TALLY_CALLUP_LONG("parseData", 4, xr, versionNumber, nrecs);
  unimplemented("parseData");
}

void VornCollection::reportError(std::int32_t dispatch, XMLreader *xr, char *extraInfo) {
  TALLY_CALLUP_VOID("reportError", 3, xr, extraInfo);
  unimplemented("reportError");
}

std::int32_t VornCollection::saveAsXML(std::int32_t dispatch, char *filename, std::int32_t updateTime,
                                       std::int32_t metadataOnly, cQelArray *subsetElements) {
  TALLY_CALLUP_LONG("saveAsXML", 5, filename, updateTime, metadataOnly, subsetElements);
  unimplemented("saveAsXML");
}

void VornCollection::performRevert(std::int32_t dispatch, std::int32_t deepRevert) {
  TALLY_CALLUP_VOID("performRevert", 2, deepRevert);
  unimplemented("performRevert");
}

char *VornCollection::doBackup(std::int32_t dispatch, std::int32_t doImages, char *baseDir) {
  TALLY_CALLUP_STRING("doBackup", 3, doImages, baseDir);
  unimplemented("doBackup");
}

void VornCollection::sanitizeProfiles(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("sanitizeProfiles", 1);
  unimplemented("sanitizeProfiles");
}

void VornCollection::sanitizeSubsets(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("sanitizeSubsets", 1);
  unimplemented("sanitizeSubsets");
}

void VornCollection::sanitizePicklists(std::int32_t dispatch, std::int32_t convertToNumbers) {
  TALLY_CALLUP_VOID("sanitizePicklists", 2, convertToNumbers);
  unimplemented("sanitizePicklists");
}

std::int32_t VornCollection::setAccordingToProfile(std::int32_t dispatch, char *profileName) {
  TALLY_CALLUP_LONG("setAccordingToProfile", 2, profileName);
  unimplemented("setAccordingToProfile");
}

void VornCollection::updateImageData(std::int32_t dispatch, char *imageDir, cQelDictionary *imageData) {
  TALLY_CALLUP_VOID("updateImageData", 3, imageDir, imageData);
  unimplemented("updateImageData");
}
