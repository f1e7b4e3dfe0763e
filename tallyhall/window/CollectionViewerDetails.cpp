// CollectionViewer: the item-details page. The record text is drawn and
// scrolled in da_new, the mouse selects its text or follows its links
// (record jumps, web and patterned links, further information, media and
// images), a right click offers the record's pop-up menu; the thumbnail
// strip over the list shows the selected record's images.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/tallyhall.h"
#include "drovan/arrays.h"
#include "drovan/files.h"
#include "drovan/ports.h"
#include "drovan/prefs.h"
#include "drovan/system.h"
#include "forms/TallyDialog.h"
#include "list/CollectionSummaryGrid.h"
#include "list/ViewerRules.h"
#include "model/VornCollection.h"
#include "model/VornCollectionEntry.h"
#include "print/PrintSupport.h"
#include "system/CollectionLinks.h"
#include "system/MediaLaunch.h"
#include "text/txCallback.h"
#include "text/txDoc.h"
#include "window/CollectionViewer.h"

namespace {

namespace vr = viewerrules;

// Unit codes: xCoordUnit takes kPixels or kInches, and printImage passes kCharacters on as the
// unit of the progress box position.
constexpr std::int32_t kPixels = 0, kInches = 1, kCharacters = 4;
constexpr std::int32_t kCursorDefault = 0, kCursorHand = 7;
// Bits tested in the modifiers of a mouse event. When neither is set, da_new_MouseDown treats the
// press as the start of a text selection.
constexpr std::int32_t kMiddleButton = 0x20, kRightButton = 0x40;

std::string textOf(const char *s) { return s ? s : ""; }

void beep() { qelrt::beep(0); }

// A null array counts as empty, so loops and range checks built on this need no null test of their
// own.
std::int32_t count(cQelArray *a) { return a ? a->nElements() : 0; }

CollectionSortStruct *rowAt(cQelArray *rows, std::int32_t i) {
  return static_cast<CollectionSortStruct *>(rows->getPointer(i));
}

// The first field of a record: its identifier.
std::string identifierOf(cQelArray *record) {
  // A null or empty record gives an empty string, as does a null first field.
  const char *id = count(record) > 0 ? record->getString(0) : nullptr;
  return textOf(id);
}

// Compares what follows the last dot, in lower case: "notes.old.HTM" gives "htm" and matches,
// while a path without a dot never does.
bool endsInHtml(const std::string &path) {
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos)
    return false;
  std::string ext = path.substr(dot + 1);
  // The cast to unsigned char matters because tolower is undefined for negative values, which
  // plain char can hold for non-ASCII bytes.
  for (char &c : ext)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == "htm" || ext == "html";
}

// Looks in the cache and loads nothing. Null means that there is no cache, that the path is not in
// it, or that its entry is not a tagged value, so callers must expect null even for a listed
// image.
cQelImage *cachedThumbnail(const std::string &path) {
  cQelDictionary *cache = gDrovan_tallyhall.ThumbnailImages;
  if (!cache || !cache->entryExists(path.c_str()))
    return nullptr;
  Any image = cache->lookup(path.c_str());
  return image.isTagged() ? static_cast<cQelImage *>(image.payloadPointer()) : nullptr;
}

// The left and top edges count as inside, the right and bottom ones do not: with X 10 and Width
// 20, 10 hits and 30 misses. A null rectangle misses too, which lets callers pass unset array
// slots.
bool pointIn(cQelRectangle *r, cQelPoint *p) {
  return r && p && p->X() >= r->X() && p->X() < r->X() + r->Width() && p->Y() >= r->Y() &&
         p->Y() < r->Y() + r->Height();
}

} // namespace

// ---- The thumbnail strip ------------------------------------------------------------------

