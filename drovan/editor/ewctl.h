// cQelEditor, the editor control, is declared in drovan/editor.h, which
// the compiled libraries use as well; here is what only the core uses of it.
#ifndef DROVAN_EDITOR_EWCTL_H
#define DROVAN_EDITOR_EWCTL_H

#include "drovan/editor.h"
#include "winenv/wcontrol.h"

#include <string>

// The text with its style runs as field-text marks.
std::string Qel_EWFormattedText(const std::string &text, const std::string &styles);

#endif
