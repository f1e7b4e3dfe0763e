// Creating collections: the imported table's column names and inferred
// types, the import-configuration dialog's identifier choice and checks,
// the collection built from it; the whole roads from a template, a
// tab-delimited file (also one of 20,000 rows) and a spreadsheet to the
// opened collection window with the preferences written; the new-collection
// and collection-select dialogs; the control window's create, manage and
// modify commands with a collection window open. Alerts, the get-file
// chooser and the put-file dialog are answered by the test, modal dialogs
// by a script.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "app/AppWindow.h"
#include "app/CollectionSelectDialog.h"
#include "corelang/expglob.h"
#include "corelang/prefs.h"
#include "exchange/DefineCollectionDialog.h"
#include "exchange/FurtherChangeQueryDialog.h"
#include "exchange/ImportCollectionConfigurationDialog.h"
#include "exchange/ModifyFieldsDialog.h"
#include "exchange/NewCollectionTypeDialog.h"
#include "exchange/SelectTemplateDialog.h"
#include "support/command.h"
#include "support/golden.h"
#include "support/userlibs.h"
#include "tallyhall/modal_script.h"
#include "tallyhall/tally_hooks.h"
#include "tallyhall/windows_fixture.h"
#include "win32/testharness.h"
#include "win32/wincommdlg.h"
#include "winenv/wappl.h"
#include "winenv/wdlg.h"

namespace fs = std::filesystem;

namespace {

const char *const kHelpers = R"(
// Each field as name:type.
string crFields(VornCollection c) {
  string s = ""; long i; VornCollectionEntry[*] f = c.fields();
  for (i = 0; i < c.nFields(); i++) s = sprintf("%s%s:%d ", s, f[i].name(), f[i].type());
  return s;
}
any[*,*] crTable(string path) {
  TabDelimitedFile f = new TabDelimitedFile(); f.read(path); return f.table();
}
)";

std::int32_t comboIndex(cQelComboBox *combo) {
  std::int32_t *list = nullptr, count = 0;
  combo->selectedPositions(&list, &count);
  return count > 0 && list ? list[0] : -1;
}

class CreateCollection : public testing::Test {
protected:
  // The libraries are loaded once for every suite of the file.
  static void SetUpTestSuite() { loadTallyhallOnce(); }
  void SetUp() override {
    app_ = openTestApplication();
    ASSERT_EQ(runOnce(kRecordCells), "");
    ASSERT_EQ(runOnce(kHelpers), "");
    Qel_SetBooleanPreference(".BatchMode", 1);
    setAlertHook(recordAlert);
    setFileHook(chooseFile);
    gAlerts.clear();
    gAnswers.clear();
    gChosenFile.clear();
    dir_ = scratchFolder("tallyhall-create-");
    for (const auto &[key, value] : prefKeys())
      Qel_DeletePreference(key.c_str());
    ASSERT_EQ(run("gDrovan_tallyhall.CollectionList = new any[0]; gDrovan_tallyhall.CollectionFile = \"\";\n"
                  "gDrovan_tallyhall.CollectionBackedUp = new cDictionary(TRUE);\n"
                  "gDrovan_tallyhall.SetFileDialogDirectory = TRUE;\n"
                  "cwSetFileDialogPath(" +
                  lit(dir_.string() + "/") + ");"),
              "");
  }
  void TearDown() override {
    harness_.onIdle({});
    dvwin::setFileDialogDriver(nullptr);
    run("gDrovan_tallyhall.CollectionWindow = NIL; gDrovan_tallyhall.CollectionWindowOpen = FALSE;");
    setAlertHook(nullptr);
    setFileHook(nullptr);
    closeTestApplication();
    fs::remove_all(dir_);
  }

