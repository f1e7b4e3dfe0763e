/* pointer_flood COUNT X1 Y1 X2 Y2: moves the pointer of the X server in
   $DISPLAY COUNT times, to (X1, Y1) and (X2, Y2) in turn, as a hand on a
   mouse would over a program that is not reading. The moves go out through
   XTest in batches, so that a flood of hundreds of thousands takes a
   moment, and are all in the server's hands when it ends. */
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char **argv) {
  if (argc != 6) {
    fprintf(stderr, "usage: pointer_flood COUNT X1 Y1 X2 Y2\n");
    return 2;
  }
  const long count = atol(argv[1]);
  const int x[2] = {atoi(argv[2]), atoi(argv[4])};
  const int y[2] = {atoi(argv[3]), atoi(argv[5])};
  Display *d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "pointer_flood: the display cannot be opened\n");
    return 1;
  }
  int event, error, major, minor;
  if (!XTestQueryExtension(d, &event, &error, &major, &minor)) {
    fprintf(stderr, "pointer_flood: the server has no XTest\n");
    return 1;
  }
  for (long i = 0; i < count; ++i) {
    XTestFakeMotionEvent(d, -1, x[i % 2], y[i % 2], CurrentTime);
    if (i % 1000 == 999)
      XFlush(d);
  }
  XSync(d, False);
  XCloseDisplay(d);
  return 0;
}