void CollectionViewer::da_thumbnailBanner_Update(std::int32_t dispatch, cQelRectangle *rect) {
  // Rebuilds the strip from nothing on each update: collect the image paths of the selected row,
  // measure the cached thumbnails, then draw them and record where each one went. The mouse
  // handlers of the strip depend on the two arrays filled here.
  TALLY_CALLUP_VOID("da_thumbnailBanner_Update", 2, rect);
  cQelUserDrawingArea *da = da_thumbnailBanner;
  da->erase();
  m_pixRectangles = nullptr;
  m_pixFiles = nullptr;
  std::string message = "[No images]";
  // Row -1 means that no images are collected. It stays so when several rows are selected in
  // multi-delete mode, and the message then says why the strip is empty.
  std::int32_t row = -1;
  if (myGrid && myGrid->multiDeleteMode(kTallyVirtual) && myGrid->nSelectedRows(kTallyVirtual) > 1)
    message = "[Multiple rows selected]";
  else
    row = currentlySelectedRow(kTallyVirtual);
  std::vector<std::string> files;
  VornCollection *coll = collection();
  if (coll && row >= 0 && row < count(myData)) {
    cQelArray *images = coll->allLocalImages(kTallyVirtual, rowAt(myData, row)->myRecordData);
    for (std::int32_t i = 0; i < count(images); ++i) {
      std::string path = textOf(
          makeFullImagePath(kTallyVirtual, Qel_CopyString(textOf(images->getString(i)).c_str()), 0, 1));
      if (!path.empty())
        files.push_back(path);
    }
  }
  // Units per pixel of the drawing area. Layout is reckoned in whole pixels, the unit of the image
  // sizes, and multiplied by these wherever the area's own coordinates are needed.
  const double ux = da->xCoordUnit(kPixels), uy = da->yCoordUnit(kPixels);
  std::int32_t total = 0, drawable = 0;
  for (const std::string &f : files)
    if (cQelImage *image = cachedThumbnail(f)) {
      // The gap of 5 goes between thumbnails, not before the first: widths 100 and 60 make 100 + 5
      // + 60 = 165.
      total += image->Width() + (drawable ? 5 : 0);
      ++drawable;
    }
  const auto W = static_cast<std::int32_t>(std::lround(da->width() / ux));
  const auto H = static_cast<std::int32_t>(std::lround(da->height() / uy));
  // Centres a row that fits, else starts 5 pixels from the left. With a total of 165 and W of 300,
  // x starts at 67, and after a first image 100 wide the next starts at 172.
  std::int32_t x = total < W ? (W - total) / 2 : 5;
  // Both arrays have one slot per file, not per drawn thumbnail. A file without a cached image
  // leaves its slots unset, so index i means the same file in both.
  m_pixRectangles = Qel_Array(kQelTypeRectangle, static_cast<std::int32_t>(files.size()));
  m_pixFiles = Qel_Array(kQelTypeString, static_cast<std::int32_t>(files.size()));
  bool drawn = false;
  for (std::size_t i = 0; i < files.size(); ++i) {
    cQelImage *image = cachedThumbnail(files[i]);
    if (!image)
      continue;
    const std::int32_t w = image->Width(), h = image->Height();
    const std::int32_t y = h < H ? (H - h) / 2 : 0;
    image->Draw(da, x, y, 0, 0);
    da->colorSet("blue");
    // The frame lies one pixel outside the image on each side, hence the -1 and +2. The rectangle
    // stored for hit tests is that of the image alone.
    da->drawRectangle((x - 1) * ux, (y - 1) * uy, (w + 2) * ux, (h + 2) * uy);
    da->colorSet("black");
    m_pixRectangles->set(cQelRectangle::create(x * ux, y * uy, w * ux, h * uy), static_cast<std::int32_t>(i));
    m_pixFiles->set(files[i].c_str(), static_cast<std::int32_t>(i));
    x += w + 5;
    drawn = true;
  }
  // The message is for a strip on which nothing was drawn, so "[No images]" also appears when the
  // record has images but none of them is in the cache.
  if (drawn)
    return;
  const double tw = da->stringWidth(message.c_str(), 0, static_cast<std::int32_t>(message.size()));
  da->moveTo((da->width() - tw) / 2, da->height() / 2);
  da->drawString(message.c_str(), 0);
}