  static std::string run(std::string text) { return Qel_TestRunText(std::move(text)); }
  static std::string text(const std::string &expression) { return run("0 <: " + expression + ";"); }
  static std::string lit(const std::string &s) {
    std::string out = "\"";
    for (char c : s)
      out += c == '\\' ? std::string("\\\\") : c == '"' ? std::string("\\\"") : std::string(1, c);
    return out + "\"";
  }
  // The CM_COLLECTION keys of the preferences.
  static std::vector<std::pair<std::string, std::string>> prefKeys() {
    std::vector<std::pair<std::string, std::string>> keys;
    for (const char *key : {"CM_COLLECTION", "CM_COLLECTION_1", "CM_COLLECTION_2", "CM_COLLECTION_3",
                            "CM_COLLECTION_4", "CM_COLLECTION_5"})
      keys.emplace_back(key, pref(key));
    return keys;
  }
  static std::string pref(const char *key) {
    Any v = Qel_GetUserPreference(key);
    if (v.isNil())
      return "-";
    const char *s = Qel_AnyToString(v, 0);
    return s ? s : "";
  }
  std::string file(const std::string &name, const std::string &content) {
    fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary) << content;
    return p.string();
  }
  // A collection file of `records` records.
  std::string collectionFile(const std::string &name, const std::string &title, int records) {
    std::string path = (dir_ / name).string();
    std::string s =
        "VornCollection gF = new VornCollection(); gF.setName(" + lit(title) +
        ");\n"
        "gF.addField(new VornCollectionEntry(\"ID #\", kCollectionEntryTypePhraseText, 0, 1, 1, 5, "
        "FALSE));\n"
        "any[*] gD = gF.data();\n";
    for (int i = 0; i < records; ++i)
      s += "gD[" + std::to_string(i) + "] = new string[*] = {\"" + std::to_string(i + 1) + "\"};\n";
    s += "gF.setNRecords(" + std::to_string(records) + ");\n0 <: gF.saveAsXML(" + lit(path) +
         ", TRUE, FALSE, NIL);";
    EXPECT_EQ(run(s), "TRUE");
    return path;
  }

  template <typename T>
  static T *modal() {
    EXPECT_NE(gQel_ModalDialog, nullptr) << "no dialog waits";
    return ::modal<T>();
  }
  // The put-file dialog answers these paths in turn (empty: cancel) and
  // records the names it proposed.
  void putFiles(std::vector<std::string> answers) {
    putAnswers_ = std::move(answers);
    proposed_.clear();
    // In batch mode the dialog would answer its default name at once.
    Qel_SetBooleanPreference(".BatchMode", 0);
    dvwin::setFileDialogDriver([this](dvwin::FileDialogRun &r) {
      proposed_.push_back(r.nameField());
      if (putAnswers_.empty() || putAnswers_.front().empty()) {
        if (!putAnswers_.empty())
          putAnswers_.erase(putAnswers_.begin());
        return r.cancel();
      }
      r.setNameField(putAnswers_.front());
      putAnswers_.erase(putAnswers_.begin());
      EXPECT_TRUE(r.confirm());
    });
  }

  // The import dialog's rows.
  static std::int32_t rows(ImportCollectionConfigurationDialog *d) { return d->myNRows; }
  static cQelCheckBox *check(ImportCollectionConfigurationDialog *d, int row) {
    return static_cast<cQelCheckBox *>(d->myCBArray->getPointer(row));
  }
  static std::string name(ImportCollectionConfigurationDialog *d, int row) {
    return static_cast<cQelStaticText *>(d->myLabelArray->getPointer(row))->label();
  }
  static cQelComboBox *types(ImportCollectionConfigurationDialog *d, int row) {
    return static_cast<cQelComboBox *>(d->myComboArray->getPointer(row));
  }
  static void uncheck(ImportCollectionConfigurationDialog *d, int row) {
    check(d, row)->valueSet(0);
    d->ImportCollectionConfigurationDialog_Default(1, check(d, row), 100, 0, Any());
  }
  static std::vector<std::string> idChoices(ImportCollectionConfigurationDialog *d) {
    std::vector<std::string> items;
    for (std::int32_t i = 0; i < d->combo_idField->nItems(); ++i)
      items.emplace_back(d->combo_idField->itemText(i));
    return items;
  }
  static bool shown(cQelWindow *w) { return w->myVisible != 0; }

  // Configures the table of the file with the dialog's steps; the result
  // is the collection's fields, or "NIL".
  std::string configure(const std::string &path, const std::string &kind,
                        std::function<void(ImportCollectionConfigurationDialog *)> steps) {
    script({[steps] {
      auto *d = modal<ImportCollectionConfigurationDialog>();
      if (d)
        steps(d);
    }});
    return run("VornCollection gC = CreateCollectionFromArray(NIL, crTable(" + lit(path) + "), " + lit(kind) +
               ", " + lit(path) + ");\n0 <: (gC == NIL ? \"NIL\" : crFields(gC));");
  }

  wintest::Harness harness_;
  cQelApplication *app_ = nullptr;
  fs::path dir_;
  ModalScript script{harness_};
  std::vector<std::string> putAnswers_;
  std::vector<std::string> proposed_;
};

// ---- Columns, types and the configuration ----

// A blank heading excludes its column, a repeated one is numbered, headings
// are trimmed; every column's type follows its values.
TEST_F(CreateCollection, HeadingsAreCleanedAndTypesInferred) {
  std::string long30(30, 'x'), long61(61, 'y');
  std::string path =
      file("My data.txt", "Name\t\tName\t Year \tColour\tNote\tRemark\tWhen\tSize\tCount\tNothing\n"
                          "Ann\tz\tBo\t1999\tblue\t" +
                              long30 + "\t" + long61 + "\t1999\t1.5\t3\t\n" +
                              "Cy\tz\tDi\t2001\tred\tshort\ta\\nb\tDec 2001\t2\t4\t\n" +
                              "Ed\tz\tFo\t2005\tgreen\tshort\tc\tcirca 1900\t\t-7\t\n" +
                              "Gus\n\nHal\tz\tHo\t2010\tpink\tshort\tq\t1999\t3\t5\t\textra\n");
  std::vector<std::string> names;
  std::vector<std::int32_t> inferred;
  std::string fields = configure(path, "file", [&](ImportCollectionConfigurationDialog *d) {
    for (int r = 0; r < rows(d); ++r) {
      names.push_back(name(d, r));
      inferred.push_back(comboIndex(types(d, r)));
    }
    EXPECT_EQ(std::string(d->txt_collectionName->text()), "My data");
    EXPECT_EQ(std::string(d->lbl_title->label()), "Creating collection from file: My data.txt");
    EXPECT_EQ(d->rb_noID->value(), 1);
    d->pb_ok_Click(1);
  });
  EXPECT_EQ(names, (std::vector<std::string>{"Name", "Name (2)", "Year", "Colour", "Note", "Remark", "When",
                                             "Size", "Count", "Nothing"}));
  EXPECT_EQ(inferred, (std::vector<std::int32_t>{0, 0, 5, 0, 1, 2, 6, 5, 5, 0}));
  EXPECT_EQ(fields, "ID #:0 Name:0 Name (2):0 Year:5 Colour:0 Note:1 Remark:2 When:6 Size:5 Count:5 "
                    "Nothing:0 ");
  EXPECT_EQ(text("gC.name() <: \"|\" <: tallyCells(gC)"),
            "My data|1,Ann,Bo,1999,blue," + long30 + "," + long61 +
                ",1999,1.5,3,|2,Cy,Di,2001,red,short,a\nb,Dec 2001,2,4,|3,Ed,Fo,2005,green,short,c,circa "
                "1900,,-7,|4,Gus,,,,,,,,,|5,Hal,Ho,2010,pink,short,q,1999,3,5,|");
}

