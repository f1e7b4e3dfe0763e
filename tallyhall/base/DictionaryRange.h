// DictionaryRange: the entries of a dictionary for a range-for, in the
// dictionary's ascending name order, and the names alone. Each walk has a
// tree iterator of its own, so walks may nest and a walk left early leaves
// nothing behind (the dictionary's own iterator would refuse its copy).
#ifndef TALLYHALL_DICTIONARYRANGE_H
#define TALLYHALL_DICTIONARYRANGE_H

#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

#include "drovan/arrays.h"

class TallyDictionaryRange {
public:
  class Iterator {
  public:
    using iterator_category = std::input_iterator_tag;
    using value_type = cQelDictionaryElement *;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = cQelDictionaryElement *;

    Iterator() = default;
    Iterator(cQelDictionary *dict, cQelTreeIterator *walk)
        : dict_(dict), walk_(walk), entry_(walk ? dict->first(walk) : nullptr) {}
    cQelDictionaryElement *operator*() const { return entry_; }
    Iterator &operator++() {
      entry_ = dict_->next(walk_);
      return *this;
    }
    bool operator==(const Iterator &other) const { return entry_ == other.entry_; }

  private:
    cQelDictionary *dict_ = nullptr;
    cQelTreeIterator *walk_ = nullptr;
    cQelDictionaryElement *entry_ = nullptr;
  };

  // A null dictionary has no entries.
  explicit TallyDictionaryRange(cQelDictionary *dict) : dict_(dict) {}
  Iterator begin() const { return dict_ ? Iterator(dict_, dict_->iter()) : Iterator(); }
  Iterator end() const { return Iterator(); }

private:
  cQelDictionary *dict_;
};

inline TallyDictionaryRange Tally_Entries(cQelDictionary *dict) { return TallyDictionaryRange(dict); }

// The entries' own names in the same order, for lookups and removals made
// while the copy is walked; a null dictionary has none.
inline std::vector<char *> Tally_DictionaryKeys(cQelDictionary *dict) {
  std::vector<char *> keys;
  for (cQelDictionaryElement *e : Tally_Entries(dict))
    keys.push_back(e->name());
  return keys;
}

// The names of the entries in the same order; a null name reads as empty.
inline std::vector<std::string> Tally_DictionaryNames(cQelDictionary *dict) {
  std::vector<std::string> names;
  for (cQelDictionaryElement *e : Tally_Entries(dict)) {
    const char *name = e->name();
    names.emplace_back(name ? name : "");
  }
  return names;
}

#endif
