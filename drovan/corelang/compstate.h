// The compiler's state between units of input: what is being defined,
// the open blocks, labels, calls, switches and initializers. One unit
// leaves all of it idle when it compiles; a unit that fails leaves it
// anywhere, so every compile entry starts from Qel_ResetCompileState.
#ifndef DROVAN_CORELANG_COMPSTATE_H
#define DROVAN_CORELANG_COMPSTATE_H

// Puts every piece of the compile state back to idle: nothing being
// defined or redefined, no class or "this" for methods, no open block,
// break, continue, try, catch, switch, call or initializer.
void Qel_ResetCompileState();

// Undoes what a unit that failed to compile had begun (a new procedure,
// class or enumeration goes, a redefined procedure gets its previous
// definition back), then resets the compile state.
void Qel_AbandonCompile();

#endif // DROVAN_CORELANG_COMPSTATE_H