// Whole numbers become dates only in a spreadsheet, only within the day
// numbers of 1950 to today and only under a name that says date or year.
TEST_F(CreateCollection, SpreadsheetDayNumbersBecomeDatesUnderADateName) {
  std::string path = file("sheet.txt", "Purchase date\tCost\tyear\tOld date\n36526\t36526\t36526\t100\n"
                                       "40000\t40000\t40000\t40000\n");
  EXPECT_EQ(configure(path, "spreadsheet", [](ImportCollectionConfigurationDialog *d) { d->pb_ok_Click(1); }),
            "ID #:0 Purchase date:6 Cost:5 year:6 Old date:5 ");
  EXPECT_EQ(text("tallyCells(gC)"), "1,1-Jan-2000,36526,1-Jan-2000,100|2,6-Jul-2009,40000,6-Jul-2009,40000|");
  EXPECT_EQ(configure(path, "file", [](ImportCollectionConfigurationDialog *d) { d->pb_ok_Click(1); }),
            "ID #:0 Purchase date:5 Cost:5 year:5 Old date:5 ");
}

// A column called "ID #" is the identifier from the start; switching to a
// new identifier field names it past the columns that take its names.
TEST_F(CreateCollection, TheIdentifierIsAColumnOrANewFieldWithAFreeName) {
  std::string path = file("ids.txt", "ID #\tID num.\tColour\nA1\tx\tred\nA2\ty\tblue\n");
  std::string fields = configure(path, "spreadsheet", [](ImportCollectionConfigurationDialog *d) {
    EXPECT_EQ(d->rb_ID->value(), 1);
    EXPECT_EQ(std::string(d->combo_idField->text()), "ID #");
    EXPECT_EQ(d->myBeingId, 0);
    EXPECT_TRUE(shown(d->lbl_ID_field));
    EXPECT_FALSE(shown(types(d, 0)));
    EXPECT_FALSE(d->cb_generateIDs->isEnabled());
    d->pb_ok_Click(1);
  });
  EXPECT_EQ(fields, "ID #:0 ID num.:0 Colour:0 ");
  EXPECT_EQ(text("tallyCells(gC)"), "A1,x,red|A2,y,blue|");

  fields = configure(path, "file", [](ImportCollectionConfigurationDialog *d) {
    d->rb_noID->valueSet(1);
    d->rb_noID_ValueChanged(1, 1);
    EXPECT_TRUE(shown(types(d, 0)));
    EXPECT_FALSE(shown(d->lbl_ID_field));
    EXPECT_TRUE(d->cb_generateIDs->isEnabled());
    d->pb_ok_Click(1);
  });
  EXPECT_EQ(fields, "ID number:0 ID #:0 ID num.:0 Colour:0 ");
  EXPECT_EQ(text("tallyCells(gC)"), "1,A1,x,red|2,A2,y,blue|");

  std::string more = file("more.txt", "ID #\tID num.\tID number\tID number(2)\nA\tB\tC\tD\n");
  fields = configure(more, "file", [](ImportCollectionConfigurationDialog *d) {
    d->rb_noID->valueSet(1);
    d->rb_noID_ValueChanged(1, 1);
    d->cb_generateIDs->valueSet(0);
    d->pb_ok_Click(1);
  });
  EXPECT_EQ(fields, "ID number(3):0 ID #:0 ID num.:0 ID number:0 ID number(2):0 ");
  EXPECT_EQ(text("tallyCells(gC)"), ",A,B,C,D|");
}

// Unchecking the identifier row gives up the column as identifier;
// unchecking every row leaves one blank choice and OK refuses.
TEST_F(CreateCollection, UncheckedRowsLeaveTheIdentifierListAndOKRefusesNone) {
  std::string path = file("ids.txt", "ID #\tColour\nA1\tred\n");
  EXPECT_EQ(configure(path, "file",
                      [](ImportCollectionConfigurationDialog *d) {
                        uncheck(d, 0);
                        EXPECT_EQ(d->rb_noID->value(), 1);
                        EXPECT_EQ(d->myBeingId, -1);
                        EXPECT_EQ(idChoices(d), std::vector<std::string>{"Colour"});
                        uncheck(d, 1);
                        EXPECT_EQ(idChoices(d), std::vector<std::string>{" "});
                        d->pb_ok_Click(1);
                        EXPECT_EQ(gAlerts, std::vector<std::string>{
                                               "s:You have excluded all fields; at least one field must be "
                                               "included."});
                        d->txt_collectionName->textSet("  ");
                        d->pb_ok_Click(1);
                        EXPECT_EQ(gAlerts.back(), "s:You must supply a name for the collection.");
                        d->txt_collectionName->textSet("A|B");
                        d->pb_ok_Click(1);
                        EXPECT_NE(gAlerts.back().find("|"), std::string::npos);
                        d->pb_cancel_Click(1);
                      }),
            "NIL");
  EXPECT_EQ(gAlerts.size(), 3u);
}