// Finds the thumbnail under the pointer by its rectangle and opens the path at the same index of
// m_pixFiles. A click in a gap does nothing.
void CollectionViewer::da_thumbnailBanner_MouseDown(std::int32_t dispatch, cQelPoint *point,
                                                    std::int32_t modifiers) {
  TALLY_CALLUP_VOID("da_thumbnailBanner_MouseDown", 3, point, modifiers);
  for (std::int32_t i = 0; i < count(m_pixRectangles); ++i) {
    auto *r = static_cast<cQelRectangle *>(m_pixRectangles->getPointer(i));
    if (!pointIn(r, point))
      continue;
    showAnImage(kTallyVirtual, Qel_CopyString(textOf(m_pixFiles->getString(i)).c_str()));
    return;
  }
}

void CollectionViewer::da_thumbnailBanner_MouseMotion(std::int32_t dispatch, cQelPoint *point,
                                                      std::int32_t modifiers) {
  TALLY_CALLUP_VOID("da_thumbnailBanner_MouseMotion", 3, point, modifiers);
  bool over = false;
  for (std::int32_t i = 0; i < count(m_pixRectangles) && !over; ++i)
    over = pointIn(static_cast<cQelRectangle *>(m_pixRectangles->getPointer(i)), point);
  da_thumbnailBanner->cursorShapeSet(over ? kCursorHand : kCursorDefault);
}

// ---- Drawing and scrolling the record -----------------------------------------------------

void CollectionViewer::da_new_Update(std::int32_t dispatch, cQelRectangle *rect) {
  // Fits the scroll bar and the view origin to the current text height before drawing. The origin
  // has to be set first, since the document is drawn relative to it.
  TALLY_CALLUP_VOID("da_new_Update", 2, rect);
  if (!myDidUpdate) {
    // The flag is set before the resize, so an update that arrives during that call does not start
    // another one.
    myDidUpdate = 1;
    CollectionViewer_Resize(kTallyVirtual);
  }
  // Both values must be read before the bar is changed below; they are what the reader's relative
  // position is worked out from.
  const std::int32_t oldValue = sb_da_new->value(), oldMax = sb_da_new->scrollMax();
  const double bottom = myDoc ? myDoc->bottomYPos(kTallyVirtual) : 0;
  const double view = grp_da_new->height();
  // All of the text fits, or there is no document and bottom is 0. Value and origin go back to 0
  // so that text scrolled earlier does not stay shifted out of view.
  if (view >= bottom) {
    sb_da_new->scrollMaxSet(0);
    sb_da_new->valueSet(0);
    da_new->viewOriginSet(0, 0);
    sb_da_new->disable();
  } else {
    // Rounded up so that the end of the text can be reached: a bottom of 500.2 in a view of 300
    // gives 201.
    const auto max = static_cast<std::int32_t>(std::ceil(bottom - view));
    sb_da_new->scrollMaxSet(max);
    // One unit less than the view, so a page step keeps a little of the previous page in sight. It
    // is capped at max when less than a page is left to scroll.
    const auto page = static_cast<std::int32_t>(view - 1);
    sb_da_new->pageIncrementSet(max > page ? page : max);
    // The same part of the text stays in view.
    const double at = oldMax < 1 ? 0 : static_cast<double>(oldValue) / oldMax;
    // Adding 0.5 rounds to the nearest whole value. An old value of 50 out of 200 is a quarter of
    // the way, so a new max of 400 gives 100. An oldMax of 0 starts at the top.
    const auto value = static_cast<std::int32_t>(max * at + 0.5);
    sb_da_new->valueSet(value);
    da_new->viewOriginSet(0, value);
    sb_da_new->enable();
  }
  da_new->erase();
  if (myDoc)
    myDoc->draw(kTallyVirtual);
}

// Moves the origin and redraws at once, leaving the bar's range alone; da_new_Update is where that
// is worked out.
void CollectionViewer::sb_da_new_Scroll(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("sb_da_new_Scroll", 2, value);
  da_new->viewOriginSet(0, value);
  da_new->erase();
  if (myDoc)
    myDoc->draw(kTallyVirtual);
}

void CollectionViewer::sb_da_new_ScrollDrag(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("sb_da_new_ScrollDrag", 2, value);
  sb_da_new_Scroll(kTallyVirtual, value);
}

void CollectionViewer::da_extrainfo_Update(std::int32_t dispatch, cQelRectangle *rect) {
  TALLY_CALLUP_VOID("da_extrainfo_Update", 2, rect);
  da_extrainfo->erase();
  if (myExtradoc)
    myExtradoc->draw(kTallyVirtual);
}

