// The start-up steps before and after the collected memory exists.
#include <cstdio>
#include <cstring>

#include "corelang/array.h"
#include "corelang/builtins.h"
#include "corelang/compiler.h"
#include "corelang/cppdef.h"
#include "corelang/env/envutils.h"
#include "corelang/error.h"
#include "corelang/exception.h"
#include "corelang/expglob.h"
#include "corelang/langchk.h"
#include "corelang/langcpp.h"
#include "corelang/langmain.h"
#include "corelang/lex.h"
#include "corelang/libload.h"
#include "corelang/mem/memcs.h"
#include "corelang/objsyms.h"
#include "corelang/olesrv.h"
#include "corelang/prefs.h"
#include "corelang/runtime.h"
#include "corelang/symbol.h"
#include "corelang/symsupp.h"
#include "corelang/upper.h"
#include "corelang/wsnotify.h"

int16_t Qel_EnvProcessArgs();

extern cQelException *gQel_RaisedException;
extern cQelException *gQel_GenericExceptionObject;

// These stay null until Qel_CreateDataStructures fills them, which has to happen before
// registerCoreRoots passes on the address of the globals block.
char *gQel_LangStack = nullptr;
char *gQel_LangCode = nullptr;
char *gQel_LangGlobals = nullptr;
int16_t *gQel_LangBreakStack = nullptr;
int16_t *gQel_LangContinueStack = nullptr;
int16_t *gQel_LangTryStack = nullptr;
void **gQel_LangCallStack = nullptr;
int16_t *gQel_LangActualCountStack = nullptr;
char *gQel_SrcLineMap = nullptr;
void *gQel_CodeSpaceMap = nullptr;

namespace {

// A zero-filled block of the low region that lives as long as the process.
template <typename T>
T *fixedBlock(std::size_t bytes) {
  void *block = Qel_EnvAllocPtr(bytes, 1);
  if (!block)
    Qel_DisplayFatalError("Not enough memory to start");
  return static_cast<T *>(block);
}

void registerRoot(void *start, std::size_t bytes) {
  Qel_MemCsRegisterRoot(start, static_cast<unsigned>(bytes));
}

// Every block of native memory in the core that holds collected pointers.
void registerCoreRoots() {
  registerRoot(gQel->RootBlockStart(), qelGlobals::kRootBlockBytes);
  registerRoot(&gQel_NullString, sizeof gQel_NullString);
  registerRoot(&gQel_InitialWorkingDir, sizeof gQel_InitialWorkingDir);
  registerRoot(&gQel_RaisedException, sizeof gQel_RaisedException);
  registerRoot(&gQel_GenericExceptionObject, sizeof gQel_GenericExceptionObject);
  registerRoot(&gQel_yylval, sizeof gQel_yylval);
  // One more than the maximum, since the include depth itself is the index and slot 0 exists too.
  registerRoot(gQel_IncludeFileName, sizeof(char *) * (QEL_LEX_MAXINCLUDE + 1));
  auto *low = static_cast<char *>(qelrt::rootBlockLow());
  auto *high = static_cast<char *>(qelrt::rootBlockHigh());
  // The two ends may come in either order. After the swap a null end is always in low, so the test
  // below skips the range if either is missing.
  if (high < low)
    std::swap(low, high);
  if (low) // the plain run-time keeps no pointers
    registerRoot(low, static_cast<std::size_t>(high - low) + sizeof(void *));
  registerRoot(gQel_LangGlobals, kQelLangGlobalsBytes);
  registerRoot(gQel_ObjectSymbols, sizeof(cQelSym *) * kQelTypeTableSize);
}

// The preferences directory from the first argument beginning with "-pd".
void takePreferencesDirectory(int32_t argc, char **argv) {
  for (int32_t i = 0; i < argc; ++i) {
    if (!argv[i] || std::strncmp(argv[i], "-pd", 3) != 0)
      continue;
    // UTF-8, as every argument: the folder's name becomes the internal text.
    char *full = Qel_EnvFullPathName(qelrt::utf8ToCp1252(argv[i] + 3).c_str());
    Qel_EnvFreePtr(gQel_VTRHome);
    gQel_VTRHome = Qel_EnvStrDup(full);
    return;
  }
}

} // namespace

void Qel_CreateDataStructures() {
  gQel_LangStack = fixedBlock<char>(kQelLangStackBytes);
  gQel_LangCode = fixedBlock<char>(kQelLangCodeBytes);
  gQel_LangGlobals = fixedBlock<char>(kQelLangGlobalsBytes);
  gQel_LangBreakStack = fixedBlock<int16_t>(sizeof(int16_t) * kQelMaxLabelLevels);
  gQel_LangContinueStack = fixedBlock<int16_t>(sizeof(int16_t) * kQelMaxLabelLevels);
  gQel_LangTryStack = fixedBlock<int16_t>(sizeof(int16_t) * kQelMaxLabelLevels);
  gQel_LangCallStack = fixedBlock<void *>(sizeof(void *) * kQelMaxCompileCalls);
  gQel_LangActualCountStack = fixedBlock<int16_t>(sizeof(int16_t) * kQelMaxCompileCalls);
  gQel_SrcLineMap = fixedBlock<char>(kQelSrcLineMapEntries * kQelSrcLineMapEntryBytes);
  gQel_ObjectSymbols = fixedBlock<cQelSym *>(sizeof(cQelSym *) * kQelTypeTableSize);
  gQel_CodeSpaceMap = Qel_NewCodeSpaceMap();
}

