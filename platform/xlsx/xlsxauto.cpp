// The members of the automation object over the workbooks in memory.
#include "xlsx/xlsxauto.h"

#include <strings.h>

#include <filesystem>

#include "xlsx/xlsxcell.h"

namespace dvxlsx {

namespace {

bool is(const std::string &name, const char *wanted) { return strcasecmp(name.c_str(), wanted) == 0; }

// Never returns, which is why the invoke methods can end with a call to it and need no return
// statement after it.
[[noreturn]] void unknown(const char *what, const std::string &name) {
  throw Error(std::string("Unknown member ") + what + "." + name);
}

int integer(const std::vector<Variant> &args, size_t i) {
  if (i >= args.size() || args[i].kind != Variant::Number)
    throw Error("A number was expected");
  return static_cast<int>(args[i].number);
}

std::string text(const std::vector<Variant> &args, size_t i) {
  if (i >= args.size() || args[i].kind != Variant::Text)
    throw Error("A text was expected");
  return args[i].text;
}

struct Workbook;

// One state is shared by the application object, the Workbooks objects it hands out and gSession.
// endSession can therefore still reach the workbooks after the client has dropped its objects.
struct AppState {
  std::vector<std::shared_ptr<Workbook>> books;
  std::shared_ptr<Workbook> active;
  int sheetsInNew = 3;
  bool visible = false;
  bool quit = false;
  std::string defaultPath = ".";
  int created = 0;
};

struct Workbook {
  Book book;
  std::string name;
  // endSession takes an empty path as the mark of a workbook that has no file yet.
  std::string path; // empty for a new workbook
  bool saved = true;
};

class RangeObject : public Dispatch {
public:
  RangeObject(std::shared_ptr<Workbook> wb, int sheet, CellRef first, CellRef last)
      : wb_(std::move(wb)), sheet_(sheet), first_(first), last_(last) {}

  Variant invoke(const std::string &name, Call kind, const std::vector<Variant> &args) override;