// Duplicate identifier values (case counts) raise the question; staying
// keeps the dialog open.
TEST_F(CreateCollection, DuplicateIdentifiersAreQuestioned) {
  std::string dup = file("dup.txt", "ID #\tX\nA1\t1\nA2\t2\n A1\t3\n");
  gAnswers = {1, 0};
  EXPECT_EQ(configure(dup, "file",
                      [](ImportCollectionConfigurationDialog *d) {
                        d->pb_ok_Click(1);
                        EXPECT_EQ(gAlerts.size(), 1u) << "stayed";
                        d->pb_ok_Click(1);
                      }),
            "ID #:0 X:5 ");
  ASSERT_EQ(gAlerts.size(), 2u);
  EXPECT_EQ(gAlerts[0].substr(0, 45), "q:There are duplicate values in the ID #\n\nfie");
  gAlerts.clear();
  std::string cases = file("cases.txt", "ID #\tX\na1\t1\nA1\t2\n");
  EXPECT_EQ(configure(cases, "file", [](ImportCollectionConfigurationDialog *d) { d->pb_ok_Click(1); }),
            "ID #:0 X:5 ");
  EXPECT_TRUE(gAlerts.empty());
}

// With more rows than fit, the panel grows to hold them and the bar
// scrolls it a row at a time.
TEST_F(CreateCollection, ManyColumnsScroll) {
  std::string heading, values;
  for (int c = 0; c < 40; ++c) {
    heading += (c ? "\t" : "") + std::string("C") + std::to_string(c);
    values += (c ? "\t" : "") + std::to_string(c);
  }
  std::string path = file("wide.txt", heading + "\n" + values + "\n");
  EXPECT_EQ(configure(path, "file",
                      [](ImportCollectionConfigurationDialog *d) {
                        double firstY = d->dummy_preview_pb1->uYPos();
                        // Maximum: the rows less the rows that fit; page: the rows that fit.
                        std::int32_t fit = d->scroll1->pageIncrement();
                        EXPECT_GT(fit, 1);
                        EXPECT_EQ(d->scroll1->scrollMax(), 40 - fit);
                        EXPECT_TRUE(d->scroll1->isEnabled());
                        EXPECT_NEAR(d->grp_boxes->height(), 40 * d->myInterCBSpacing + firstY, 0.01);
                        d->scroll1_Scroll(1, 3);
                        EXPECT_NEAR(d->grp_boxes->uYPos(), -3 * d->myInterCBSpacing, 0.01);
                        d->pb_cancel_Click(1);
                      }),
            "NIL");
}

// The preview of a spreadsheet's day numbers: dates while the column's
// type is "date", numbers once it is "number".
TEST_F(CreateCollection, ThePreviewShowsDayNumbersAsTheTypeSays) {
  std::string path = file("bought.txt", "Item\tPurchase date\nvase\t36526\nbowl\t\njug\t40000\ncup\t40001\n"
                                        "mug\t40002\n");
  auto picture = [](ImportCollectionConfigurationDialog *d, const std::string &name) {
    std::string png = ::testing::TempDir() + "tallyhall_" + std::to_string(getpid()) + "_" + name + ".png";
    ASSERT_TRUE(wintest::Harness::writePng(d->toWindowHandle(), png));
    goldentest::expectMatchesGolden(png, DROVAN_GOLDEN_DIR, name);
  };
  auto dialog = [] { return modal<ImportCollectionConfigurationDialog>(); };
  script({[=] {
            auto *d = dialog();
            d->ImportCollectionConfigurationDialog_Default(1, d->myButtonArray->getPointer(1), 103, 0, Any());
          },
          [=] { picture(dialog(), "import_preview_dates"); },
          [=] {
            auto *d = dialog();
            types(d, 1)->selectItem(5, 1, 0, 0);
            d->ImportCollectionConfigurationDialog_Default(1, types(d, 1), 100, 5, Any());
          },
          [=] {
            picture(dialog(), "import_preview_numbers");
            dialog()->pb_cancel_Click(1);
          }});
  EXPECT_EQ(run("0 <: (CreateCollectionFromArray(NIL, crTable(" + lit(path) + "), \"spreadsheet\", " +
                lit(path) + ") == NIL);"),
            "1");
}

// Tables that give nothing to import are refused before the dialog.
TEST_F(CreateCollection, EmptyTablesAreRefused) {
  EXPECT_EQ(text("(CreateCollectionFromArray(NIL, new any[0, 0], \"file\", \"x.txt\") == NIL)"), "1");
  EXPECT_EQ(run("any[*,*] gB = new any[2, 2]; gB[0, 0] = \" \"; gB[0, 1] = \"\"; gB[1, 0] = \"a\"; gB[1, 1] "
                "= \"b\";\n"
                "0 <: (CreateCollectionFromArray(NIL, gB, \"spreadsheet\", \"x.xlsx\") == NIL);"),
            "1");
  EXPECT_EQ(gAlerts,
            (std::vector<std::string>{"s:The imported file has no data!",
                                      "s:The imported spreadsheet has blank data for all field names!"}));
}

// A text file that cannot be opened or has no headings is refused; one
// heading only is questioned.
TEST_F(CreateCollection, TextFilesWithoutHeadingsAreRefused) {
  ASSERT_EQ(run("VornCollectionManager gW = new VornCollectionManager();"), "");
  std::string missing = (dir_ / "missing.txt").string();
  std::string blank = file("blank.txt", "\nA\tB\n");
  std::string single = file("single.txt", "Name\nA\n");
  gAnswers = {1, 1, 0};
  for (const std::string &path : {missing, blank, single})
    EXPECT_EQ(run("CreateCollectionFromAsciiFile(gW, " + lit(path) + ");"), "");
  EXPECT_EQ(gAlerts,
            (std::vector<std::string>{
                "s:Unable to open file " + missing, "s:File does not have column names in the first row.",
                "q:File has only one column name in the first row.\n\nThis file may not have "
                "tab-separated fields, or it only has one field.\n\nOK to continue with the creation of "
                "a new collection?"}));
  run("gW.destroy();");
}

