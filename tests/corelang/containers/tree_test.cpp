// Trees: red-black invariants through many inserts and removals, the
// unbalanced operations, iteration, copies and the name order.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "containertest.h"
#include "corelang/dbcs.h"
#include "corelang/qelstring.h"
#include "corelang/tree.h"

namespace {

// Checks every red-black and search-tree invariant below a root and returns
// the number of nodes; any failure is reported with the path to it.
class RedBlackWalker {
public:
  // Holds the tree rather than its root, so one walker can be used again after inserts and
  // removals that change the root.
  explicit RedBlackWalker(cQelBalancedTree *tree) : tree_(tree) {}

  // Starts the count anew and reads the current root at each call. An empty tree gives 0 at once,
  // which is what insertAndRemove expects after the last removal.
  int check() {
    count_ = 0;
    cQelObjectTree *root = tree_->root();
    if (!root)
      return 0;
    // The two ends of the tree are marked differently: the root's up link is null, while a missing
    // child is the sentinel.
    EXPECT_EQ(root->t_up.get(), nullptr);
    EXPECT_EQ(root->t_colour, kQelTreeBlack) << "red root";
    blackHeight(root);
    // The sentinel is shared by the trees, and blackHeight counts it as one black node, so a red
    // one would make the heights meaningless.
    EXPECT_EQ(Qel_TreeSentinel()->t_colour, kQelTreeBlack);
    return count_;
  }

private:
  // Returns the number of black nodes on a path down from t, the sentinel included. A red leaf
  // gives 1 + 0 = 1, so a black root with two red leaves gives 1 + 1 = 2.
  int blackHeight(cQelTree *t) {
    if (!Qel_TreePresent(t))
      return 1;
    ++count_;
    auto *node = static_cast<cQelObjectTree *>(t);
    // Nodes carry their own case flag, and the comparisons below use it, so it must agree with the
    // tree's.
    EXPECT_EQ(node->t_caseFlag, tree_->bt_caseFlag);
    for (cQelTree *child : {node->t_left.get(), node->t_right.get()}) {
      EXPECT_NE(child, nullptr) << "null link below " << node->ot_name.get();
      // Passes over the sentinel, whose up link belongs to no single parent, and keeps a null
      // link, already reported above, from being dereferenced.
      if (!Qel_TreePresent(child))
        continue;
      EXPECT_EQ(child->t_up.get(), t)
          << "parent link of " << static_cast<cQelObjectTree *>(child)->ot_name.get();
      if (node->t_colour == kQelTreeRed) {
        EXPECT_EQ(child->t_colour, kQelTreeBlack) << "red child of red " << node->ot_name.get();
      }
    }
    // Compares a node with its direct children only; the order across levels shows in the inOrder
    // comparisons of the tests. Equal names fail too, since the comparison is strict.
    if (Qel_TreePresent(node->t_left)) {
      EXPECT_LT(Qel_CompareStrings(static_cast<cQelObjectTree *>(node->t_left.get())->ot_name, node->ot_name,
                                   node->t_caseFlag),
                0);
    }
    if (Qel_TreePresent(node->t_right)) {
      EXPECT_GT(Qel_CompareStrings(static_cast<cQelObjectTree *>(node->t_right.get())->ot_name, node->ot_name,
                                   node->t_caseFlag),
                0);
    }
    // Both sides are walked even after a mismatch, so that one check reports every differing node
    // and the count stays complete.
    int left = blackHeight(node->t_left), right = blackHeight(node->t_right);
    EXPECT_EQ(left, right) << "black heights differ below " << node->ot_name.get();
    return left + (node->t_colour == kQelTreeBlack ? 1 : 0);
  }