// After hiding the panel, gives the default button back to the direction of travel: the next
// button when going forwards and it is enabled, otherwise the previous button if that is enabled.
// With neither enabled the default is left as it is.
void CollectionViewer::pb_extrainfoClose_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_extrainfoClose_Click", 1);
  grp_da_extrainfo->hide();
  if (myGoForwards && pb_nextitem->isEnabled())
    defaultButtonSet(pb_nextitem);
  else if (pb_previtem->isEnabled())
    defaultButtonSet(pb_previtem);
}

// ---- The mouse in the record --------------------------------------------------------------

CollectionViewer::Link CollectionViewer::linkAt(cQelPoint *point) {
  // Returns a copy of the first callback whose rectangle holds the point, so where two overlap the
  // earlier one wins. A miss, or no document, gives an untouched Link, which callers recognise by
  // its empty label and text.
  Link link;
  if (!myDoc)
    return link;
  cQelArray *all = myDoc->allCallbacks(kTallyVirtual);
  // Taking the smaller of the two counts keeps the loop inside the array if they ever differ.
  const std::int32_t n = std::min(myDoc->numCallbacks(kTallyVirtual), count(all));
  for (std::int32_t i = 0; i < n; ++i) {
    auto *cb = static_cast<txCallback *>(all->getPointer(i));
    if (!cb || !pointIn(cb->rect(kTallyVirtual), point))
      continue;
    link.label = textOf(cb->label(kTallyVirtual));
    link.text = textOf(cb->text(kTallyVirtual));
    link.key = textOf(cb->callbackKey(kTallyVirtual));
    link.type = cb->callbackType(kTallyVirtual);
    break;
  }
  return link;
}

// A plain press starts a selection and then follows a link if one is hit. A right press shows the
// menu first and may end there. A middle press skips both steps and goes straight to the link.
void CollectionViewer::da_new_MouseDown(std::int32_t dispatch, cQelPoint *point, std::int32_t modifiers) {
  TALLY_CALLUP_VOID("da_new_MouseDown", 3, point, modifiers);
  const Link link = linkAt(point);
  auto &g = gDrovan_tallyhall;
  if (!(modifiers & (kMiddleButton | kRightButton))) {
    // HighlightRangeLow doubles as the mark that a drag is under way: motion and release act on
    // the selection while it is non-null. The high end is cleared so that a new drag does not
    // begin with the end of the last one.
    if (g.HighlightRangeLow)
      g.HighlightRangeLow->MoveTo(point->X(), point->Y());
    else
      g.HighlightRangeLow = cQelPoint::create(point->X(), point->Y());
    g.HighlightRangeHigh = nullptr;
    if (myDoc)
      myDoc->updateHighlighting(kTallyVirtual);
    myCopyOffered = 0;
    refreshMenus();
  }
  if (modifiers & kRightButton) {
    const std::int32_t id = detailMenuChoice(link, point);
    // These four choices do what a click on the link does, so they fall through to followLink. Any
    // other result, a dismissed menu included, goes to runDetailMenuChoice, which ignores ids it
    // does not know.
    if (id != kPopupJumpToRecord && id != kPopupImageInWindow && id != kPopupAdditionalInformation &&
        id != kPopupPlayMedia) {
      runDetailMenuChoice(id, link);
      return;
    }
  }
  if (link.label.empty() || link.text.empty())
    return;
  followLink(link);
}