  // Shared ownership keeps the workbook alive for as long as a client holds the range, even after
  // Quit has emptied the application's list.
  std::shared_ptr<Workbook> wb_;
  int sheet_;
  // Both corners belong to the range and count from 1; they are positions on the sheet, not
  // offsets within a parent range.
  CellRef first_, last_;

private:
  Sheet &sheet() { return wb_->book.sheets[static_cast<size_t>(sheet_)]; }
  Variant value();
  void setValue(const Variant &v);
};

std::shared_ptr<Dispatch> makeRange(const std::shared_ptr<Workbook> &wb, int sheet, CellRef origin,
                                    const std::vector<Variant> &args) {
  // Turns an address relative to origin into a sheet position. Both count from 1, hence the -1:
  // with origin B2, the address "B3" becomes row 2+3-1=4 and column 2+2-1=3, cell C4. With origin
  // A1 an address stays as it is.
  auto shift = [&](CellRef c) {
    CellRef r{origin.row + c.row - 1, origin.col + c.col - 1};
    if (r.row > 1048576 || r.col > 16384)
      throw Error("Range outside the sheet");
    return r;
  };
  if (args.size() == 1 && args[0].kind == Variant::Text) {
    const std::string &a = args[0].text;
    size_t colon = a.find(':');
    // Without a colon, find gives npos and substr takes the whole text, so a single address needs
    // no case of its own here.
    CellRef first = shift(parseCell(a.substr(0, colon)));
    CellRef last = colon == std::string::npos ? first : shift(parseCell(a.substr(colon + 1)));
    return std::make_shared<RangeObject>(wb, sheet, first, last);
  }
  if (args.size() == 2 && args[0].kind == Variant::Object && args[1].kind == Variant::Object) {
    auto *a = dynamic_cast<RangeObject *>(args[0].object.get());
    auto *b = dynamic_cast<RangeObject *>(args[1].object.get());
    // Workbooks are compared by identity, not by name, so two corners only combine when they come
    // from the very workbook and sheet being asked.
    if (!a || !b || a->wb_ != wb || b->wb_ != wb || a->sheet_ != sheet || b->sheet_ != sheet)
      throw Error("Range corners of another sheet");
    // The corners may come in either order, and each may itself span several cells: B5 and D2 give
    // B2:D5. They already hold sheet positions, so origin plays no part in this form.
    CellRef first{std::min(a->first_.row, b->first_.row), std::min(a->first_.col, b->first_.col)};
    CellRef last{std::max(a->last_.row, b->last_.row), std::max(a->last_.col, b->last_.col)};
    return std::make_shared<RangeObject>(wb, sheet, first, last);
  }
  throw Error("Range takes an address or two cells");
}

std::shared_ptr<Dispatch> makeCell(const std::shared_ptr<Workbook> &wb, int sheet, CellRef origin,
                                   const std::vector<Variant> &args) {
  int row = integer(args, 0);
  int col = integer(args, 1);
  CellRef c{origin.row + row - 1, origin.col + col - 1};
  // row and col are tested as given and the sum against the sheet's limits. The size of a parent
  // range is no limit: Cells(5, 5) on A1:B2 answers E5.
  if (row < 1 || col < 1 || c.row > 1048576 || c.col > 16384)
    throw Error("Cell outside the sheet");
  return std::make_shared<RangeObject>(wb, sheet, c, c);
}

// A single cell answers its bare value; a larger range answers a table with one entry for each
// cell. A cell absent from the map reads as a default Variant.
Variant RangeObject::value() {
  auto cell = [&](int r, int c) {
    auto it = sheet().cells.find({r, c});
    return it == sheet().cells.end() ? Variant() : it->second;
  };
  if (first_.row == last_.row && first_.col == last_.col)
    return cell(first_.row, first_.col);
  // The corners are inclusive, hence the +1: rows 2 to 4 make 4-2+1=3 table rows. Table indexes
  // count from 0, so the first corner is added back for the lookup.
  Variant t = Variant::ofTable(last_.row - first_.row + 1, last_.col - first_.col + 1);
  for (int r = 0; r < t.rows; ++r)
    for (int c = 0; c < t.cols; ++c)
      t.at(r, c) = cell(first_.row + r, first_.col + c);
  return t;
}

void RangeObject::setValue(const Variant &v) {
  if (v.kind == Variant::Object)
    throw Error("An object is no cell value");
  int rows = last_.row - first_.row + 1;
  int cols = last_.col - first_.col + 1;
  auto put = [&](int r, int c, const Variant &x) {
    if (x.kind == Variant::Object || x.kind == Variant::Table)
      throw Error("A cell holds a single value");
    // Writing an empty value removes the cell, so the map keeps no entry for it and value() finds
    // none.
    if (x.kind == Variant::Empty)
      sheet().cells.erase({first_.row + r, first_.col + c});
    else if (x.kind == Variant::Text)
      // Text is taken as typed input: a number or a date becomes one.
      sheet().cells[{first_.row + r, first_.col + c}] = cellOfText(x.text);
    else
      sheet().cells[{first_.row + r, first_.col + c}] = x;
  };
  // Marked before the first cell is written: if put throws partway through a table, the cells
  // already changed stay changed and the workbook counts as unsaved.
  wb_->saved = false;
  // A table fills the part of the range it covers; a single value fills
  // every cell.
  if (v.kind == Variant::Table) {
    // The smaller extent wins on each axis. A 2x2 table put into a 3x3 range writes four cells and
    // leaves the other five as they were; table entries beyond the range are dropped.
    for (int r = 0; r < std::min(rows, v.rows); ++r)
      for (int c = 0; c < std::min(cols, v.cols); ++c)
        put(r, c, v.at(r, c));
    return;
  }
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c)
      put(r, c, v);
}

Variant RangeObject::invoke(const std::string &name, Call kind, const std::vector<Variant> &args) {
  if (is(name, "Value")) {
    if (kind == Call::Put) {
      setValue(args.at(args.size() - 1));
      return {};
    }
    return value();
  }
  // Value is the one member of a range that can be set, so any other Put ends here and the members
  // below only deal with reads and calls.
  if (kind == Call::Put)
    unknown("Range", name);
  if (is(name, "Address"))
    return Variant::ofText(address(first_, last_));
  if (is(name, "Row"))
    return Variant::ofNumber(first_.row);
  if (is(name, "Column"))
    return Variant::ofNumber(first_.col);
  if (is(name, "Cells"))
    return Variant::ofObject(makeCell(wb_, sheet_, first_, args));
  if (is(name, "Range"))
    return Variant::ofObject(makeRange(wb_, sheet_, first_, args));
  unknown("Range", name);
}

class SheetObject : public Dispatch {
public:
  SheetObject(std::shared_ptr<Workbook> wb, int sheet) : wb_(std::move(wb)), sheet_(sheet) {}
  Variant invoke(const std::string &name, Call kind, const std::vector<Variant> &args) override {
    Sheet &s = wb_->book.sheets[static_cast<size_t>(sheet_)];
    if (kind == Call::Put)
      unknown("Worksheet", name);
    if (is(name, "Name"))
      return Variant::ofText(s.name);
    // Origin A1 makes the shared helpers count from the sheet's own first cell.
    if (is(name, "Cells"))
      return Variant::ofObject(makeCell(wb_, sheet_, {1, 1}, args));
    if (is(name, "Range"))
      return Variant::ofObject(makeRange(wb_, sheet_, {1, 1}, args));
    if (is(name, "UsedRange")) {
      // The area is computed at the time of the call; the range returned does not grow when cells
      // are added later. A sheet without values gives A1.
      auto [first, last] = s.usedArea();
      return Variant::ofObject(std::make_shared<RangeObject>(wb_, sheet_, first, last));
    }
    unknown("Worksheet", name);
  }

private:
  std::shared_ptr<Workbook> wb_;
  int sheet_;
};

class WorkbookObject : public Dispatch {
public:
  explicit WorkbookObject(std::shared_ptr<Workbook> wb) : wb_(std::move(wb)) {}
  Variant invoke(const std::string &name, Call kind, const std::vector<Variant> &args) override {
    if (is(name, "Saved")) {
      if (kind != Call::Put)
        return Variant::ofBoolean(wb_->saved);
      const Variant &v = args.at(args.size() - 1);
      // A number counts as true unless it is 0; a value of any other kind, such as a text, clears
      // the mark.
      wb_->saved = v.kind == Variant::Boolean ? v.boolean : (v.kind == Variant::Number && v.number != 0);
      return {};
    }
    if (kind == Call::Put)
      unknown("Workbook", name);
    // The index is read now, so the object returned stays with this sheet whatever becomes active
    // later.
    if (is(name, "ActiveSheet"))
      return Variant::ofObject(std::make_shared<SheetObject>(wb_, wb_->book.active));
    if (is(name, "Name"))
      return Variant::ofText(wb_->name);
    if (is(name, "FullName"))
      return Variant::ofText(wb_->path.empty() ? wb_->name : wb_->path);
    if (is(name, "SaveAs")) {
      std::string path = text(args, 0);
      // Writing comes first because it throws on failure: path, name and saved then keep their old
      // values, and a new workbook is still picked up by endSession.
      writeBook(wb_->book, path);
      wb_->path = path;
      wb_->name = std::filesystem::path(path).filename().string();
      wb_->saved = true;
      return {};
    }
    unknown("Workbook", name);
  }

private:
  std::shared_ptr<Workbook> wb_;
};

class WorkbooksObject : public Dispatch {
public:
  explicit WorkbooksObject(std::shared_ptr<AppState> app) : app_(std::move(app)) {}
  Variant invoke(const std::string &name, Call kind, const std::vector<Variant> &args) override {
    // A client may hold this object beyond Quit. The test keeps it from adding workbooks to an
    // application that has ended.
    if (kind == Call::Put || app_->quit)
      unknown("Workbooks", name);
    if (is(name, "Count"))
      return Variant::ofNumber(static_cast<double>(app_->books.size()));
    if (is(name, "Add")) {
      auto wb = std::make_shared<Workbook>();
      // The counter only goes up, so names do not repeat within one application. They are
      // independent of the file name that freeBookPath finds at the end of the session.
      wb->name = "Book" + std::to_string(++app_->created);
      for (int i = 1; i <= std::max(1, app_->sheetsInNew); ++i)
        wb->book.sheets.push_back({"Sheet" + std::to_string(i), {}});
      return adopt(std::move(wb));
    }
    if (is(name, "Open")) {
      auto wb = std::make_shared<Workbook>();
      wb->path = text(args, 0);
      // A failure to read throws before adopt, so neither the list nor the active workbook
      // changes.
      wb->book = readBook(wb->path);
      wb->name = std::filesystem::path(wb->path).filename().string();
      return adopt(std::move(wb));
    }
    unknown("Workbooks", name);
  }

private:
  // Shared ending of Add and Open: the workbook joins the list and becomes the active one, which
  // the application's Cells and Range then refer to.
  Variant adopt(std::shared_ptr<Workbook> wb) {
    app_->books.push_back(wb);
    app_->active = wb;
    return Variant::ofObject(std::make_shared<WorkbookObject>(std::move(wb)));
  }
  std::shared_ptr<AppState> app_;
};

class ApplicationObject : public Dispatch {
public:
  explicit ApplicationObject(std::shared_ptr<AppState> app) : app_(std::move(app)) {}
  Variant invoke(const std::string &name, Call kind, const std::vector<Variant> &args) override {
    if (app_->quit)
      throw Error("The application has quit");
    if (kind == Call::Put)
      return put(name, args.at(args.size() - 1));
    if (is(name, "Workbooks"))
      return Variant::ofObject(std::make_shared<WorkbooksObject>(app_));
    if (is(name, "Quit")) {
      // The flag has to stay behind because gSession still holds this state: endSession skips it,
      // and later calls on the application throw. Clearing the list releases the workbooks, except
      // those a client object still holds.
      app_->quit = true;
      app_->books.clear();
      app_->active.reset();
      return {};
    }
    if (is(name, "SheetsInNewWorkbook"))
      return Variant::ofNumber(app_->sheetsInNew);
    if (is(name, "Visible"))
      return Variant::ofBoolean(app_->visible);
    if (is(name, "DefaultFilePath"))
      return Variant::ofText(app_->defaultPath);
    // The rest are members of the active workbook's active sheet.
    if (!app_->active)
      throw Error("No workbook is open");
    if (is(name, "ActiveWorkbook"))
      return Variant::ofObject(std::make_shared<WorkbookObject>(app_->active));
    // A temporary is enough, since the ranges it returns hold the workbook themselves. Names not
    // handled above go to it, and it throws for those it does not know.
    SheetObject sheet(app_->active, app_->active->book.active);
    if (is(name, "ActiveSheet"))
      return Variant::ofObject(std::make_shared<SheetObject>(sheet));
    return sheet.invoke(name, kind, args);
  }

private:
  // A known name with a value of the wrong kind or out of range falls through to the same error as
  // an unknown name. SheetsInNewWorkbook takes 1 to 255, with a fraction cut off.
  Variant put(const std::string &name, const Variant &v) {
    if (is(name, "SheetsInNewWorkbook") && v.kind == Variant::Number && v.number >= 1 && v.number <= 255)
      app_->sheetsInNew = static_cast<int>(v.number);
    else if (is(name, "Visible") && (v.kind == Variant::Boolean || v.kind == Variant::Number))
      app_->visible = v.kind == Variant::Boolean ? v.boolean : v.number != 0;
    else if (is(name, "DefaultFilePath") && v.kind == Variant::Text)
      app_->defaultPath = v.text;
    else
      throw Error("Cannot set Application." + name);
    return {};
  }
  std::shared_ptr<AppState> app_;
};

// Applications created since the session began; being owned here, they last until endSession or
// beginSession lets go of them.
std::vector<std::shared_ptr<AppState>> gSession;

std::string freeBookPath(const std::string &dir) {
  namespace fs = std::filesystem;
  // With Book1.xlsx and Book2.xlsx present the answer is Book3.xlsx. The file is not created here,
  // so each workbook must be written before the next name is asked for, as endSession does.
  for (int n = 1;; ++n) {
    fs::path p = fs::path(dir) / ("Book" + std::to_string(n) + ".xlsx");
    if (!fs::exists(p))
      return p.string();
  }
}

} // namespace

