// The template-selection and further-change dialogs on the headless window
// system, driven by the messages their controls send.
#include <gtest/gtest.h>

#include <string>

#include "tallyhall/tally_hooks.h"
#include "tallyhall/windows_fixture.h"

namespace {

// Objects declared in one run are still there in the next, so a test can create a dialog, send it
// a message and question it in separate calls.
class TemplateDialogs : public TallyhallWindowTest {};

// The messages are handed to handleMessage directly, with the sending control first: 117 to the
// dialog initialises it, 103 comes from a pressed button and 112 to the dialog is the close box.
// Item 4 counted from 0 is coins. Each cancelling step follows an OK, so the empty name shows that
// an earlier answer was cleared, not merely never given.
TEST_F(TemplateDialogs, TheTemplateDialogOffersEveryTemplateAndAnswersTheChoice) {
  // Before initialisation it holds placeholders; afterwards the eleven
  // names with the first selected.
  EXPECT_EQ(run("SelectTemplateDialog gD = new SelectTemplateDialog();\n"
                "0 <: gD.title() <: \"|\" <: gD.combo_name.nItems() <: \"|\" <: gD.templateName() <: \"|\";\n"
                "gD.handleMessage(gD, 117, 0, NIL);\n"
                "0 <: gD.combo_name.nItems() <: \" \" <: gD.combo_name.text();\n"
                "gD.combo_name.selectItem(4, TRUE); gD.handleMessage(gD.pb_ok, 103, 0, NIL);\n"
                "0 <: \" \" <: gD.templateName();"),
            "Select Collection Template|3||11 generic coins");
  // Cancel and the close box answer the empty name.
  EXPECT_EQ(run("SelectTemplateDialog gE = new SelectTemplateDialog(); gE.handleMessage(gE, 117, 0, NIL);\n"
                "gE.handleMessage(gE.pb_ok, 103, 0, NIL); 0 <: gE.templateName();\n"
                "gE.handleMessage(gE, 112, 0, NIL); 0 <: \"[\" <: gE.templateName() <: \"]\";\n"
                "gE.handleMessage(gE.pb_ok, 103, 0, NIL); gE.handleMessage(gE.pb_cancel, 103, 0, NIL);\n"
                "0 <: \"[\" <: gE.templateName() <: \"]\";"),
            "generic[][]");
}

// didCancel is FALSE before a button is pressed, so that first value alone does not tell that the
// user agreed.
TEST_F(TemplateDialogs, TheFurtherChangeDialogAnswersEitherButton) {
  ASSERT_EQ(run("FurtherChangeQueryDialog gF = new FurtherChangeQueryDialog();"), "");
  EXPECT_TRUE(hasValues(run, {{"gF.title()", "Collection Successfully Created"},
                              {"gF.didCancel()", "FALSE"},
                              {"gF.pb_OK.label()", "Make additional changes"},
                              {"gF.pb_Cancel.label()", "No further changes now"},
                              {"gF.label4.label()", "\xC2\xBB Add additional fields"}}));
  // Cancel has to be pressed before OK here. Only from TRUE can the later FALSE show that OK
  // resets the answer.
  ASSERT_EQ(run("gF.handleMessage(gF.pb_Cancel, 103, 0, NIL);"), "");
  EXPECT_TRUE(hasValues(run, {{"gF.didCancel()", "TRUE"}}));
  ASSERT_EQ(run("gF.handleMessage(gF.pb_OK, 103, 0, NIL);"), "");
  EXPECT_TRUE(hasValues(run, {{"gF.didCancel()", "FALSE"}}));
}

// The labels hold the placeholder xxxx until setFieldName puts the identifier's name in. The name
// given contains %s, which must come out unchanged, so a label may not use the name as a format.
// The ending 1-1-1 is three answers written without gaps: 1 after OK, -1 after Cancel, and -1
// again when the close box follows an OK.
TEST_F(TemplateDialogs, TheDuplicateDialogNamesTheIdentifierAndAnswersAStrategy) {
  EXPECT_EQ(
      run("CollectionDuplicateImportDialog gU = new CollectionDuplicateImportDialog();\n"
          "0 <: gU.rb_skip.label() <: \"|\"; gU.setFieldName(\"Lot %s #\");\n"
          "0 <: gU.label1.label() <: \"|\" <: gU.rb_append.label() <: \"|\";\n"
          "gU.handleMessage(gU.pb_ok, 103, 0, NIL); 0 <: gU.getImportStrategy();\n"
          "gU.handleMessage(gU.pb_cancel, 103, 0, NIL); 0 <: gU.getImportStrategy();\n"
          "gU.handleMessage(gU.pb_ok, 103, 0, NIL); gU.handleMessage(gU, 112, 0, NIL); 0 <: "
          "gU.getImportStrategy();\n"
          "gU.destroy();"),
      "Do not import any record whose value for 'xxxx' matches that of an existing record.|"
      "The data to be imported contain one or more records with a value in the 'Lot %s #' field|"
      "Import ALL records as new records (no overwriting), even with matching 'Lot %s #' values.|1-1-1");
}

// NIL stands for no answer and differs from FALSE, which is what OK gives when no other choice was
// made. Callers must therefore compare with NIL before they use the value as a truth value.
TEST_F(TemplateDialogs, TheCodeDialogAnswersOmitRetainOrNothing) {
  EXPECT_EQ(run("ExportDataCodeHandlingDialog gX = new ExportDataCodeHandlingDialog();\n"
                "0 <: (gX.getRetVal() == NIL); gX.handleMessage(gX.pb_ok, 103, 0, NIL); 0 <: \" \" <: "
                "gX.getRetVal();\n"
                "gX.handleMessage(gX.pb_cancel, 103, 0, NIL); 0 <: \" \" <: (gX.getRetVal() == NIL); "
                "gX.destroy();"),
            "1 FALSE 1");
}

// The report has three lines of text in the first part and its gap, seven in all once the blank
// lines between the paragraphs are counted.
TEST_F(TemplateDialogs, TheWarningDialogShowsTheReportAndOffersCloseAfterAnError) {
  ASSERT_EQ(run("ImportWarningDialog gW = new ImportWarningDialog();\n"
                "gW.placeText(\"SEVERE WARNING!!! X:\\n\\ntext\\n\\nMINOR WARNING. Y:\\n\\nmore\");"),
            "");
  EXPECT_TRUE(hasValues(
      run,
      {{"gW.ed_txt.nLines()", "7"}, {"gW.pb_close.isVisible()", "FALSE"}, {"gW.pb_ok.isVisible()", "TRUE"}}));
  // After an error there is nothing to agree to, so Close takes the place of both OK and Cancel.
  ASSERT_EQ(run("gW.setSevere(1);"), "");
  EXPECT_TRUE(hasValues(run, {{"gW.pb_close.isVisible()", "TRUE"},
                              {"gW.pb_ok.isVisible()", "FALSE"},
                              {"gW.pb_cancel.isVisible()", "FALSE"}}));
  // Close counts as a cancel, so a caller that asks didCancel does not go on with the import.
  ASSERT_EQ(run("gW.handleMessage(gW.pb_close, 103, 0, NIL);"), "");
  EXPECT_TRUE(hasValues(run, {{"gW.didCancel()", "1"}}));
  // The message reaches the dialog although pb_ok is hidden by now, and OK puts the answer back to
  // 0.
  ASSERT_EQ(run("gW.handleMessage(gW.pb_ok, 103, 0, NIL);"), "");
  EXPECT_TRUE(hasValues(run, {{"gW.didCancel()", "0"}}));
}

} // namespace
