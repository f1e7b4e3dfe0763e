// Menus as data and the system menu of a window.
#include "win_log.h"

#include <gtest/gtest.h>

using namespace wintest;

namespace {

TEST(Menus, ItemsAreFoundByCommandInSubmenusAndByPosition) {
  Harness h;
  HMENU bar = CreateMenu(), file = CreatePopupMenu();
  ASSERT_TRUE(AppendMenu(file, MF_STRING, 10, "&Open"));
  ASSERT_TRUE(AppendMenu(file, MF_SEPARATOR, 0, nullptr));
  ASSERT_TRUE(AppendMenu(file, MF_STRING | MF_GRAYED, 11, "&Quit"));
  ASSERT_TRUE(AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File"));
  EXPECT_EQ(GetMenuItemCount(bar), 1);
  EXPECT_EQ(GetSubMenu(bar, 0), file);
  // An entry that opens a submenu has no command id of its own, which is reported as -1.
  EXPECT_EQ(GetMenuItemID(bar, 0), UINT(-1));
  // A submenu entry reports MF_POPUP and its item count in the high byte.
  EXPECT_EQ(GetMenuState(bar, 0, MF_BYPOSITION), UINT(MF_POPUP | (3 << 8)));
  EXPECT_EQ(GetMenuState(bar, 11, MF_BYCOMMAND) & MF_GRAYED, UINT(MF_GRAYED));
  // The call answers the state before the change, so the greyed flag comes back from the very call
  // that clears it. CheckMenuItem below does the same, and 0 means it was unchecked.
  EXPECT_EQ(EnableMenuItem(bar, 11, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
  EXPECT_EQ(CheckMenuItem(file, 0, MF_BYPOSITION | MF_CHECKED), 0u);
  EXPECT_EQ(GetMenuState(file, 10, MF_BYCOMMAND), UINT(MF_CHECKED));
  // Called on the bar, yet it changes the entry inside File, because lookup by command descends
  // into submenus. The id becomes 12, so 10 is no longer found. The 8 characters of the text
  // include the ampersand.
  ASSERT_TRUE(ModifyMenu(bar, 10, MF_BYCOMMAND | MF_STRING, 12, "O&pen..."));
  char text[32];
  EXPECT_EQ(GetMenuString(file, 12, text, sizeof text, MF_BYCOMMAND), 8);
  EXPECT_STREQ(text, "O&pen...");
  EXPECT_EQ(GetMenuState(bar, 10, MF_BYCOMMAND), UINT(-1));
  ASSERT_TRUE(InsertMenu(file, 0, MF_BYPOSITION | MF_STRING, 13, "&New"));
  EXPECT_EQ(GetMenuItemID(file, 0), 13u);
  // Deleting an entry with a submenu destroys the submenu; removing keeps it.
  HMENU keep = CreatePopupMenu();
  AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(keep), "&Keep");
  // Once removed, the submenu belongs to no menu, so the test has to destroy it itself at the end.
  ASSERT_TRUE(RemoveMenu(bar, 1, MF_BYPOSITION));
  EXPECT_TRUE(IsMenu(keep));
  ASSERT_TRUE(DeleteMenu(bar, 0, MF_BYPOSITION));
  EXPECT_FALSE(IsMenu(file));
  EXPECT_TRUE(DestroyMenu(bar));
  EXPECT_TRUE(DestroyMenu(keep));
  EXPECT_FALSE(DestroyMenu(bar));
}

TEST(Menus, AGreyedCloseInTheSystemMenuKeepsTheWindowOpen) {
  Harness h;
  Harness::registerClass("Plain", DefWindowProc);
  HWND w = Harness::createTopLevel("Plain", 100, 80);
  // Asking with FALSE gives the window its own copy to modify, and asking again must return the
  // same handle, or the greying below would be lost.
  HMENU sys = GetSystemMenu(w, FALSE);
  ASSERT_TRUE(sys);
  EXPECT_EQ(GetSystemMenu(w, FALSE), sys);
  EXPECT_NE(GetMenuState(sys, SC_CLOSE, MF_BYCOMMAND), UINT(-1));
  EnableMenuItem(sys, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
  // Sent rather than posted, so the outcome can be checked at once without running the loop.
  SendMessage(w, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_TRUE(IsWindow(w));
  // Reverting drops the window's copy, with its greyed entry.
  EXPECT_EQ(GetSystemMenu(w, TRUE), nullptr);
  SendMessage(w, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(IsWindow(w));
  EXPECT_FALSE(IsMenu(sys));
}

} // namespace
