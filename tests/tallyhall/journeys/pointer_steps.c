/* pointer_steps STEP...: the pointer of the X server in $DISPLAY moved and
   its buttons pressed as a hand on a mouse would, through XTest, one step
   right after the other, all in the server's hands when it ends. A step is
   X,Y (a move to that place on the screen), +B or -B (button B pressed or
   let go; 4 and 5 are the wheel's clicks up and down), or *B (button B
   pressed and let go). */
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <stdio.h>
#include <stdlib.h>

static int step(Display *d, const char *s) {
  int x, y;
  unsigned button;
  if (sscanf(s, "%d,%d", &x, &y) == 2)
    return XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
  if (sscanf(s + 1, "%u", &button) != 1)
    return 0;
  switch (s[0]) {
  case '+': return XTestFakeButtonEvent(d, button, True, CurrentTime);
  case '-': return XTestFakeButtonEvent(d, button, False, CurrentTime);
  case '*':
    return XTestFakeButtonEvent(d, button, True, CurrentTime) &&
           XTestFakeButtonEvent(d, button, False, CurrentTime);
  default: return 0;
  }
}

int main(int argc, char **argv) {
  Display *d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "pointer_steps: the display cannot be opened\n");
    return 1;
  }
  int event, error, major, minor;
  if (!XTestQueryExtension(d, &event, &error, &major, &minor)) {
    fprintf(stderr, "pointer_steps: the server has no XTest\n");
    return 1;
  }
  for (int i = 1; i < argc; ++i)
    if (!step(d, argv[i])) {
      fprintf(stderr, "pointer_steps: a step is X,Y, +B, -B or *B, not \"%s\"\n", argv[i]);
      return 2;
    }
  XSync(d, False);
  XCloseDisplay(d);
  return 0;
}
