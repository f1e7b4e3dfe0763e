// The top of the library: the one place that knows every area. The core and
// the lower layers name nothing above themselves; where they must reach
// higher, they declare a hook or a table, and this file installs the higher
// areas' entries in them when the library is loaded, before anything can
// start the core.
#include <iterator>

#include "boxlab/classsteps.h"
#include "corelang/builtins.h"
#include "corelang/exception.h"
#include "corelang/objsyms.h"
#include "corelang/upper.h"
#include "editor/ewfuncs.h"
#include "formats/classsteps.h"
#include "formats/datetime.h"
#include "graphics/classsteps.h"
#include "graphics/point.h"
#include "isource/classsteps.h"
#include "isource/image.h"
#include "oracle/classsteps.h"
#include "oracle/orlogon.h"
#include "ui/classsteps.h"
#include "ui/uappl.h"
#include "ui/udialog.h"
#include "ui/uevents.h"
#include "ui/uutils.h"
#include "wdev/wdlghooks.h"
#include "wdev/wscreen.h"
#include "winenv/wappl.h"
#include "winenv/wcontrol.h"
#include "winenv/wdevdlg.h"
#include "winenv/wfiledlg.h"
#include "winenv/wlanghooks.h"
#include "winenv/wmfdlg.h"
#include "winenv/wprompt.h"
#include "winenv/wutils.h"
#include "winenv/wwindow.h"