// ---- The new-collection dialog ----

TEST_F(CreateCollection, EachChoiceShowsItsOwnPanel) {
  auto panels = [] {
    auto *d = modal<NewCollectionTypeDialog>();
    return std::to_string(shown(d->grp_Empty)) + std::to_string(shown(d->grp_Excel)) +
           std::to_string(shown(d->grp_File));
  };
  std::vector<std::string> seen;
  script({[&] {
    auto *d = modal<NewCollectionTypeDialog>();
    seen.push_back(panels());
    d->rb_File->valueSet(1);
    d->rb_File_ValueChanged(1, 1);
    seen.push_back(panels());
    d->rb_Excel->valueSet(1);
    d->rb_Excel_ValueChanged(1, 1);
    seen.push_back(panels());
    d->rb_Empty->valueSet(1);
    d->rb_Empty_ValueChanged(1, 1);
    seen.push_back(panels());
    d->rb_Excel->valueSet(1);
    d->pb_Create_Click(1);
  }});
  EXPECT_EQ(run("NewCollectionTypeDialog gN = new NewCollectionTypeDialog(); gN.doModal();\n"
                "0 <: gN.returnValue(); gN.destroy();"),
            "2");
  EXPECT_EQ(seen, (std::vector<std::string>{"100", "001", "010", "100"}));
}

// ---- The roads to a new collection ----

class CreateRoad : public CreateCollection {
protected:
  // The control window, made as the application makes it.
  static std::string control() { return run("VornCollectionManager gW = new VornCollectionManager();"); }
  static std::string opened() {
    return text("gDrovan_tallyhall.CollectionWindowOpen <: \" \" <: "
                "((VornCollection) gDrovan_tallyhall.CollectionWindow.userData()).nRecords()");
  }
  // The further-change question answered "No further changes now".
  static std::function<void()> noFurtherChanges() {
    return [] { modal<FurtherChangeQueryDialog>()->pb_Cancel_Click(1); };
  }
  // xmllint's reading of a collection file's name and record count.
  static std::string lint(const std::string &path) {
    std::string command =
        "xmllint --xpath 'concat(/COLLECTION/NAME, \"|\", /COLLECTION/DATA/@n_records)' '" + path + "' 2>&1";
    std::string out = commandOutput(command);
    if (!out.empty() && out.back() == '\n')
      out.pop_back();
    return out;
  }
};

// Empty from a template: the name proposes the file, ".XML" is accepted,
// the collection is saved, named in the preferences, listed and opened.
TEST_F(CreateRoad, ATemplateCollectionIsSavedListedAndOpened) {
  ASSERT_EQ(control(), "");
  std::string chosen = (dir_ / "MyCoins2012.XML").string();
  putFiles({chosen});
  gAnswers = {0, 0}; // no user's guide, no image directory now
  script({[] { modal<NewCollectionTypeDialog>()->pb_Create_Click(1); },
          [] {
            auto *t = modal<SelectTemplateDialog>();
            t->combo_name->selectItem(4, 1, 0, 0);
            t->pb_ok_Click(1);
          },
          [] {
            auto *d = modal<DefineCollection>();
            d->txt_collectionName->textSet("My Coins 2012!");
            d->pb_OK_Click(1);
          }});
  ASSERT_EQ(run("gW.pb_create_Click();"), "");
  EXPECT_EQ(proposed_, std::vector<std::string>{"MyCoins2012.xml"});
  ASSERT_TRUE(fs::exists(chosen));
  EXPECT_EQ(lint(chosen), "My Coins 2012!|0");
  ASSERT_EQ(gAlerts.size(), 2u);
  EXPECT_EQ(gAlerts[1].substr(0, 60), "q:The image directory for the new collection has not been de");
  EXPECT_EQ(pref("CM_COLLECTION"), "My Coins 2012!|" + chosen);
  EXPECT_EQ(pref("CM_COLLECTION_1"), "My Coins 2012!|" + chosen);
  EXPECT_EQ(opened(), "TRUE 0");
  EXPECT_EQ(text("crFields((VornCollection) gDrovan_tallyhall.CollectionWindow.userData())").substr(0, 27),
            "ID #:0 Country:0 Face Value");
  EXPECT_EQ(text("gW.lbl_currentCollection.label() <: \" \" <: gW.pb_modifyFields.isEnabled()"),
            "My Coins 2012! (" + chosen + ") TRUE");
  run("gW.destroy();");
}

// Giving up at the file prompt leaves no file, no preference and no entry;
// a name of punctuation proposes "collection.xml".
TEST_F(CreateRoad, CancellingTheFilePromptLeavesNothing) {
  ASSERT_EQ(control(), "");
  putFiles({(dir_ / "coins.txt").string(), "", ""});
  // No user's guide; the note; retry after the first cancel, give up
  // after the second.
  gAnswers = {0, 1, 0, 1};
  script({[] { modal<NewCollectionTypeDialog>()->pb_Create_Click(1); },
          [] { modal<SelectTemplateDialog>()->pb_ok_Click(1); },
          [] {
            auto *d = modal<DefineCollection>();
            d->txt_collectionName->textSet("?!*/..");
            d->pb_OK_Click(1);
          }});
  ASSERT_EQ(run("gW.pb_create_Click();"), "");
  EXPECT_EQ(proposed_, std::vector<std::string>(3, "collection.xml"));
  ASSERT_FALSE(gAlerts.empty());
  gAlerts.erase(gAlerts.begin());
  EXPECT_EQ(gAlerts, (std::vector<std::string>{"n:Collection files must have filename extension of \".xml\".",
                                               "q:Really cancel from creating the new collection?",
                                               "q:Really cancel from creating the new collection?"}));
  EXPECT_TRUE(fs::is_empty(dir_));
  EXPECT_EQ(pref("CM_COLLECTION"), "-");
  EXPECT_EQ(pref("CM_COLLECTION_1"), "-");
  EXPECT_TRUE(hasValues(run, {{"gDrovan_tallyhall.CollectionList.nElements()", "0"},
                              {"gDrovan_tallyhall.CollectionWindowOpen", "FALSE"}}));
  run("gW.destroy();");
}