// The part of start-up that needs no collected memory. It must finish before Qel_StartMemory, and
// the roots registered afterwards lie partly in the blocks allocated here.
void Qel_InitPreMemory(int32_t argc, char **argv, int16_t memoryChecks) {
  Qel_EnvInit(argc, argv);
  Qel_InitialChecks();
  Qel_CreateDataStructures();
  gQel->MemParanoia = memoryChecks;
  gQel->MemCollectPreCheck = memoryChecks;
  gQel->MemCollectPostCheck = memoryChecks;
  // Collector messages stay off through start-up, whatever memoryChecks says; Qel_InitPostMemory
  // turns them on after the banner.
  gQel->MemCollectMessages = 0;
  gQel->MemSoloAllocMessages = 0;
}

// Points the interpreter at its empty stack and global area. It needs the blocks from
// Qel_CreateDataStructures and working collected memory, since the shared empty string is
// allocated there.
void Qel_Init() {
  gQel_GlobalAddress = gQel_LangGlobals;
  gQel_NullString = Qel_MemStringAlloc(1);
  Qel_InitTopLevel();
  gQel_SP = gQel_LangStack;
  gQel_FP = gQel_LangStack + 8;
}

// Builds the language's own symbols first, then the user's environment, then loads the user's
// libraries. The order matters because the marks that separate built-ins from later symbols are
// taken between these stages.
void Qel_InitPostMemory(int32_t argc, char **argv, int16_t memoryChecks) {
  registerCoreRoots();

  gQel_Signature = 201;
  gQel_CreatingSignature = 1;
  Qel_BeginCodeSpaceRegistration("_QEL_", 3);
  // Opening a code space makes the new one current, so 0 is put back for the built-ins that
  // follow.
  gQel_CodeSpace = 0;

  Qel_CreateGlobalEnums();
  Qel_MakeObjectSyms();
  Qel_FinishObjectSyms();
  Qel_CreateCppEntries();

  gQel_CreatingSignature = 0;
  // Both marks are read once all built-ins exist and before user libraries can add more. If the
  // next enumeration number were 42, the last built-in one would be 41.
  gQel_BaseSignature = gQel_Signature;
  gQel_LastBuiltInEnumID = static_cast<int16_t>(gQel_NextEnumID - 1);

  Qel_Init();
  Qel_CppPreDefines();
  Qel_EnvSetHomeDirectory();
  takePreferencesDirectory(argc, argv);
  Qel_InitUserPreferences();
  if (gQel_DoSymbolTablePrint)
    Qel_ListSymbolTables();
  Qel_DoPost(3);

  if (gQel->WindowsEnabled) {
    gQel->Screen = Qel_Upper().userScreen();
    qelrt::startupArguments(argc, argv);
  }
  Qel_LexInit(1, stdin, nullptr);
  Qel_OutermostCollect();
  Qel_PrintBanner();

  gQel->MemCollectMessages = memoryChecks;
  gQel->MemSoloAllocMessages = memoryChecks;
  const char *cwd = Qel_EnvGetCwd();
  // The copy includes the terminator. It lives in collected memory and survives because
  // registerCoreRoots registered this variable.
  gQel_InitialWorkingDir = Qel_MemStringAlloc(static_cast<unsigned>(std::strlen(cwd)) + 1);
  std::memcpy(gQel_InitialWorkingDir, cwd, std::strlen(cwd) + 1);
  // The file dialogs start there, also at a console without windows (-nw),
  // where they can still be opened.
  Qel_Upper().setUserFileDialogPath(gQel_InitialWorkingDir);

  if (gQel->WindowsEnabled) {
    qelrt::startupWorkingDirectory(gQel_InitialWorkingDir);
    Qel_Upper().setPath(gQel_InitialWorkingDir);
    Qel_Upper().initUserWindowing();
    qelrt::startupNotice();
  }
  Qel_EnvLoadUserLibraries();
  gQel->UserArguments = Qel_Array(kQelTypeString, 0);
  // gQel_AppIsQEL is set by the normal start in langmain.cpp but not by Qel_StartCoreForTests, so
  // a test's arguments are not processed here.
  gQel_StandaloneApp = gQel_AppIsQEL ? Qel_EnvProcessArgs() : 0;
  qelrt::startupComplete();

  // After a completed restore the function leaves early, and gQel_CheckDeferredConsole keeps its
  // initial 1.
  if (gQel_CompletedRestore)
    return;
  // Qel_Exit returns if the exit is refused, and start-up then carries on with the line below.
  if (gQel_StandaloneApp)
    Qel_Exit(1);
  gQel_CheckDeferredConsole = 0;
}

// Goes through the same three stages as the normal start, without windows and without the "-nw"
// scan. The caller supplies the stack base because this function's own frame is gone by the time
// the tests run.
void Qel_StartCoreForTests(int argc, char **argv, void *stackBase) {
  gQel->WindowsEnabled = 0;
  cQelException *failure = Qel_Protect([&] {
    Qel_InitPreMemory(argc, argv, 0);
    Qel_StartMemory(stackBase);
    Qel_InitPostMemory(argc, argv, 0);
  });
  if (failure)
    Qel_DisplayFatalError(failure->GetText());
  gQel_InitializationComplete = 1;
}