  cQelBalancedTree *tree_;
  int count_ = 0;
};

// Needs the root of the tree: an iterator started at an inner node begins in that node's subtree
// and then goes on through its ancestors.
std::vector<std::string> inOrder(cQelTree *root) {
  std::vector<std::string> names;
  cQelTreeIterator *it = cQelTreeIterator::create(root);
  for (cQelTree *t = it->GetNext(); t; t = it->GetNext())
    names.push_back(static_cast<cQelObjectTree *>(t)->ot_name.get());
  return names;
}

// The zero padding makes string order equal number order: n000002 sorts before n000010, whereas
// n10 would sort before n2. This holds up to 999999.
std::string increasingName(int i) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "n%06d", i);
  return buffer;
}

// Inserts all names, then removes them in the given order, checking the
// invariants and the contents on the way.
void insertAndRemove(const std::vector<std::string> &names, const std::vector<std::string> &removal) {
  // The names must be distinct and removal must hold each of them once, or the counts below and
  // the empty tree at the end will not come out. The first name makes the root, so the loop starts
  // at 1; each value is the name's index.
  cQelBalancedTree *tree = Qel_NewBalancedTree(names[0].c_str(), Any(0), 0);
  RedBlackWalker walker(tree);
  for (std::size_t i = 1; i < names.size(); ++i) {
    cQelObjectTree *node = tree->InsertEntry(names[i].c_str(), Any(static_cast<int>(i)), 1);
    ASSERT_NE(node, nullptr);
    // After step i the tree holds i + 1 names, the first one included: at i = 50 the walk must
    // count 51.
    if (i % 50 == 0) {
      ASSERT_EQ(walker.check(), static_cast<int>(i + 1));
    }
  }
  ASSERT_EQ(walker.check(), static_cast<int>(names.size()));
  std::vector<std::string> sorted = names;
  std::sort(sorted.begin(), sorted.end());
  // For names of lower-case letters and digits, std::sort's byte order is also the order expected
  // of a tree that heeds case.
  ASSERT_EQ(inOrder(tree->root()), sorted);
  for (std::size_t i = 0; i < names.size(); ++i)
    ASSERT_EQ(tree->Find(names[i].c_str())->ot_value.getLong(), static_cast<int>(i));

  // Models what the tree should still hold; being a set, it is already in the order that inOrder
  // must give.
  std::set<std::string> left(names.begin(), names.end());
  for (std::size_t i = 0; i < removal.size(); ++i) {
    tree->DeleteEntry(removal[i].c_str());
    left.erase(removal[i]);
    ASSERT_EQ(tree->Find(removal[i].c_str()), nullptr);
    // Near the end each removal is checked, with 4, 3, 2, 1 and 0 names left, where the root
    // itself is bound to be replaced.
    if (i % 50 == 0 || left.size() < 5) {
      ASSERT_EQ(walker.check(), static_cast<int>(left.size()));
      if (tree->root()) {
        ASSERT_EQ(inOrder(tree->root()), std::vector<std::string>(left.begin(), left.end()));
      }
    }
  }
  EXPECT_EQ(tree->root(), nullptr);
  // A parent link left in the shared sentinel would still lead to a node removed from this tree.
  EXPECT_EQ(Qel_TreeSentinel()->t_up.get(), nullptr);
}

TEST(BalancedTree, IncreasingNamesKeepTheInvariants) {
  std::vector<std::string> names;
  for (int i = 0; i < 1000; ++i)
    names.push_back(increasingName(i));
  std::vector<std::string> removal = names; // from the smallest
  insertAndRemove(names, removal);
  // The second run builds its own tree and removes from the largest name, so the shrinking happens
  // on the other side.
  std::reverse(removal.begin(), removal.end());
  insertAndRemove(names, removal);
}