// Carries out a link by its type, except that a label listed in myImageLinkFieldNames opens as an
// image before the type is looked at.
void CollectionViewer::followLink(const Link &link) {
  auto &g = gDrovan_tallyhall;
  // Ends the selection that the same press began; otherwise the release over a new window or
  // record would be taken as the end of a drag.
  g.HighlightRangeLow = nullptr;
  if (myImageLinkFieldNames && myImageLinkFieldNames->entryExists(link.label.c_str())) {
    showAnImage(kTallyVirtual, Qel_CopyString(link.text.c_str()));
    return;
  }
  switch (link.type) {
  case kTxCallbackTypeRecordJump: jumpToRecord(link.key); return;
  case kTxCallbackTypeExtendedInfo: showFurtherInformation(link.key); return;
  case kTxCallbackTypeWebURL:
    // Web addresses and local files go to the browser; script keys are
    // refused.
    if (vr::isLaunchableWebKey(link.key))
      LaunchURL(Qel_CopyString(link.key.c_str()), this);
    else
      Tally_NoteAlert(this, Tally_Format("Illegal format for URL (%s).", link.key).c_str());
    return;
  case kTxCallbackTypeParameterizedURL: {
    cQelDictionary *patterns = g.WebPatterns;
    const std::string url =
        vr::patternURL(link.key, [&](const std::string &name) -> std::optional<std::string> {
          // An unknown pattern name is reported as nullopt rather than as an empty string, so
          // patternURL can tell a missing pattern from a blank one.
          if (!patterns || !patterns->entryExists(name.c_str()))
            return std::nullopt;
          return textOf(patterns->lookup(name.c_str()).toString());
        });
    if (url.empty())
      Tally_NoteAlert(this, Tally_Format("Cannot create URL from pattern (%s).", link.key).c_str());
    else
      LaunchURL(Qel_CopyString(url.c_str()), this);
    return;
  }
  case kTxCallbackTypeMedia: LaunchMedia(Qel_CopyString(link.key.c_str()), this, 1); return;
  default: beep();
  }
}

// Searches myData from the top for a record whose first field equals the key exactly; with
// duplicates the first wins. If there is none it beeps, and slideshow, selection and history stay
// as they were.
void CollectionViewer::jumpToRecord(const std::string &key) {
  std::int32_t found = -1;
  for (std::int32_t i = 0; i < count(myData) && found < 0; ++i)
    if (identifierOf(rowAt(myData, i)->myRecordData) == key)
      found = i;
  if (found < 0) {
    beep();
    return;
  }
  stopSlideshow(kTallyVirtual, 1);
  setLastWasSearch(kTallyVirtual, 0);
  // The record left is remembered for "Back to Previous Record", ten at most.
  const std::int32_t selected = currentlySelectedRow(kTallyVirtual);
  // Must come before selectAndReveal, which changes the selection that is being remembered.
  // Without a valid selection nothing is pushed.
  if (selected >= 0 && selected < count(myData))
    pushBackupStack(identifierOf(rowAt(myData, selected)->myRecordData).c_str());
  // selectAndReveal takes a row number counted from 1, while found and the calls below count from
  // 0: index 4 is passed here as 5.
  selectAndReveal(found + 1);
  fixLabelsAndButtons(kTallyVirtual, found);
  updateOneEntry(kTallyVirtual, found, 0);
  clearExtraInformation();
}

// Shows the table's text for the key in the extra panel, or a fixed message if the key or the
// whole table is missing. The document is created on first use and emptied on later ones, so texts
// do not pile up.
void CollectionViewer::showFurtherInformation(const std::string &key) {
  if (myExtradoc)
    myExtradoc->clearOut(kTallyVirtual);
  else
    myExtradoc = txDoc::create(da_extrainfo);
  cQelDictionary *table = gDrovan_tallyhall.ExtendedInformationTable;
  std::string text = "Further information not found.";
  if (table && table->entryExists(key.c_str()))
    text = textOf(table->lookup(key.c_str()).toString());
  // The record frame is resized when the panel is about to appear. With the panel already open, a
  // second link just replaces its text.
  if (!grp_da_extrainfo->myVisible) {
    grp_da_new->uSizeSet(grp_da_new->width(), height() - 2.76);
    layOutRecordFrames();
    grp_da_extrainfo->show();
    grp_da_extrainfo->raise();
  }
  myExtradoc->addParagraph(kTallyVirtual, Qel_CopyString(""), Qel_CopyString(text.c_str()), -1, nullptr,
                           Qel_CopyString(""));
  myExtradoc->showsLabelsSet(kTallyVirtual, 0);
  // Segments and layout are worked out from the paragraph added above, so these calls follow it
  // and come before the drawing.
  myExtradoc->initializeSegments(kTallyVirtual, 0);
  myExtradoc->doLayout(kTallyVirtual);
  da_extrainfo_Update(kTallyVirtual, nullptr);
}