namespace {

// Qel_FinishClassSyms: every class's owner registers its members, in this
// order (the interface signature folds it).
constexpr QelRegistrationStep kClassSteps[] = {
    // Enumerations.
    Qel_DefineCoreEnums,
    Qel_DefineWindowEnums,
    Qel_DefineLayoutEnums,
    Qel_FinishVectorInitSyms,
    // Core classes.
    Qel_FinishObjectClassSyms,
    Qel_FinishDateSyms,
    Qel_FinishDateTimeSyms,
    Qel_FinishDoubleListSyms,
    Qel_FinishAnyListSyms,
    Qel_FinishExceptionSyms,
    Qel_FinishTreeSyms,
    Qel_FinishObjectTreeSyms,
    Qel_FinishTreeIteratorSyms,
    Qel_FinishDictionarySyms,
    Qel_FinishDictionaryElementSyms,
    // Symbol classes.
    Qel_FinishSymbolClassSyms,
    // Formats, files, Oracle.
    Qel_FinishFormatSyms,
    Qel_FinishSpecSyms,
    Qel_FinishBoolSpecSyms,
    Qel_FinishCharsSpecSyms,
    Qel_FinishStringSpecSyms,
    Qel_FinishDaySpecSyms,
    Qel_FinishMonthSpecSyms,
    Qel_FinishWeekDaySpecSyms,
    Qel_FinishYearSpecSyms,
    Qel_FinishNumberSpecSyms,
    Qel_FinishFileSyms,
    Qel_FinishOracleColumnSyms,
    Qel_FinishOracleCursorSyms,
    Qel_FinishOracleLogonSyms,
    // Styles.
    Qel_FinishAbsStyleSyms,
    Qel_FinishCharStyleSyms,
    Qel_DefineDefaultCharStyleGlobal,
    Qel_FinishParaStyleSyms,
    Qel_DefineDefaultParaStyleGlobal,
    Qel_MakeStandardStyles,
    // Page layout.
    Qel_FinishTabStopSyms,
    Qel_FinishTokenSyms,
    Qel_FinishCharsTokenSyms,
    Qel_FinishSoLTokenSyms,
    Qel_FinishTabTokenSyms,
    Qel_FinishStyleTokenSyms,
    Qel_FinishInteractorTokenSyms,
    Qel_FinishShapeSyms,
    Qel_FinishInteractorSyms,
    Qel_FinishGlueSyms,
    Qel_FinishHGlueSyms,
    Qel_FinishVGlueSyms,
    Qel_FinishHVGlueSyms,
    Qel_FinishBorderSyms,
    Qel_FinishHBorderSyms,
    Qel_FinishVBorderSyms,
    Qel_FinishSceneSyms,
    Qel_FinishMonoSceneSyms,
    Qel_FinishJacketSyms,
    Qel_FinishWorldSyms,
    Qel_FinishFrameSyms,
    Qel_FinishMarginFrameSyms,
    Qel_FinishBoxElementSyms,
    Qel_FinishBoxSyms,
    Qel_FinishHBoxSyms,
    Qel_FinishVBoxSyms,
    Qel_FinishTextSyms,
    Qel_FinishLineTextSyms,
    Qel_FinishParaTextSyms,
    Qel_FinishPlotAreaSyms,
    // Arrays, transport datasets, scanning.
    Qel_FinishArraySyms,
    Qel_FinishSasTransportSyms,
    Qel_FinishScanStringSyms,
    // Windows, controls and menus.
    Qel_FinishWindowSyms,
    Qel_FinishScreenWindowSyms,
    Qel_FinishApplicationSyms,
    Qel_FinishDialogWindowSyms,
    Qel_FinishControlSyms,
    Qel_FinishPushButtonSyms,
    Qel_FinishCheckBoxSyms,
    Qel_FinishRadioButtonSyms,
    Qel_FinishScrollBarSyms,
    Qel_FinishSeparatorSyms,
    Qel_FinishStaticTextSyms,
    Qel_FinishTextEditSyms,
    Qel_FinishGroupBoxSyms,
    Qel_FinishRadioButtonBoxSyms,
    Qel_FinishListBoxSyms,
    Qel_FinishComboBoxSyms,
    Qel_FinishEditorSyms,
    Qel_FinishStatusBarSyms,
    Qel_FinishToolBarSyms,
    Qel_FinishToolButtonSyms,
    Qel_FinishToolSeparatorSyms,
    Qel_FinishDrawingAreaSyms,
    Qel_FinishMenuItemSyms,
    Qel_FinishMenuToggleSyms,
    Qel_FinishMenuSeparatorSyms,
    Qel_FinishMenuSyms,
    Qel_FinishMenuBarSyms,
    Qel_FinishMenuPopupSyms,
    // Graphics, devices, vectors, images.
    Qel_FinishRectangleSyms,
    Qel_FinishPointSyms,
    Qel_FinishDeviceSyms,
    Qel_FinishScreenSyms,
    Qel_FinishPrinterSyms,
    Qel_FinishPrinterWindowSyms,
    Qel_FinishGraphicsContextSyms,
    Qel_FinishVectorSyms,
    Qel_FinishImageSyms,
};

// What the core calls above itself.
constexpr QelUpper kUpper = {
    .userScreen = Qel_UserScreen,
    .setPath = Qel_wSetPath,
    .initUserWindowing = Qel_InitUserWindowing,
    .destroyUserWindows = Qel_DestroyUserWindows,
    .cleanupDevices = Qel_wCleanupDevices,
    .freeDefaultControlFont = Qel_wFreeDefaultControlFont,
    .promptForText = Qel_PromptForText,
    .showErrorAlert = Qel_ShowErrorAlert,
    .showFatalAlert = Qel_ShowFatalAlert,
    .showWarningAlert = Qel_ShowWarningAlert,
    .setUserFileDialogPath = Qel_SetUserFileDialogPath,
    .checkInterrupt = Qel_wCheckInterrupt,
    .clearInterrupt = Qel_wClearInterrupt,
    .currentApplication = Qel_CurrentApplObject,
    .raiseApplicationWindows = Qel_wRaiseApplicationWindows,
    .applicationEventStep = Qel_wApplicationEventStep,
    .pollAutomation = Qel_wPollAutomation,
    .getCursor = Qel_wGetCursor,
    .setCursor = Qel_wSetCursor,
    .dateTimeValue = Qel_DateTimeValue,
    .oracle16Bit = Qel_Oracle16Bit,
    .setKeyBindings = Qel_PrefSetKeyBindings,
    .findCmd = Qel_FindCmd,
};

// The toolkit's events reach the language's deferred event queue.
constexpr QelLanguageEvents kLanguageEvents = {
    .postWindowEvent = Qel_PostWindowEvent,
    .dispatchDeferredEvents = Qel_DispatchDeferredEvents,
    .defaultApplication = Qel_DefaultUserApplication,
};

// The devices' system dialogs are the toolkit's.
constexpr QelDeviceDialogs kDeviceDialogs = {
    .chooseColour = Qel_wChooseColour,
    .printDialogOwner = Qel_wPrintDialogOwner,
    .markModalDialog = Qel_wMarkModalDialog,
    .metafileJobDialog = Qel_wMetafileJobDialog,
};

// The screen's character unit is the controls' default font, made again for
// the screen's font factor.
HFONT remakeControlFont(double fontFactor) {
  cQelControl::saveDefaultFont();
  return cQelControl::getDefaultFont(fontFactor);
}

struct Install {
  Install() {
    Qel_InstallClassRegistrations(kClassSteps, static_cast<int>(std::size(kClassSteps)));
    Qel_InstallOwnerClassSizes(Qel_OwnerClassSize);
    Qel_InstallUpper(kUpper);
    Qel_InstallLanguageEvents(kLanguageEvents);
    Qel_InstallWindowPortLookup(Qel_ActiveWindowPort);
    Qel_InstallDeviceDialogs(kDeviceDialogs);
    Qel_InstallWindowDC(Qel_wWindowDC);
    Qel_InstallControlFontMaker(remakeControlFont);
  }
};
const Install gInstall;

} // namespace