TEST(BalancedTree, RandomNamesKeepTheInvariants) {
  // The fixed seed yields the same names in every run; the shuffled order may still differ between
  // standard libraries.
  std::mt19937 random(12345);
  std::set<std::string> seen;
  std::vector<std::string> names;
  while (names.size() < 1000) {
    std::string name;
    // Lengths run from 1 to 14, so names fall on both sides of the 12 bytes kept in a node.
    int length = 1 + static_cast<int>(random() % 14);
    for (int i = 0; i < length; ++i)
      name += static_cast<char>('a' + random() % 6); // shared prefixes are common
    // A repeated name would replace a value instead of adding a node, and insertAndRemove's counts
    // would be off.
    if (seen.insert(name).second)
      names.push_back(name);
  }
  std::vector<std::string> removal = names;
  std::shuffle(removal.begin(), removal.end(), random);
  insertAndRemove(names, removal);
}

TEST(BalancedTree, InsertReplaceAndCase) {
  cQelBalancedTree *tree = Qel_NewBalancedTree("b", Any(2), 0);
  tree->InsertEntry("a", Any(1), 1);
  tree->InsertEntry("c", Any(3), 1);
  EXPECT_EQ(inOrder(tree->root()), (std::vector<std::string>{"a", "b", "c"}));
  cQelObjectTree *b = tree->Find("b");
  // With a last argument of 0 an existing name is refused with null and keeps its value; with 1
  // the same node is returned with the new value.
  EXPECT_EQ(tree->InsertEntry("b", Any(20), 0), nullptr);
  EXPECT_EQ(b->ot_value.getLong(), 2);
  EXPECT_EQ(tree->InsertEntry("b", Any(20), 1), b);
  EXPECT_EQ(b->ot_value.getLong(), 20);
  EXPECT_EQ(tree->Find("B"), nullptr);

  cQelBalancedTree *folded = Qel_NewBalancedTree("KEY", Any(1), 1);
  EXPECT_EQ(folded->Find("Key"), folded->root());
  // Replacing changes the value only: the node keeps the spelling it was first given.
  EXPECT_STREQ(folded->InsertEntry("key", Any(2), 1)->ot_name.get(), "KEY");
  EXPECT_EQ(folded->root()->ot_value.getLong(), 2);

  // A null name is the empty name.
  tree->InsertEntry(nullptr, Any(9), 1);
  EXPECT_EQ(tree->Find("")->ot_value.getLong(), 9);
  EXPECT_EQ(tree->Find(nullptr)->ot_value.getLong(), 9);
  tree->DeleteEntry(nullptr);
  EXPECT_EQ(tree->Find(""), nullptr);
}

TEST(BalancedTree, NodesKeepTheirOwnCopyOfTheName) {
  char buffer[] = "volatile";
  cQelBalancedTree *tree = Qel_NewBalancedTree(buffer, Any(1), 0);
  buffer[0] = 'x';
  EXPECT_STREQ(tree->root()->ot_name.get(), "volatile");
  EXPECT_NE(tree->Find("volatile"), nullptr);
}

