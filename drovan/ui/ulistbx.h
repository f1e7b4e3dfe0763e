// The language classes cwListBox and cwComboBox, and the functions with
// which native code sets and reads a list's items as one multiline text.
#ifndef DROVAN_UI_ULISTBX_H
#define DROVAN_UI_ULISTBX_H

class cQelListBox;

// The items become the lines of the text (contentsSet); a destroyed list
// is refused as the language's entry refuses it.
void Qel_SetListContents(cQelListBox *list, const char *text);
// The items as one text, each followed by a line feed (contents); the
// empty string for none.
char *Qel_GetListContents(cQelListBox *list);

#endif
