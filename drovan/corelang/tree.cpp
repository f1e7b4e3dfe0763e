// Search trees keyed by strings: plain, unbalanced and red-black.
#include "corelang/tree.h"

#include "corelang/dbcs.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/mem/memcs.h"
#include "corelang/qelstring.h"

#include <cstring>

// Keeps Any values under string names in binary search trees. cQelObjectTree nodes form an
// unbalanced tree by themselves; cQelBalancedTree holds the root of a tree of the same nodes,
// inserts through them and then recolours and rotates. Absent children are links to one shared
// black sentinel, where the walks down stop, while a null t_up marks the root and ends the walks
// up. NameProbe compares by a prefix key stored in each node where it can, so a name has to change
// through SetName, which keeps the key in step.
cQelTree *gQel_TreeSentinel = nullptr;

namespace {

// Set while the sentinel itself is built: its links stay null.
bool gMakingSentinel = false;

cQelObjectTree *asNode(cQelTree *t) { return static_cast<cQelObjectTree *>(t); }

bool isBlack(const cQelTree *t) { return !Qel_TreePresent(t) || t->t_colour == kQelTreeBlack; }

// The balancing fixups treat the two sides of a node as mirror images. A
// side names the link on it and the one across, and the rotations that move
// a node down towards each.
struct Side {
  QelLowPtr<cQelTree> cQelTree::*near;
  QelLowPtr<cQelTree> cQelTree::*far;
  void (cQelBalancedTree::*rotateNear)(cQelTree *);
  void (cQelBalancedTree::*rotateFar)(cQelTree *);
};

// Left is near here: RotateLeft moves a node down to the left and its right child rises.
// kRightSide swaps each pair, so one body of the fixups serves both cases.
const Side kLeftSide{&cQelTree::t_left, &cQelTree::t_right, &cQelBalancedTree::RotateLeft,
                     &cQelBalancedTree::RotateRight};
const Side kRightSide{&cQelTree::t_right, &cQelTree::t_left, &cQelBalancedTree::RotateRight,
                      &cQelBalancedTree::RotateLeft};

// The first 12 bytes of a name as big-endian numbers, zero-padded, ASCII
// letters folded to lower case when names compare ignoring case. The pair
// (bytes 0-7, bytes 8-11) compares as the ordinary byte comparison of the
// prefixes does.
struct NameKey {
  std::uint64_t high = 0;
  std::uint32_t low = 0;
};

NameKey nameKey(const char *name, bool fold) {
  const auto *p = reinterpret_cast<const unsigned char *>(name);
  NameKey key;
  for (int i = 0; i < 12; ++i) {
    unsigned c = p[i];
    if (c == 0)
      break;
    if (fold && c - 'A' < 26u)
      c += 32;
    // Earlier characters take higher bits, so comparing the numbers compares the names. Folded,
    // "Ab" gives high 0x6162000000000000 and low 0.
    if (i < 8)
      key.high |= static_cast<std::uint64_t>(c) << (56 - 8 * i);
    else
      key.low |= c << (24 - 8 * (i - 8));
  }
  return key;
}

int sign(int v) { return (v > 0) - (v < 0); }

// One name being searched for, with its prefix worked out once. The prefix
// decides only while comparisons are plain bytes, ASCII letters folded: not
// with accent folding, nor ignoring case in double-byte text, where trail
// bytes are not folded.
class NameProbe {
public:
  NameProbe(const char *name, short caseFlag)
      : name_(name ? name : ""), key_(nameKey(name_, caseFlag != 0)), caseFlag_(caseFlag),
        fast_(!gQel_7BitAscii && (!caseFlag || !gQel_KanjiMode)) {}

  const char *name() const { return name_; }

