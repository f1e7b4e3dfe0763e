// The values that cross the automation object. Kept apart from the
// workbook code so that the core's forwarder has them without the libraries that
// read and write workbooks.
#include "xlsx/xlsxbook.h"

namespace dvxlsx {

Variant Variant::ofNumber(double d) {
  Variant v;
  v.kind = Number;
  v.number = d;
  return v;
}
Variant Variant::ofBoolean(bool b) {
  Variant v;
  v.kind = Boolean;
  v.boolean = b;
  return v;
}
Variant Variant::ofText(std::string s) {
  Variant v;
  v.kind = Text;
  v.text = std::move(s);
  return v;
}
Variant Variant::ofObject(std::shared_ptr<Dispatch> d) {
  Variant v;
  v.kind = Object;
  v.object = std::move(d);
  return v;
}
Variant Variant::ofTable(int rows, int cols) {
  Variant v;
  v.kind = Table;
  v.rows = rows;
  v.cols = cols;
  v.cells.resize(static_cast<size_t>(rows) * static_cast<size_t>(cols));
  return v;
}

} // namespace dvxlsx
