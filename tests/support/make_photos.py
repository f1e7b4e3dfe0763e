#!/usr/bin/env python3
"""make_photos.py FOLDER: writes with Pillow the JPEGs that cameras,
scanners and print tools make, for the tests that show them:

    cmyk.jpg     400 x 300, CMYK (Adobe's inverted samples): red left half, blue right half
    huge.jpg     12000 x 6000 RGB: red left half, blue right half
    upright.jpg  stored 400 x 300 lying on its side, EXIF Orientation 6: upright it is
                 300 x 400 with a red top quarter over green
    damaged.jpg  the first 600 bytes of upright.jpg"""
import os
import sys

from PIL import Image, ImageDraw


def halves(width, height):
    picture = Image.new("RGB", (width, height), (0, 0, 255))
    ImageDraw.Draw(picture).rectangle([0, 0, width // 2 - 1, height - 1], fill=(255, 0, 0))
    return picture


def main(folder):
    halves(400, 300).convert("CMYK").save(os.path.join(folder, "cmyk.jpg"), quality=90)
    halves(12000, 6000).save(os.path.join(folder, "huge.jpg"), quality=50)
    upright = Image.new("RGB", (300, 400), (0, 160, 0))
    ImageDraw.Draw(upright).rectangle([0, 0, 299, 99], fill=(255, 0, 0))
    # A camera held upright stores the scene turned a quarter to the left
    # and says so: Orientation 6 turns it a quarter to the right.
    exif = Image.Exif()
    exif[0x0112] = 6
    path = os.path.join(folder, "upright.jpg")
    upright.transpose(Image.Transpose.ROTATE_90).save(path, quality=90, exif=exif.tobytes())
    with open(path, "rb") as whole, open(os.path.join(folder, "damaged.jpg"), "wb") as part:
        part.write(whole.read(600))


if __name__ == "__main__":
    main(sys.argv[1])