  // Order of the searched name against the node's: -1, 0 or 1.
  int compare(const cQelObjectTree *node) const {
    const char *other = node->ot_name;
    // The node's key was folded by its own flag, so keys compare only if the flags agree.
    // Otherwise the whole names are compared, by the node's flag.
    if (!fast_ || node->t_caseFlag != caseFlag_)
      return sign(Qel_CompareStrings(name_, other, node->t_caseFlag));
    if (key_.high != node->ot_key)
      return key_.high < node->ot_key ? -1 : 1;
    if ((key_.high & 0xFF) == 0)
      return 0; // both names end inside the prefix
    if (key_.low != node->ot_key2)
      return key_.low < node->ot_key2 ? -1 : 1;
    // Equal keys whose last byte is zero mean names of at most 11 characters, all compared
    // already. Past this test both names have 12 bytes or more, so name_ + 12 is at the furthest
    // the terminator.
    if ((key_.low & 0xFF) == 0)
      return 0;
    if (!caseFlag_)
      return sign(std::strcmp(name_ + 12, other + 12));
    return sign(Qel_CompareStrings(name_ + 12, other + 12, 1));
  }

private:
  // Members are initialised in the order declared here, and key_ is computed from name_, so name_
  // must come first. Only the pointer is kept: the text must outlive the probe.
  const char *name_;
  NameKey key_;
  short caseFlag_;
  bool fast_;
};

// Walks down from a node to the node of the probe's name.
cQelObjectTree *findFrom(cQelTree *start, const NameProbe &probe) {
  cQelTree *t = start;
  while (Qel_TreePresent(t)) {
    cQelObjectTree *node = asNode(t);
    int c = probe.compare(node);
    if (c == 0)
      return node;
    t = c < 0 ? node->t_left : node->t_right;
  }
  return nullptr;
}

cQelTree *leftmost(cQelTree *t) {
  while (Qel_TreePresent(t->t_left))
    t = t->t_left;
  return t;
}

// The link of a node's parent that names the node.
QelLowPtr<cQelTree> &parentLink(cQelTree *node) {
  // The node must have a parent and still be linked from it: one that is not the left child is
  // taken for the right.
  cQelTree *parent = node->t_up;
  return parent->t_left.get() == node ? parent->t_left : parent->t_right;
}

cQelObjectTree *rootAbove(cQelTree *t) {
  while (t->t_up)
    t = t->t_up;
  return asNode(t);
}

cQelObjectTree *newNode(const char *name, Any value, short caseFlag) {
  auto *node = new cQelObjectTree(name, value);
  node->SetTypeID(kQelIDObjectTree);
  // The constructor built the key without folding, as t_caseFlag was still 0; setting the name
  // again rebuilds it for the flag.
  if (caseFlag) {
    node->t_caseFlag = caseFlag;
    node->SetName(node->ot_name);
  }
  return node;
}

// A value that holds an object the copy must own.
bool holdsObject(Any value) {
  short code = value.typeCode();
  if (!value.isTagged() || value.payload() == 0)
    return false;
  if (Qel_TypeHasArrayBits(code))
    return true;
  int id = Qel_TypeIdentifier(code);
  return id >= 21 && Qel_IsClassType(id);
}

// Moves x down towards the side; its child across takes its place.
void rotate(cQelTree *x, const Side &side, QelLowPtr<cQelObjectTree> &root) {
  // For the left side, y is x's right child and must be present. With x = 1, y = 3 and 2 on y's
  // left, 3 takes the place of 1, and 2 becomes the right child of 1.
  cQelTree *y = x->*side.far;
  x->*side.far = (y->*side.near).get();
  // The sentinel's t_up is left alone, because DeleteFixup may be climbing from the sentinel while
  // it rotates.
  if (Qel_TreePresent(y->*side.near))
    (y->*side.near)->t_up = x;
  y->t_up = x->t_up.get();
  if (!x->t_up)
    root = asNode(y);
  else
    parentLink(x) = y;
  y->*side.near = x;
  x->t_up = y;
}

} // namespace

// ---- cQelTree ----------------------------------------------------------------

cQelTree::cQelTree() : t_colour(kQelTreeRed), t_caseFlag(0) {
  // The sentinel is built through this constructor too; asking for it here would start building it
  // again, without end.
  if (gMakingSentinel)
    return;
  cQelTree *sentinel = Qel_TreeSentinel();
  t_left = sentinel;
  t_right = sentinel;
}

cQelTree *cQelTree::create() {
  auto *node = new cQelTree();
  node->SetTypeID(kQelIDTree);
  return node;
}

cQelTree *cQelTree::FindLeftmost() { return leftmost(this); }

// The next node in name order is the leftmost on the right, or else the first ancestor reached
// from its left side. After the last node the result is the sentinel, not null.
cQelTree *cQelTree::TreeSuccessor() {
  if (Qel_TreePresent(t_right))
    return leftmost(t_right);
  cQelTree *child = this;
  cQelTree *parent = t_up;
  while (parent && parent->t_right.get() == child) {
    child = parent;
    parent = parent->t_up;
  }
  return parent ? parent : gQel_TreeSentinel;
}

