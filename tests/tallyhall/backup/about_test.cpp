// The About dialog on the headless window system: its version line and the
// preferences file it shows and keeps unchanged; the backup dialog's
// parent folder, checked before it is taken and kept for the next time;
// the export's image mode and its thumbnail size, checked before taken.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "tallyhall/tally_hooks.h"
#include "tallyhall/windows_fixture.h"

namespace {

// Drives three kinds of dialog without a user: each test sends program text to run, which answers
// what the text printed, and compares that or the values hasValues asks for. A dialog made in one
// run call stays in its variable (gA, gB, gF) for the calls after it, so the calls of a test
// depend on their order. The tests also change state outside the dialogs, the preferences folder
// and the backup preference, and put it back or delete it at the end.
class About : public TallyhallWindowTest {};

TEST_F(About, ShowsTheVersionsAndKeepsThePreferencesPathUnchanged) {
  char *saved = gQel_VTRHome;
  char dir[] = "/data/Prefs";
  // The global now points into a local array, so it has to get its old value back before the test
  // returns; the checks are EXPECTs, so a failed one still reaches that line.
  gQel_VTRHome = dir;
  EXPECT_EQ(
      run("AboutDialog gA = new AboutDialog(NIL); 0 <: gA.lbl_version.label(); gA.AboutDialog_Initialize();\n"
          "0 <: \"|\" <: gA.lbl_version.label() <: \"|\" <: gA.txt_preferencesFile.text() <: \"|\" <: "
          "gA.mSuppressRecursion;"),
      "Product Version x.x - Collection Version y.y|Product Version 2.1.8 - Collection Version 1.3|"
      "/data/Prefs/prefs.dvl|FALSE");
  // An edit is put back at once.
  EXPECT_EQ(run("gA.txt_preferencesFile.textSet(\"typed\"); gA.txt_preferencesFile_ValueChanged(0);\n"
                "0 <: gA.txt_preferencesFile.text(); gA.destroy();"),
            "/data/Prefs/prefs.dvl");
  char slashed[] = "/data/Prefs/";
  // A folder given with a trailing slash must yield the same path, with no doubled slash before
  // prefs.dvl.
  gQel_VTRHome = slashed;
  EXPECT_EQ(run("gA = new AboutDialog(NIL); gA.AboutDialog_Initialize(); 0 <: gA.mPrefsDir; gA.destroy();"),
            "/data/Prefs/prefs.dvl");
  gQel_VTRHome = saved;
}

TEST_F(About, TheBackupDialogTakesOnlyAFolderThatCanHoldTheBackup) {
  // The process id in the name keeps test processes running at the same time out of each other's
  // folder.
  const std::string dir =
      (std::filesystem::temp_directory_path() / ("tallyhall-bdlg-" + std::to_string(getpid()))).string();
  std::filesystem::create_directories(dir);
  EXPECT_EQ(
      run("cSetPref(\".BatchMode\", 1); cSetPref(\"ZOLM_COLLECTION_BACKUP_HOME\", \"/tmp/x/y\");\n"
          "CollectionBackupDlg gB = new CollectionBackupDlg(NIL); gB.setCollectionName(\"Coins\");\n"
          "gB.CollectionBackupDlg_Initialize();\n"
          "0 <: gB.lbl_header.label() <: \"|\" <: gB.txt_backupDir.text() <: \"|\" <: gB.baseDir() <: \"|\" "
          "<: gB.includeImages();"),
      "Backup for collection 'Coins'|/tmp/x/y|/tmp/x/y|0");
  // A folder that is not there is refused and the preference stays.
  EXPECT_EQ(run("gB.txt_backupDir.textSet(\" " + dir +
                "/none \"); gB.pb_ok_Click(); 0 <: cGetPref(\""
                "ZOLM_COLLECTION_BACKUP_HOME\");"),
            "/tmp/x/y");
  // The blanks around the path are dropped but its trailing slash is kept, as the stored
  // preference shows.
  ASSERT_EQ(run("gB.txt_backupDir.textSet(\" " + dir + "/ \"); gB.pb_ok_Click();"), "");
  EXPECT_TRUE(
      hasValues(run, {{"cGetPref(\"ZOLM_COLLECTION_BACKUP_HOME\")", dir + "/"}, {"gB.didCancel()", "0"}}));
  ASSERT_EQ(run("gB.pb_Cancel_Click();"), "");
  EXPECT_TRUE(hasValues(run, {{"gB.didCancel()", "1"}}));
  run("gB.destroy(); cDeletePref(\"ZOLM_COLLECTION_BACKUP_HOME\");");
  std::filesystem::remove_all(dir);
}

TEST_F(About, TheExportDialogsOfferTheModesAndTakeOnlyASizeFrom10To1000) {
  ASSERT_EQ(
      run("gDrovan_tallyhall.ThumbnailSizeHeight = 120; gDrovan_tallyhall.ThumbnailSizeWidth = 90;\n"
          "AndroidFileType gF = new AndroidFileType(NIL); gF.AndroidFileType_Initialize(); gF.noHistory();"),
      "");
  EXPECT_TRUE(hasValues(
      run, {{"gF.label_last.label()", "the download time. (Current thumbnail settings [H/W]: 120/90.)"},
            {"gF.getResult()", "2"},
            {"gF.getDoFullImages()", "0"},
            {"gF.getHeight()", "120"},
            {"gF.getWidth()", "90"}}));
  run("gF.destroy();");
  // Height and width are taken together or not at all. 9 is below 10, so the height stays 120;
  // then 1000 is valid but 1001 is not, so both stay 120/90. With the width at 10, the 1000 still
  // in the height field is taken too, giving 1000/10.
  EXPECT_EQ(
      run("cSetPref(\".BatchMode\", 1); AdjustThumbnailSizeDialog gS = new AdjustThumbnailSizeDialog(NIL);\n"
          "gS.setSize(120, 90); gS.AdjustThumbnailSizeDialog_Initialize();\n"
          "0 <: gS.txt_height.text() <: \"/\" <: gS.txt_width.text() <: \"|\";\n"
          "gS.txt_height.textSet(\"9\"); gS.pb_ok_Click(); 0 <: gS.getHeight() <: \"|\";\n"
          "gS.txt_height.textSet(\" 1000 \"); gS.txt_width.textSet(\"1001\"); gS.pb_ok_Click();\n"
          "0 <: gS.getHeight() <: \"/\" <: gS.getWidth() <: \"|\";\n"
          "gS.txt_width.textSet(\"10\"); gS.pb_ok_Click(); 0 <: gS.getHeight() <: \"/\" <: gS.getWidth() "
          "<: \"|\" <: gS.didCancel(); gS.destroy();"),
      "120/90|120|120/90|1000/10|0");
}

} // namespace
