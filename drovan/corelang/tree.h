// Binary search trees keyed by strings, and their red-black form.
//
// cQelTree is a bare node; cQelObjectTree adds a name and an Any value with
// the operations of an unbalanced search tree rooted at the node;
// cQelBalancedTree keeps a red-black tree of cQelObjectTree nodes (the
// storage of dictionaries); cQelTreeIterator walks a tree in ascending name
// order (declared in drovan/arrays.h, with the 32-bit links).
//
// One shared sentinel node stands for every missing child. A child is absent
// when its link is null or the sentinel, and every operation tests both.
//
// Links and names are held as 32-bit low-region addresses: every node lives
// in the collected memory below 4 GiB, the language reads these fields as
// 4-byte references, and a node then fits one small block. The first 12
// bytes of a node's name are kept beside it as big-endian numbers, so that
// most steps of a search decide without reading the name itself.
#ifndef DROVAN_CORELANG_TREE_H
#define DROVAN_CORELANG_TREE_H

#include "corelang/any.h"
#include "corelang/object.h"
#include "drovan/arrays.h"

#include <cstdint>

constexpr short kQelIDTree = 35;
constexpr short kQelIDObjectTree = 36;
constexpr short kQelIDTreeIterator = 37;

constexpr short kQelTreeBlack = 0;
constexpr short kQelTreeRed = 1;

class cQelObjectTree;

class cQelTree : public cQelObject {
public:
  cQelTree();

  static cQelTree *create();

  virtual cQelTree *FindLeftmost();
  virtual cQelTree *TreeSuccessor();

  void CopyParts() override;

  // Fields; myLeft, myRight and myUp read the links.
  QelLowPtr<cQelTree> t_left;
  QelLowPtr<cQelTree> t_right;
  QelLowPtr<cQelTree> t_up;
  short t_colour;   // kQelTreeRed or kQelTreeBlack
  short t_caseFlag; // names in this node's tree compare ignoring case
};

// The shared sentinel, made with the first node; it lives as long as the
// process.
extern cQelTree *gQel_TreeSentinel;
cQelObjectTree *Qel_TreeSentinel();
// True when a link names a real node.
inline bool Qel_TreePresent(const cQelTree *node) { return node != nullptr && node != gQel_TreeSentinel; }

class cQelObjectTree : public cQelTree {
public:
  cQelObjectTree(const char *name, Any value);

  static cQelObjectTree *create(const char *name, Any value);

  // The node of that name in the subtree rooted here, or null.
  virtual cQelObjectTree *LookupEntry(const char *name);
  virtual Any Lookup(const char *name);
  // Unbalanced insertion: the new node, the updated node, or null when the
  // name exists and overwrite is 0.
  virtual cQelObjectTree *InsertEntry(const char *name, Any value, int overwrite);
  // Unbalanced deletion: the root of the subtree afterwards (null when empty).
  virtual cQelObjectTree *DeleteEntry(const char *name);
  virtual cQelObjectTree *deleteEntry(const char *name);
  virtual cQelObjectTree *insertEntry(const char *name, Any value, std::int32_t overwrite);
  virtual Any lookup(const char *name);
  virtual char *name();
  virtual Any value();

  void CopyParts() override;

  // Gives the node a name (a collected string, never null).
  void SetName(char *name);

  QelLowPtr<char> ot_name;
  // The first 12 name bytes as big-endian numbers (bytes 8-11, then 0-7),
  // zero-padded, folded when the case flag is set; beside the links, so
  // that a search step reads one stretch of the node.
  std::uint32_t ot_key2;
  std::uint64_t ot_key;
  Any ot_value;

private:
  friend class cQelBalancedTree;
  friend cQelObjectTree *Qel_TreeSentinel();
  struct SentinelTag {};
  explicit cQelObjectTree(SentinelTag);
};

// A node fits the heap's smallest blocks (60 bytes of payload).
static_assert(sizeof(cQelObjectTree) <= 60, "tree nodes should stay in the small-block ring");

class cQelBalancedTree : public cQelObject {
public:
  // A tree holding one black root node.
  cQelBalancedTree(const char *name, Any value, short caseFlag);

  virtual cQelObjectTree *InsertEntry(const char *name, Any value, int overwrite);
  virtual void DeleteEntry(const char *name);
  virtual void DeleteFixup(cQelTree *x);
  virtual void RotateLeft(cQelTree *x);
  virtual void RotateRight(cQelTree *x);

  void CopyParts() override;

  // The node of that name, or null.
  cQelObjectTree *Find(const char *name) const;
  cQelObjectTree *root() const { return bt_root; }

  QelLowPtr<cQelObjectTree> bt_root; // null when empty
  short bt_caseFlag;
};

cQelBalancedTree *Qel_NewBalancedTree(const char *name, Any value, short caseFlag);

#endif