// A node's copy duplicates its whole subtree.
void cQelTree::CopyParts() {
  // The copy's links still name the original's children here. Each is copied, its own subtree with
  // it, and hung under this node; the shared sentinel is not copied.
  if (Qel_TreePresent(t_left)) {
    auto *child = static_cast<cQelTree *>(t_left->Copy());
    child->t_up = this;
    t_left = child;
  }
  if (Qel_TreePresent(t_right)) {
    auto *child = static_cast<cQelTree *>(t_right->Copy());
    child->t_up = this;
    t_right = child;
  }
  cQelObject::CopyParts();
}

cQelObjectTree *Qel_TreeSentinel() {
  if (!gQel_TreeSentinel) {
    gMakingSentinel = true;
    auto *sentinel = new cQelObjectTree(cQelObjectTree::SentinelTag{});
    gMakingSentinel = false;
    sentinel->SetTypeID(kQelIDObjectTree);
    gQel_TreeSentinel = sentinel;
    Qel_MemRegisterCoreRoot(&gQel_TreeSentinel, sizeof gQel_TreeSentinel);
  }
  return asNode(gQel_TreeSentinel);
}

// ---- cQelObjectTree ---------------------------------------------------------------

cQelObjectTree::cQelObjectTree(SentinelTag) : ot_name(gQel_NullString), ot_key2(0), ot_key(0), ot_value() {
  t_colour = kQelTreeBlack;
}

// The node keeps its own copy of the name: the caller's text may be a
// buffer that changes, or lie outside the low region.
cQelObjectTree::cQelObjectTree(const char *name, Any value) : ot_key2(0), ot_key(0), ot_value(value) {
  SetName((!name || !*name) ? gQel_NullString : Qel_CopyString(name));
}

cQelObjectTree *cQelObjectTree::create(const char *name, Any value) { return newNode(name, value, 0); }

void cQelObjectTree::SetName(char *name) {
  ot_name = name;
  NameKey key = nameKey(name, t_caseFlag != 0);
  ot_key = key.high;
  ot_key2 = key.low;
}

cQelObjectTree *cQelObjectTree::LookupEntry(const char *name) {
  return findFrom(this, NameProbe(name, t_caseFlag));
}

Any cQelObjectTree::Lookup(const char *name) {
  cQelObjectTree *node = LookupEntry(name);
  return node ? node->ot_value : Any();
}

cQelObjectTree *cQelObjectTree::InsertEntry(const char *name, Any value, int overwrite) {
  QEL_ASSERT(Qel_TreePresent(this), "tree", __LINE__);
  NameProbe probe(name, t_caseFlag);
  cQelObjectTree *node = this;
  for (;;) {
    int c = probe.compare(node);
    if (c == 0) {
      if (!overwrite)
        return nullptr;
      node->ot_value = value;
      return node;
    }
    QelLowPtr<cQelTree> &link = c < 0 ? node->t_left : node->t_right;
    if (!Qel_TreePresent(link)) {
      cQelObjectTree *added = newNode(probe.name(), value, node->t_caseFlag);
      added->t_up = node;
      link = added;
      return added;
    }
    node = asNode(link);
  }
}

// Returns the node to go on from: the root after an unlinking at z's place, null when the last
// node went, otherwise this node. The caller must use the result, as the old root may be out of
// the tree.
cQelObjectTree *cQelObjectTree::DeleteEntry(const char *name) {
  cQelObjectTree *z = LookupEntry(name);
  if (!z)
    return this;
  QEL_ASSERT(z->t_left && z->t_right, "tree", __LINE__);
  bool hasLeft = Qel_TreePresent(z->t_left), hasRight = Qel_TreePresent(z->t_right);
  cQelTree *parent = z->t_up;
  if (!hasLeft && !hasRight) {
    if (!parent)
      return nullptr;
    parentLink(z) = gQel_TreeSentinel;
    return rootAbove(parent);
  }
  if (!hasLeft || !hasRight) {
    cQelTree *child = hasLeft ? z->t_left : z->t_right;
    if (!parent) {
      child->t_up = nullptr;
      return asNode(child);
    }
    parentLink(z) = child;
    child->t_up = parent;
    return rootAbove(parent);
  }
  // With two children, z stays and takes the name and value of its successor y, which has no left
  // child, and y's node is unlinked. Deleting 5, with 8 on its right and 6 on the left of 8, moves
  // 6 into the node of 5.
  cQelObjectTree *y = asNode(leftmost(z->t_right));
  cQelTree *yRight = y->t_right;
  if (y == z->t_right.get())
    z->t_right = yRight;
  else
    y->t_up->t_left = yRight;
  if (Qel_TreePresent(yRight))
    yRight->t_up = y->t_up;
  z->SetName(y->ot_name);
  z->ot_value = y->ot_value;
  return this;
}