// A tab-delimited file of 20,000 rows becomes a collection that opens in
// its window, briskly.
TEST_F(CreateRoad, ALargeTextFileBecomesAnOpenCollection) {
  std::string content = "Catalogue\tTitle\tYear\tPrice\tNotes\n";
  for (int i = 1; i <= 20000; ++i)
    content += "C-" + std::to_string(i) + "\tTitle number " + std::to_string(i) + "\t" +
               std::to_string(1900 + i % 120) + "\t" + std::to_string(i % 500) + ".25\tshort note\n";
  std::string source = file("large.txt", content);
  std::string target = (dir_ / "large.xml").string();
  ASSERT_EQ(control(), "");
  putFiles({target});
  gChosenFile = source;
  script({[] {
            auto *d = modal<NewCollectionTypeDialog>();
            d->rb_File->valueSet(1);
            d->pb_Create_Click(1);
          },
          [] {
            auto *d = modal<ImportCollectionConfigurationDialog>();
            d->combo_idField->selectItem(0, 1, 0, 0);
            d->rb_ID->valueSet(1);
            d->rb_ID_ValueChanged(1, 1);
            d->pb_ok_Click(1);
          },
          noFurtherChanges()});
  // Processor time, which a busy machine does not stretch as it does the
  // time on the clock.
  const std::clock_t start = std::clock();
  ASSERT_EQ(run("gW.pb_create_Click();"), "");
  const double seconds = double(std::clock() - start) / CLOCKS_PER_SEC;
  std::cout << "[ timing ] 20,000 rows from text to open window: " << seconds << " s of processor time\n";
  EXPECT_LT(seconds, 30.0);
  EXPECT_TRUE(gAlerts.empty()) << gAlerts.front();
  EXPECT_EQ(opened(), "TRUE 20000");
  EXPECT_EQ(lint(target), "large|20000");
  EXPECT_EQ(pref("CM_COLLECTION"), "large|" + target);
  EXPECT_EQ(text("crFields((VornCollection) gDrovan_tallyhall.CollectionWindow.userData())"),
            "Catalogue:0 Title:0 Year:5 Price:5 Notes:0 ");
  run("gW.destroy();");
}

// A workbook made by another program: numbers as text without trailing
// zeros, its "ID #" column the identifier.
TEST_F(CreateRoad, ASpreadsheetBecomesACollection) {
  fs::path book = dir_ / "coins.xlsx";
  ASSERT_EQ(std::system(("python3 " + std::string(MAKE_XLSX) + " " + book.string()).c_str()), 0);
  std::string target = (dir_ / "coins.xml").string();
  ASSERT_EQ(control(), "");
  putFiles({target});
  gChosenFile = book.string();
  script({[] {
            auto *d = modal<NewCollectionTypeDialog>();
            d->rb_Excel->valueSet(1);
            d->pb_Create_Click(1);
          },
          [] {
            auto *d = modal<ImportCollectionConfigurationDialog>();
            EXPECT_EQ(d->myBeingId, 0);
            d->pb_ok_Click(1);
          },
          noFurtherChanges()});
  ASSERT_EQ(run("gW.pb_create_Click();"), "");
  EXPECT_EQ(text("tallyCells((VornCollection) gDrovan_tallyhall.CollectionWindow.userData())"),
            "7,Fran\xc3\xa7"
            "e,40000,TRUE|,,,|-2.25,,2100,|");
  EXPECT_EQ(lint(target), "coins|3");
  run("gW.destroy();");
}

// A workbook in the 1904 date system (openpyxl, as an older Mac workbook
// keeps it): its dates and moments are the days written, times of day and
// durations the fractions written (12:00 is 0.5, not 1462.5), and numbers
// keep every digit ("0.0000001", not the six decimals that made it 0).
TEST_F(CreateRoad, A1904WorkbookKeepsItsDatesAndEveryDigit) {
  fs::path book = dir_ / "dated.xlsx";
  ASSERT_EQ(
      std::system(
          (std::string(DEBIAN_PYTHON3) + " " + MAKE_DATED_XLSX + " " + book.string() + " 1904").c_str()),
      0);
  std::string target = (dir_ / "dated.xml").string();
  ASSERT_EQ(control(), "");
  putFiles({target});
  gChosenFile = book.string();
  script({[] {
            auto *d = modal<NewCollectionTypeDialog>();
            d->rb_Excel->valueSet(1);
            d->pb_Create_Click(1);
          },
          [] { modal<ImportCollectionConfigurationDialog>()->pb_ok_Click(1); }, noFurtherChanges()});
  ASSERT_EQ(run("gW.pb_create_Click();"), "");
  EXPECT_EQ(
      text("tallyCells((VornCollection) gDrovan_tallyhall.CollectionWindow.userData())"),
      "1,Lamp,1-Jan-1960,0.0000001,42,0.5,1.5,36526.5|2,Chair,15-Jun-1975,0.1234567,7,0.75,2.25,27560.25|"
      "3,Desk,29-Feb-2000,0.0000025,1462,0.0015625,0.125,21916.75|");
  run("gW.destroy();");
}