// Completes a drag if one is under way, then decides whether Copy is offered. After a press that
// followed a link the low end is already null, so the highlighting is left alone.
void CollectionViewer::da_new_MouseUp(std::int32_t dispatch, cQelPoint *point, std::int32_t modifiers) {
  TALLY_CALLUP_VOID("da_new_MouseUp", 3, point, modifiers);
  if (!myDoc)
    return;
  auto &g = gDrovan_tallyhall;
  if (g.HighlightRangeLow) {
    g.HighlightRangeHigh = cQelPoint::create(point->X(), point->Y());
    myDoc->updateHighlighting(kTallyVirtual);
  }
  g.HighlightRangeLow = nullptr;
  g.HighlightRangeHigh = nullptr;
  // The document is asked after the range ends are cleared: the selection is held there, and the
  // two global points serve just the drag.
  myCopyOffered = myDoc->hasSelectedText(kTallyVirtual) != 0 ? 1 : 0;
  refreshMenus();
}

// Extends the selection while a drag is under way, then sets the cursor for what lies under the
// pointer. The high point is made on the first move and moved after that, which avoids a new
// object for each event.
void CollectionViewer::da_new_MouseMotion(std::int32_t dispatch, cQelPoint *point, std::int32_t modifiers) {
  TALLY_CALLUP_VOID("da_new_MouseMotion", 3, point, modifiers);
  if (!myDoc)
    return;
  auto &g = gDrovan_tallyhall;
  if (g.HighlightRangeLow) {
    if (g.HighlightRangeHigh)
      g.HighlightRangeHigh->MoveTo(point->X(), point->Y());
    else
      g.HighlightRangeHigh = cQelPoint::create(point->X(), point->Y());
    myDoc->updateHighlighting(kTallyVirtual);
  }
  if (myCurrentTabIndex != 1)
    return;
  const Link link = linkAt(point);
  da_new->cursorShapeSet(link.type || !link.text.empty() ? kCursorHand : kCursorDefault);
}

// Brings forward the window already open for an image link; it opens none itself. HTML pages and
// paths that are not full local ones are passed over.
void CollectionViewer::da_new_MouseDoubleClick(std::int32_t dispatch, cQelPoint *point,
                                               std::int32_t modifiers) {
  TALLY_CALLUP_VOID("da_new_MouseDoubleClick", 3, point, modifiers);
  const Link link = linkAt(point);
  if (link.label.empty() || link.text.empty() || !myImageLinkFieldNames ||
      !myImageLinkFieldNames->entryExists(link.label.c_str()))
    return;
  const std::string path = textOf(makeFullImagePath(kTallyVirtual, Qel_CopyString(link.text.c_str()), 1, 0));
  if (path.empty() || endsInHtml(path) || !vr::isLocalFullPath(path))
    return;
  if (!myImageWindows || !myImageWindows->entryExists(path.c_str()))
    return;
  auto *w = static_cast<cQelScreenWindow *>(myImageWindows->lookup(path.c_str()).payloadPointer());
  // The dictionary can still hold a window that has since been destroyed, so the entry's existence
  // is not enough.
  if (!w || w->isDestroyed())
    return;
  if (w->isIconified())
    w->restore();
  else
    w->raiseWindow();
  w->select();
}

// ---- The record's pop-up menu -------------------------------------------------------------