cQelObjectTree *cQelObjectTree::deleteEntry(const char *name) { return DeleteEntry(name); }

cQelObjectTree *cQelObjectTree::insertEntry(const char *name, Any value, std::int32_t overwrite) {
  return InsertEntry(name, value, overwrite);
}

Any cQelObjectTree::lookup(const char *name) { return Lookup(name); }

char *cQelObjectTree::name() { return ot_name; }

Any cQelObjectTree::value() { return ot_value; }

void cQelObjectTree::CopyParts() {
  ot_name = Qel_CopyString(ot_name);
  if (holdsObject(ot_value)) {
    cQelObject *copy = Qel_CopyObject(static_cast<cQelObject *>(ot_value.payloadPointer()));
    ot_value = Any(ot_value.typeCode(), copy);
  }
  cQelTree::CopyParts();
}

// ---- cQelBalancedTree ---------------------------------------------------------------

cQelBalancedTree::cQelBalancedTree(const char *name, Any value, short caseFlag)
    : bt_root(nullptr), bt_caseFlag(caseFlag) {
  cQelObjectTree *root = newNode(name, value, caseFlag);
  root->t_colour = kQelTreeBlack;
  bt_root = root;
}

cQelBalancedTree *Qel_NewBalancedTree(const char *name, Any value, short caseFlag) {
  return new cQelBalancedTree(name, value, caseFlag);
}

cQelObjectTree *cQelBalancedTree::Find(const char *name) const {
  if (!bt_root)
    return nullptr;
  return findFrom(bt_root, NameProbe(name, bt_caseFlag));
}

cQelObjectTree *cQelBalancedTree::InsertEntry(const char *name, Any value, int overwrite) {
  if (!name)
    name = "";
  if (!bt_root) {
    cQelObjectTree *root = newNode(name, value, bt_caseFlag);
    root->t_colour = kQelTreeBlack;
    bt_root = root;
    return root;
  }
  cQelObjectTree *z = bt_root->InsertEntry(name, value, overwrite);
  // Null means that the name existed and was kept. New nodes are red, so a black one was only
  // overwritten and the tree's shape is unchanged.
  if (!z || z->t_colour == kQelTreeBlack)
    return z;
  cQelTree *x = z;
  while (x != bt_root.get() && x->t_up->t_colour == kQelTreeRed) {
    cQelTree *parent = x->t_up;
    cQelTree *grand = parent->t_up;
    const Side &side = parent == grand->t_left.get() ? kLeftSide : kRightSide;
    cQelTree *uncle = grand->*side.far;
    // With a red uncle, recolouring keeps the black count of the paths, but grand is now red and
    // may clash with its own parent, so the check goes on from there.
    if (Qel_TreePresent(uncle) && uncle->t_colour == kQelTreeRed) {
      parent->t_colour = kQelTreeBlack;
      uncle->t_colour = kQelTreeBlack;
      grand->t_colour = kQelTreeRed;
      x = grand;
      continue;
    }
    // An inner child is first rotated outwards, so that one rotation of grand settles the rest.
    // Adding a, b and c in turn needs only that last one: b turns black, a turns red, and b rises
    // to the root.
    if (x == (parent->*side.far).get()) {
      x = parent;
      (this->*side.rotateNear)(x);
    }
    x->t_up->t_colour = kQelTreeBlack;
    x->t_up->t_up->t_colour = kQelTreeRed;
    (this->*side.rotateFar)(x->t_up->t_up);
  }
  bt_root->t_colour = kQelTreeBlack;
  return z;
}