// ---- Choosing the current collection ----

class ManageCollections : public CreateRoad {
protected:
  // Three known collections: a file of two records (current unless the
  // missing one is), a missing file, and a directory.
  void SetUp() override {
    CreateRoad::SetUp();
    coins_ = collectionFile("coins.xml", "Coins", 2);
    gone_ = (dir_ / "gone.xml").string();
    folder_ = (dir_ / "folder.xml").string();
    fs::create_directories(folder_);
  }
  void know(const std::string &current, const std::string &fourth = "") {
    Qel_SetStringPreference("CM_COLLECTION_1", ("Coins|" + coins_).c_str());
    Qel_SetStringPreference("CM_COLLECTION_2", ("Gone|" + gone_).c_str());
    Qel_SetStringPreference("CM_COLLECTION_3", ("Folder|" + folder_).c_str());
    if (!fourth.empty())
      Qel_SetStringPreference("CM_COLLECTION_4", fourth.c_str());
    Qel_SetStringPreference("CM_COLLECTION", current.c_str());
    symbol<void (*)()>("Tally_ReadCollectionList")();
  }
  static std::vector<std::string> lines(CollectionSelectDialog *d) {
    std::vector<std::string> out;
    for (std::int32_t i = 0; i < d->list->nItems(); ++i)
      out.emplace_back(d->list->itemText(i));
    return out;
  }
  static std::int32_t selected(CollectionSelectDialog *d) {
    std::int32_t *list = nullptr, count = 0;
    d->list->selectedPositions(&list, &count);
    std::int32_t line = count == 1 ? list[0] : -1;
    std::free(list); // the list box hands over a malloc'd array
    return line;
  }
  std::string coins_, gone_, folder_;
};

// Each line shows its state; the current one is marked and selected.
TEST_F(ManageCollections, TheLinesShowCountsAndStates) {
  know("Gone|" + gone_);
  ASSERT_EQ(control(), "");
  std::vector<std::string> shownLines;
  std::int32_t line = -2;
  script({[&] {
    auto *d = modal<CollectionSelectDialog>();
    shownLines = lines(d);
    line = selected(d);
    d->pb_cancel_Click(1);
  }});
  ASSERT_EQ(run("gW.pb_manage_Click();"), "");
  EXPECT_EQ(shownLines, (std::vector<std::string>{"   Coins (" + coins_ + ") [N=2]",
                                                  "+  Gone (" + gone_ + ") [file not found!]",
                                                  "   Folder (" + folder_ + ") [invalid file format]"}));
  EXPECT_EQ(line, 1);
  run("gW.destroy();");
}

// Removing the current entry (no window open) and OK: the rest are
// renumbered and the first becomes current; removing all empties it.
TEST_F(ManageCollections, RemovedEntriesLeaveTheListAndThePreferences) {
  know("Gone|" + gone_);
  ASSERT_EQ(control(), "");
  script({[] {
    auto *d = modal<CollectionSelectDialog>();
    d->pb_remove_Click(1);
    EXPECT_EQ(selected(d), 1) << "the next line moves up into the place";
    d->list->deselectAllItems();
    d->list->selectItem(0, 1, 0, 0);
    d->pb_ok_Click(1);
  }});
  ASSERT_EQ(run("gW.pb_manage_Click();"), "");
  EXPECT_EQ(pref("CM_COLLECTION_1"), "Coins|" + coins_);
  EXPECT_EQ(pref("CM_COLLECTION_2"), "Folder|" + folder_);
  EXPECT_EQ(pref("CM_COLLECTION_3"), "-");
  EXPECT_EQ(pref("CM_COLLECTION"), "Coins|" + coins_);
  EXPECT_EQ(text("gDrovan_tallyhall.CollectionFile <: \" \" <: gW.lbl_currentCollection.label()"),
            coins_ + " Coins (" + coins_ + ")");

  script({[] {
    auto *d = modal<CollectionSelectDialog>();
    d->pb_remove_Click(1);
    d->pb_remove_Click(1);
    EXPECT_FALSE(d->pb_remove->isEnabled());
    d->pb_ok_Click(1);
  }});
  ASSERT_EQ(run("gW.pb_manage_Click();"), "");
  EXPECT_EQ(pref("CM_COLLECTION_1"), "-");
  EXPECT_EQ(pref("CM_COLLECTION"), "-");
  EXPECT_TRUE(hasValues(run, {{"gDrovan_tallyhall.CollectionFile", ""},
                              {"gW.lbl_currentCollection.label()", "[No collection selected.]"},
                              {"gW.pb_showCollection.isEnabled()", "FALSE"}}));
  run("gW.destroy();");
}

