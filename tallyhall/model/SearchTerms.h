// SearchTerms: what a search of the collection window looks for. A text
// in double quotes (more than two characters) is searched as it stands;
// otherwise the text itself, and when it holds "ae" the same with the
// ligature in place of the first, of both and of the second occurrence,
// so that "Caesar" also finds "Cæsar".
#ifndef TALLYHALL_SEARCHTERMS_H
#define TALLYHALL_SEARCHTERMS_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct SearchTerms {
  std::vector<std::string> terms;
  // The field texts are compared as they are, not simplified.
  bool literal = false;
};

SearchTerms Tally_SearchTerms(const std::string &text);

// The display rows in the order a list search tests them: from the row
// after `start` round to `start` itself; `start` < 0 begins at row 0.
std::vector<int> Tally_SearchOrder(int start, int count);

// The first row in that order for which `matches` holds, or -1. Past the
// first rows of the walk, the rows are tested in the order of `where` (the
// address of each row's data) and the hit earliest in the walk is kept: a
// sorted list's rows lie all over memory, and testing them in the list's
// order made each one a cache miss of its own.
int Tally_FirstMatchInSearchOrder(int start, int count, const std::function<std::uintptr_t(int)> &where,
                                  const std::function<bool(int)> &matches);

#endif