void cQelBalancedTree::DeleteEntry(const char *name) {
  cQelObjectTree *z = Find(name);
  if (!z)
    return;
  cQelTree *sentinel = gQel_TreeSentinel;
  // y is the node to unlink: z itself or, when z has two children, its successor, whose left child
  // is absent. So y has at most one child, x.
  cQelTree *y = (!Qel_TreePresent(z->t_left) || !Qel_TreePresent(z->t_right)) ? z : z->TreeSuccessor();
  cQelTree *x = Qel_TreePresent(y->t_left) ? y->t_left.get() : y->t_right.get();
  if (!x)
    x = sentinel;
  // Set even when x is the sentinel, because DeleteFixup finds the parent through it.
  x->t_up = y->t_up;
  if (!y->t_up)
    bt_root = asNode(x);
  else
    parentLink(y) = x;
  if (y != z) {
    z->SetName(asNode(y)->ot_name);
    z->ot_value = asNode(y)->ot_value;
  }
  // Removing a black node leaves the paths through x one black short; removing a red one changes
  // no count.
  if (y->t_colour == kQelTreeBlack)
    DeleteFixup(x);
  if (bt_root.get() == sentinel)
    bt_root = nullptr;
  // The shared sentinel must not keep a removed node reachable.
  sentinel->t_up = nullptr;
}

void cQelBalancedTree::DeleteFixup(cQelTree *x) {
  while (x != bt_root.get() && x->t_colour == kQelTreeBlack) {
    cQelTree *parent = x->t_up;
    // The sentinel cannot be on both sides of this parent: x's side is one black short, so the
    // other side holds a real node.
    const Side &side = x == parent->t_left.get() ? kLeftSide : kRightSide;
    cQelTree *w = parent->*side.far;
    if (w->t_colour == kQelTreeRed) {
      w->t_colour = kQelTreeBlack;
      parent->t_colour = kQelTreeRed;
      (this->*side.rotateNear)(parent);
      w = parent->*side.far;
    }
    // Reddening w evens the two sides but passes the shortage up to parent. If parent is red, the
    // loop ends and the last line blackens it, which makes up the count.
    if (isBlack(w->t_left) && isBlack(w->t_right)) {
      w->t_colour = kQelTreeRed;
      x = parent;
      continue;
    }
    if (isBlack(w->*side.far)) {
      (w->*side.near)->t_colour = kQelTreeBlack;
      w->t_colour = kQelTreeRed;
      (this->*side.rotateFar)(w);
      w = parent->*side.far;
    }
    // The closing case: w takes parent's place and colour, and parent, now black, adds the missing
    // black to x's side. Setting x to the root ends the loop.
    w->t_colour = parent->t_colour;
    parent->t_colour = kQelTreeBlack;
    (w->*side.far)->t_colour = kQelTreeBlack;
    (this->*side.rotateNear)(parent);
    x = bt_root;
  }
  x->t_colour = kQelTreeBlack;
}

void cQelBalancedTree::RotateLeft(cQelTree *x) { rotate(x, kLeftSide, bt_root); }

void cQelBalancedTree::RotateRight(cQelTree *x) { rotate(x, kRightSide, bt_root); }

void cQelBalancedTree::CopyParts() {
  if (bt_root)
    bt_root = static_cast<cQelObjectTree *>(bt_root->Copy());
  cQelObject::CopyParts();
}

// ---- cQelTreeIterator ---------------------------------------------------------------

cQelTreeIterator::cQelTreeIterator(cQelTree *node) : ti_state(1), ti_current(node) {}

cQelTreeIterator *cQelTreeIterator::create(cQelTree *node) {
  auto *iterator = new cQelTreeIterator(node);
  iterator->SetTypeID(kQelIDTreeIterator);
  return iterator;
}

// State 1 means not started, with ti_current the top of the tree to walk; in state 2 it is the
// node last returned. Over b with children a and c, the calls give a, b, c and then null, and null
// again after that.
cQelTree *cQelTreeIterator::GetNext() {
  cQelTree *current = ti_current;
  if (!Qel_TreePresent(current))
    return nullptr;
  if (ti_state == 1) {
    current = leftmost(current);
  } else {
    QEL_ASSERT(ti_state == 2, "tree", __LINE__);
    if (Qel_TreePresent(current->t_right)) {
      current = leftmost(current->t_right);
    } else {
      cQelTree *parent = current->t_up;
      while (parent && parent->t_right.get() == current) {
        current = parent;
        parent = parent->t_up;
      }
      current = parent;
    }
  }
  ti_state = 2;
  ti_current = current;
  return current;
}

cQelTree *cQelTreeIterator::next() { return GetNext(); }