// Browse: a listed file in another letter case selects its line; a file
// that is no collection is refused with the reader's reason; Cancel after
// changes keeps the list and the preferences.
TEST_F(ManageCollections, BrowseAddsOnlyNewCollectionsAndCancelKeepsAll) {
  know("Coins|" + coins_);
  std::string other = collectionFile("other.xml", "Other", 1);
  std::string junk = file("junk.xml", "<NOT-A-COLLECTION/>");
  auto before = prefKeys();
  ASSERT_EQ(control(), "");
  std::vector<std::string> after;
  script({[&] {
    auto *d = modal<CollectionSelectDialog>();
    std::string upper = coins_;
    upper.replace(upper.size() - 9, 9, "COINS.XML");
    gChosenFile = upper;
    d->list->deselectAllItems();
    d->pb_browse_Click(1);
    EXPECT_EQ(selected(d), 0);
    gChosenFile = junk;
    d->pb_browse_Click(1);
    gChosenFile = other;
    d->pb_browse_Click(1);
    EXPECT_EQ(selected(d), 3);
    d->pb_remove_Click(1);
    after = lines(d);
    d->pb_cancel_Click(1);
  }});
  ASSERT_EQ(run("gW.pb_manage_Click();"), "");
  ASSERT_EQ(gAlerts.size(), 4u);
  EXPECT_EQ(gAlerts[0].substr(0, 60), "n:The selected collection file is already in the list of kno");
  EXPECT_EQ(gAlerts[1].substr(0, 78),
            "s:The selected collection file has an invalid format or could not be opened:\n\n");
  EXPECT_GT(gAlerts[1].size(), 80u) << "the reader's reason follows";
  EXPECT_EQ(gAlerts[2].substr(0, 60), "n:The selected collection file has been added to the list of");
  EXPECT_EQ(after.size(), 3u);
  EXPECT_EQ(prefKeys(), before);
  EXPECT_EQ(text("gDrovan_tallyhall.CollectionList.nElements()"), "3");
  run("gW.destroy();");
}

// Manage answering the current file changes nothing, and the current
// collection stays named for the next start.
TEST_F(ManageCollections, ChoosingTheCurrentCollectionKeepsIt) {
  know("Folder|" + folder_);
  ASSERT_EQ(control(), "");
  script({[] { modal<CollectionSelectDialog>()->pb_ok_Click(1); }});
  ASSERT_EQ(run("gW.pb_manage_Click();"), "");
  EXPECT_EQ(pref("CM_COLLECTION"), "Folder|" + folder_);
  symbol<void (*)()>("Tally_ReadCollectionList")();
  EXPECT_EQ(text("gDrovan_tallyhall.CollectionFile"), folder_);
  run("gW.destroy();");
}

// ---- With a collection window open ----

// Switching closes the window after asking about unsaved changes;
// Cancel keeps it.
TEST_F(ManageCollections, SwitchingClosesTheWindowAsTheUserAnswers) {
  std::string other = collectionFile("other.xml", "Other", 1);
  know("Coins|" + coins_, "Other|" + other);
  ASSERT_EQ(control(), "");
  ASSERT_EQ(run("gW.show();"), "");
  ASSERT_EQ(opened(), "TRUE 2");
  run("((VornCollection) gDrovan_tallyhall.CollectionWindow.userData()).setDirty(TRUE);");
  auto pick = [this](int line) {
    script({[line] {
      auto *d = modal<CollectionSelectDialog>();
      d->list->deselectAllItems();
      d->list->selectItem(line, 1, 0, 0);
      d->pb_ok_Click(1);
    }});
  };
  pick(3);
  gAnswers = {3};
  ASSERT_EQ(run("gW.pb_manage_Click();"), "");
  EXPECT_EQ(opened(), "TRUE 2") << "cancelled";
  EXPECT_EQ(pref("CM_COLLECTION"), "Coins|" + coins_);
  pick(3);
  gAnswers = {1};
  ASSERT_EQ(run("gW.pb_manage_Click();"), "");
  EXPECT_EQ(opened(), "TRUE 1");
  EXPECT_EQ(pref("CM_COLLECTION"), "Other|" + other);
  EXPECT_EQ(gAlerts.back(), "3:Save changes before closing current collection window?");
  EXPECT_TRUE(fs::exists(coins_ + ".bak")) << "the changed collection was saved";
  run("gW.destroy();");
}

// Modify closes the window first and works on its collection with the
// unsaved changes; a failed save keeps the window for Create.
TEST_F(ManageCollections, ModifyAndCreateCloseTheWindowFirst) {
  know("Coins|" + coins_);
  ASSERT_EQ(control(), "");
  ASSERT_EQ(run("gW.show();"), "");
  ASSERT_EQ(opened(), "TRUE 2");
  run("VornCollection gO = (VornCollection) gDrovan_tallyhall.CollectionWindow.userData(); "
      "gO.setDirty(TRUE);");
  script({[] { modal<ModifyFieldsDialog>()->pb_OK_Click(1); }});
  gAnswers = {1};
  ASSERT_EQ(run("gW.pb_modifyFields_Click();"), "");
  EXPECT_EQ(gAlerts.at(0), "q:Collection must be saved and collection window closed before modifying "
                           "collection attributes.");
  EXPECT_TRUE(
      hasValues(run, {{"gDrovan_tallyhall.CollectionWindowOpen", "FALSE"}, {"gO.isDirty()", "FALSE"}}));

  ASSERT_EQ(run("gW.pb_showCollection_Click();"), "");
  ASSERT_EQ(opened(), "TRUE 2");
  fs::remove(coins_);
  fs::create_directories(coins_); // the save cannot replace it
  run("((VornCollection) gDrovan_tallyhall.CollectionWindow.userData()).setDirty(TRUE);");
  gAlerts.clear();
  gAnswers = {1};
  ASSERT_EQ(run("gW.pb_create_Click();"), "");
  EXPECT_EQ(gAlerts.at(0), "3:Collection window must be closed before creating a new collection.");
  EXPECT_EQ(opened(), "TRUE 2") << "the unsaved collection keeps its window";
  run("gW.destroy();");
}

} // namespace