// The order of iteration is that of the string comparison, whatever the
// names share: long common starts, names that end inside the 12 bytes kept
// in the node or just after them, bytes above 127, and with case ignored or
// accents folded.
TEST(BalancedTree, OrderIsTheStringComparison) {
  // Some literals are split because a hex escape takes in every hex digit after it: unsplit, \x60
  // followed by a would be read as one escape.
  std::vector<std::string> names = {"abcdefgh",
                                    "abcdefghi",
                                    "abcdefgg",
                                    "abcdefg",
                                    "ABCDEFGHZ",
                                    "abcdefghA",
                                    "Abc",
                                    "abc",
                                    "\xE9t\xE9",
                                    "ete",
                                    "Ete",
                                    "zz",
                                    "\xC9T\xC9",
                                    "abcdefgh\xE9",
                                    "b",
                                    "B",
                                    "",
                                    "a\x01",
                                    "abcdefghijk",
                                    "abcdefghijkl",
                                    "abcdefghijkL",
                                    "abcdefghijklm",
                                    "abcdefghijkm",
                                    "abcdefghijklmn",
                                    "ABCDEFGHIJKLMN",
                                    "abcdefghijk\xE9x",
                                    "\x82\x60"
                                    "a",
                                    "\x82\x41"
                                    "A",
                                    "\x82\x61"}; // lead and trail bytes
  for (short caseFlag : {0, 1}) {
    for (std::int16_t mode : {0, 1, 2}) {
      // These modes are global and must be put back for later tests. The checks before that are
      // EXPECT, since a failing ASSERT would return with the modes still changed.
      std::int16_t savedSeven = gQel_7BitAscii, savedKanji = gQel_KanjiMode;
      gQel_7BitAscii = mode == 1;
      gQel_KanjiMode = mode == 2;
      // Made after the modes are set, because inserts and lookups must see the same comparison.
      cQelBalancedTree *tree = Qel_NewBalancedTree(names[0].c_str(), Any(0), caseFlag);
      std::vector<std::string> expected;
      for (const std::string &n : names) {
        // Without replacement the first of several equal names stays, and expected is built by the
        // same rule: with case ignored, Abc is kept and the later abc dropped.
        tree->InsertEntry(n.c_str(), Any(1), 0);
        bool duplicate = false;
        for (const std::string &e : expected)
          duplicate |= Qel_CompareStrings(e.c_str(), n.c_str(), caseFlag) == 0;
        if (!duplicate)
          expected.push_back(n);
      }
      std::stable_sort(expected.begin(), expected.end(), [&](const std::string &a, const std::string &b) {
        return Qel_CompareStrings(a.c_str(), b.c_str(), caseFlag) < 0;
      });
      EXPECT_EQ(inOrder(tree->root()), expected) << "case " << caseFlag << " mode " << mode;
      for (const std::string &n : names)
        EXPECT_NE(tree->Find(n.c_str()), nullptr) << n;
      // Near misses: a different eighth byte, a mere prefix of longer names, and a difference only
      // in the fourteenth byte, past those kept in the node.
      EXPECT_EQ(tree->Find("abcdefgi"), nullptr);
      EXPECT_EQ(tree->Find("abcdefghij"), nullptr);
      EXPECT_EQ(tree->Find("abcdefghijklmo"), nullptr);
      gQel_7BitAscii = savedSeven;
      gQel_KanjiMode = savedKanji;
    }
  }
}

TEST(ObjectTree, UnbalancedOperations) {
  cQelObjectTree *root = cQelObjectTree::create("m", Any(1));
  EXPECT_EQ(root->typeID(), kQelIDObjectTree);
  // Without balancing the order of insertion fixes the shape: f and t below m, c and h below f, p
  // and w below t, and g to the left of h.
  for (const char *n : {"f", "t", "c", "h", "p", "w", "g"})
    EXPECT_NE(root->InsertEntry(n, Any(2), 1), nullptr);
  EXPECT_EQ(root->InsertEntry("h", Any(3), 0), nullptr);
  EXPECT_EQ(root->Lookup("h").getLong(), 2);
  EXPECT_TRUE(root->Lookup("zz").isNil());
  EXPECT_EQ(root->lookup("m").getLong(), 1);

  cQelObjectTree *f = root->LookupEntry("f");
  EXPECT_STREQ(static_cast<cQelObjectTree *>(f->FindLeftmost())->name(), "c");
  EXPECT_STREQ(static_cast<cQelObjectTree *>(f->TreeSuccessor())->name(), "g");
  // With no right child, the successor is the first ancestor reached from its left side: up from h
  // past f to m. The largest name, w, has none and gives the sentinel, not null.
  EXPECT_STREQ(static_cast<cQelObjectTree *>(root->LookupEntry("h")->TreeSuccessor())->name(), "m");
  EXPECT_EQ(root->LookupEntry("w")->TreeSuccessor(), Qel_TreeSentinel());

  // Two children: the node stays and takes its successor's name and value.
  EXPECT_EQ(root->DeleteEntry("f"), root);
  // The pointer f now leads to the entry named g, so a node pointer held across a removal may
  // stand for another name.
  EXPECT_EQ(root->LookupEntry("g"), f);
  EXPECT_EQ(inOrder(root), (std::vector<std::string>{"c", "g", "h", "m", "p", "t", "w"}));
  EXPECT_EQ(root->DeleteEntry("absent"), root);
  EXPECT_EQ(root->DeleteEntry("c"), root); // a leaf
  EXPECT_EQ(root->DeleteEntry("t"), root); // two children again
  EXPECT_EQ(inOrder(root), (std::vector<std::string>{"g", "h", "m", "p", "w"}));

  cQelObjectTree *single = cQelObjectTree::create("only", Any(1));
  // DeleteEntry returns the root that holds afterwards, null once the tree is empty, so a caller
  // must go on with the result.
  EXPECT_EQ(single->DeleteEntry("only"), nullptr);
  cQelObjectTree *pair = cQelObjectTree::create("a", Any(1));
  cQelObjectTree *b = pair->InsertEntry("b", Any(2), 1);
  EXPECT_EQ(pair->DeleteEntry("a"), b); // one child takes the root's place
  EXPECT_EQ(b->t_up.get(), nullptr);

  cQelObjectTree *empty = cQelObjectTree::create(nullptr, Any());
  EXPECT_STREQ(empty->name(), "");
  EXPECT_EQ(empty->LookupEntry(nullptr), empty);
}