std::int32_t CollectionViewer::detailMenuChoice(const Link &link, cQelPoint *point) {
  // Builds the menu from the link under the pointer and from the buttons enabled at this moment,
  // shows it and returns the chosen id. It carries nothing out; da_new_MouseDown acts on the
  // result.
  cQelMenuPopup *menu = cQelMenuPopup::create(this);
  // Separators need ids too. They count up from 300, apart from the kPopup ids used for the items.
  std::int16_t separator = 300;
  auto item = [&](std::int32_t id, const std::string &caption) {
    cQelMenuItem::create(caption.c_str(), static_cast<std::int16_t>(id), menu, "", 0, 1);
  };
  auto line = [&] { cQelMenuSeparator::create(separator++, menu); };
  const bool image =
      link.type == kTxCallbackTypeLocalImgThumbnail || link.type == kTxCallbackTypeLocalImgNoThumbnail;
  if (link.type == kTxCallbackTypeRecordJump) {
    item(kPopupJumpToRecord, "Jump to record ID #" + link.key);
    line();
  } else if (image) {
    item(kPopupImageInWindow, "Display image in new window");
    item(kPopupInBrowser, "Display image in web browser");
    if (Qel_UserPrinter())
      item(kPopupPrintImage, "Print image");
    line();
  } else if (link.type == kTxCallbackTypeWebURL || link.type == kTxCallbackTypeParameterizedURL) {
    item(kPopupInBrowser, "Display linked-to data or image in web browser");
    line();
  } else if (link.type == kTxCallbackTypeExtendedInfo) {
    item(kPopupAdditionalInformation, "Display additional information");
    line();
  } else if (link.type == kTxCallbackTypeMedia) {
    item(kPopupPlayMedia, "Play audio/video");
    line();
  }
  if (pb_edititem->isEnabled()) {
    item(kPopupEditRecord, "Edit record");
    line();
  }
  if (pb_previtem->isEnabled())
    item(kPopupPreviousRecord, "Go to previous record");
  if (pb_nextitem->isEnabled())
    item(kPopupNextRecord, "Go to next record");
  if (pb_previtem->isEnabled() || pb_nextitem->isEnabled())
    line();
  item(kPopupCopyRecord, "Copy full record to clipboard");
  line();
  item(kPopupCollectionList, "Switch to collection list");
  // The point is the record area's; the menu takes the window's.
  const double x = point->X() + grp_da_new->uXPos() + group_item->uXPos();
  // The record area scrolls vertically, so its origin is taken off before the frame positions are
  // added: a point at 250 with origin 200 and frames at 10 and 30 gives 90. Across, the origin is
  // kept at 0 and needs no correction.
  const double y = point->Y() - da_new->yOrigin() + grp_da_new->uYPos() + group_item->uYPos();
  const std::int32_t id = menu->trackPopupMenu(x, y);
  // The choice is already held in id, so the menu can go; a new one is built for each right click.
  menu->destroy();
  return id;
}

// Handles the choices that differ from a plain click on the link. Those that leave the record or
// open something else stop the slideshow first, so that it does not move on under the user.
void CollectionViewer::runDetailMenuChoice(std::int32_t id, const Link &link) {
  switch (id) {
  case kPopupInBrowser:
    stopSlideshow(kTallyVirtual, 1);
    LaunchCollectionURL(makeFullImagePath(kTallyVirtual, Qel_CopyString(link.text.c_str()), 1, 0), this);
    return;
  case kPopupPrintImage: printImage(link.text); return;
  case kPopupCopyRecord: {
    // Copies by way of a temporary selection of the whole text. The range ends, the highlighting
    // and the Copy offer are then reset, so any selection the user had made is not restored.
    mEditSelectAll_MenuCommand(0, 1);
    mEditCopy_MenuCommand(0, 1);
    auto &g = gDrovan_tallyhall;
    g.HighlightRangeLow = nullptr;
    g.HighlightRangeHigh = nullptr;
    if (myDoc)
      myDoc->updateHighlighting(kTallyVirtual);
    myCopyOffered = 0;
    refreshMenus();
    return;
  }
  case kPopupPreviousRecord:
    stopSlideshow(kTallyVirtual, 1);
    pb_previtem_Click(kTallyVirtual);
    return;
  case kPopupNextRecord:
    stopSlideshow(kTallyVirtual, 1);
    pb_nextitem_Click(kTallyVirtual);
    return;
  case kPopupCollectionList:
    stopSlideshow(kTallyVirtual, 1);
    mViewMatchList_MenuCommand(0, 1);
    return;
  case kPopupEditRecord:
    stopSlideshow(kTallyVirtual, 1);
    pb_edititem_Click(kTallyVirtual);
    return;
  default: return;
  }
}

// ---- Printing one image -------------------------------------------------------------------

