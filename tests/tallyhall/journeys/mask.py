#!/usr/bin/env python3
"""mask.py PICTURE X0 Y0 X1 Y1 [X0 Y0 X1 Y1 ...]: paints each box (right
and bottom edges excluded) of the picture grey in place, so that a part
that differs from run to run (a private folder's name) is left out of
its comparison."""
import sys

from PIL import Image

picture = Image.open(sys.argv[1]).convert("RGB")
boxes = [int(v) for v in sys.argv[2:]]
for i in range(0, len(boxes), 4):
    picture.paste((128, 128, 128), tuple(boxes[i:i + 4]))
picture.save(sys.argv[1])