TEST(TreeIterator, WalksASubtreeAndEnds) {
  cQelTreeIterator *none = cQelTreeIterator::create(nullptr);
  EXPECT_EQ(none->typeID(), kQelIDTreeIterator);
  EXPECT_EQ(none->GetNext(), nullptr);
  cQelBalancedTree *tree = Qel_NewBalancedTree("d", Any(), 0);
  for (const char *n : {"b", "f", "a", "c", "e", "g"})
    tree->InsertEntry(n, Any(), 1);
  // From an inner node: its subtree, then on through its ancestors.
  cQelTreeIterator *it = cQelTreeIterator::create(tree->Find("b"));
  std::string seen;
  for (cQelTree *t = it->next(); t; t = it->next())
    seen += static_cast<cQelObjectTree *>(t)->name();
  EXPECT_EQ(seen, "abcdefg");
  EXPECT_EQ(it->GetNext(), nullptr);
  it->ti_state = 3;
  it->ti_current = tree->root();
  // rfind from position 0 can match only at the start, so this tests the beginning of the message
  // and leaves its rest open.
  EXPECT_EQ(raised([&] { it->GetNext(); }).rfind("Assert failed in tree", 0), 0u);
}

TEST(BalancedTree, CopyDuplicatesNodesNamesAndObjectValues) {
  ScopedClass objectClass("cObject", kQelTypeObject);
  cQelObject *held = cQelObject::create();
  cQelBalancedTree *tree = Qel_NewBalancedTree("m", Any(kQelTypeObject, held), 0);
  for (const char *n : {"a", "z", "k", "q"})
    tree->InsertEntry(n, Any(3), 1);
  auto *copy = static_cast<cQelBalancedTree *>(tree->Copy());
  RedBlackWalker walker(copy);
  // Counts all five nodes and, through the parent links, shows that the copy's nodes are joined to
  // each other and not to the original's.
  EXPECT_EQ(walker.check(), 5);
  EXPECT_EQ(inOrder(copy->root()), inOrder(tree->root()));
  EXPECT_NE(copy->root(), tree->root());
  cQelObjectTree *m = copy->Find("m");
  EXPECT_NE(m, tree->Find("m"));
  EXPECT_NE(m->ot_name.get(), tree->Find("m")->ot_name.get());
  // The held object is duplicated as well: the value keeps its type but points to another object.
  EXPECT_NE(m->ot_value.payloadPointer(), held);
  EXPECT_EQ(m->ot_value.typeCode(), kQelTypeObject);
  copy->InsertEntry("b", Any(1), 1);
  EXPECT_EQ(tree->Find("b"), nullptr);
}

} // namespace