void CollectionViewer::printImage(const std::string &text) {
  // Asks for the print job, works out the file and its caption, and hands the drawing to
  // Tally_PrintImageFile. Having no printer or cancelling the dialog ends it quietly.
  stopSlideshow(kTallyVirtual, 1);
  cQelObject *printer = Qel_UserPrinter();
  if (!printer)
    return;
  Any chosen = Qel_CallMethodByName(printer, const_cast<char *>("jobDialog"), Qel_Array(kQelTypeAny, 0));
  if (!chosen.toLogical())
    return;
  const std::string file = textOf(makeFullImagePath(kTallyVirtual, Qel_CopyString(text.c_str()), 1, 0));
  std::string caption;
  // This row indexes the collection's own data, not the displayed rows in myData, so the two must
  // not be mixed.
  const std::int32_t orig = currentlySelectedOrigRow(kTallyVirtual);
  VornCollection *coll = collection();
  cQelArray *records = coll ? coll->data(kTallyVirtual) : nullptr;
  if (orig >= 0 && orig < count(records)) {
    auto *record = static_cast<cQelArray *>(records->getAny(orig).payloadPointer());
    const std::string id = Tally_TrimBlanks(identifierOf(record));
    // An identifier that is blank after trimming leaves the caption empty, and no caption line is
    // printed.
    if (!id.empty())
      caption = textOf(myIDVariableName) + ": " + id;
  }
  Tally_PrintImageFile(this, file, caption, uXPos() + 3, height() / 2, kCharacters);
}

// Prints one image on a page of its own, at its screen size where that fits and reduced where it
// does not. The owner supplies the screen resolution and is the parent of the alert and the
// progress box.
void Tally_PrintImageFile(cQelScreenWindow *owner, const std::string &file, const std::string &caption,
                          double progressX, double progressY, std::int32_t progressUnits) {
  cQelPrinterWindow *page = cQelPrinterWindow::create(kPixels, 1);
  // M is half an inch in page units and is the total of two opposite margins, so each side gets M
  // / 2, a quarter of an inch. At 600 units to the inch M is 300 and margin 150.
  const double M = page->xCoordUnit(kInches) * 0.5;
  const double usableW = page->width() - M, usableH = page->height() - M;
  const double margin = M / 2;
  // Printer pixels per screen pixel.
  const double R = page->xCoordUnit(kInches) / (owner->xCoordUnit(kInches) / owner->xCoordUnit(kPixels));
  cQelImage *image = cQelImage::create();
  // Read before openPage, so a file that cannot be read ends in an alert and no page is begun.
  if (!image->Read(file.c_str())) {
    Tally_StopAlert(owner, Tally_Format("Couldn't read image from %s", file).c_str());
    page->destroy();
    return;
  }
  const double w = image->Width() * R, h = image->Height() * R;
  // Scale is given the longer side. For an image of 5000 by 2500 in a usable 4500 by 6000, the
  // factors are 0.9 and 2.4; the smaller one is used and side becomes 4500. An image that fits is
  // not enlarged to fill the page.
  double side = std::max(w, h);
  if (w > usableW || h > usableH)
    side *= std::min(usableW / w, usableH / h);
  page->openPage();
  cQelUserDialogWindow::cwProgressDialog(owner, "Scaling image for printer ...", 0, 1, "Abort",
                                         progressX < 0 ? margin : progressX, progressY, progressUnits);
  // The box is drawn before the scaling keeps the thread busy.
  Qel_wUpdateDisplay();
  image->Scale(static_cast<std::int32_t>(side), -10, 0);
  const auto m = static_cast<std::int32_t>(margin);
  image->Draw(page, m, m, 0, 0);
  // The box may already be gone when the scaling returns, so it is ended only if still active.
  if (cQelUserDialogWindow::cwProgressDialogActive())
    cQelUserDialogWindow::cwEndProgressDialog(0);
  if (!caption.empty()) {
    page->fontSet("Arial", 10, 0);
    // Height is read after Scale and so is the printed height. The font is set first because
    // fontAscent depends on it; adding the ascent puts the top of the letters 6 units below the
    // image.
    page->moveTo(m, image->Height() + m + page->fontAscent() + 6);
    page->drawString(caption.c_str(), 0);
  }
  image->Close();
  page->closePage();
  Tally_PrintDelay();
  page->destroy();
}