std::shared_ptr<Dispatch> createObject(const std::string &progID) {
  if (!is(progID, "Excel.Application"))
    return nullptr;
  auto app = std::make_shared<AppState>();
  gSession.push_back(app);
  return std::make_shared<ApplicationObject>(app);
}

// Applications left from an earlier session are dropped without writing their workbooks.
void beginSession() { gSession.clear(); }

std::vector<std::string> endSession() {
  std::vector<std::string> written;
  std::string failure;
  // The list is taken over and emptied first, so the session is over even when this function ends
  // by throwing.
  auto apps = std::move(gSession);
  gSession.clear();
  for (auto &app : apps) {
    if (app->quit)
      continue;
    for (auto &wb : app->books) {
      // Only changed workbooks without a file are written. One that was opened or saved under a
      // path is passed over, even with changes made since.
      if (wb->saved || !wb->path.empty())
        continue;
      try {
        std::string path = freeBookPath(app->defaultPath);
        writeBook(wb->book, path);
        wb->saved = true;
        written.push_back(path);
      } catch (const Error &e) {
        // Noted instead of thrown, so the remaining workbooks still get their turn. A later
        // failure replaces an earlier one, and the last is reported.
        failure = e.what();
      }
    }
  }
  if (!failure.empty())
    throw Error(failure);
  return written;
}

} // namespace dvxlsx
