#!/usr/bin/env python3
"""web_pictures.py make FOLDER CONVERT | check SITE FOLDER

make: writes the pictures of the web_site_pictures journey into FOLDER, as
other programs write them (Pillow, and ImageMagick's CONVERT): a run-length
TGA, a PSD, a 16-bit grey PPM, a 1-bit PBM, a 16-bit BMP with a 4-bit alpha
and a clear corner (ARGB4444), and a PNG.

check SITE FOLDER: reads the site's pages 1.html to 6.html back, whose
records hold those pictures in that order, and prints what is wrong:
every picture is linked in a kind browsers show (a PNG made from a TGA,
PSD or PNM, with the picture's own pixels as Pillow reads them; the copy
of a BMP or PNG), and the thumbnails show the 16-bit picture grey and the
clear corner white. Ends with status 1 when anything is wrong."""
import os
import re
import subprocess
import sys

from PIL import Image, ImageDraw

PICTURES = ["photo.tga", "layers.psd", "grey16.ppm", "bits.pbm", "corner.bmp", "plain.png"]
MADE_PNG = {"photo.tga", "layers.psd", "grey16.ppm", "bits.pbm"}
WIDTH, HEIGHT = 60, 40


def colours():
    picture = Image.new("RGB", (WIDTH, HEIGHT))
    picture.putdata([(x * 4, y * 6, 200 - x * 3) for y in range(HEIGHT) for x in range(WIDTH)])
    return picture


def make(folder, convert):
    def at(name):
        return os.path.join(folder, name)

    os.makedirs(folder, exist_ok=True)
    colours().save(at("photo.tga"), compression="tga_rle")
    colours().save(at("source.png"))
    subprocess.run([convert, at("source.png"), "PSD:" + at("layers.psd")], check=True)
    grey = Image.new("I;16", (WIDTH, HEIGHT))
    grey.putdata([(x * 1000 + y * 37) % 65536 for y in range(HEIGHT) for x in range(WIDTH)])
    grey.save(at("grey16.png"))
    subprocess.run([convert, at("grey16.png"), "-depth", "16", "PPM:" + at("grey16.ppm")], check=True)
    subprocess.run([convert, at("source.png"), "-monochrome", "PBM:" + at("bits.pbm")], check=True)
    corner = colours().convert("RGBA")
    ImageDraw.Draw(corner).rectangle([0, 0, 9, 9], fill=(0, 0, 0, 0))
    corner.save(at("corner.png"))
    subprocess.run([convert, at("corner.png"), "-define", "bmp:subtype=ARGB4444", "BMP:" + at("corner.bmp")],
                   check=True)
    colours().save(at("plain.png"))
    for name in ("source.png", "grey16.png", "corner.png"):
        os.remove(at(name))


def on_white(picture):
    if picture.mode in ("I;16", "I;16B", "I"):
        grey = Image.new("L", picture.size)
        grey.putdata([value // 257 for value in picture.getdata()])
        return grey.convert("RGB")
    picture = picture.convert("RGBA")
    white = Image.new("RGBA", picture.size, (255, 255, 255, 255))
    return Image.alpha_composite(white, picture).convert("RGB")


def check(site, folder):
    problems = []
    for number, name in enumerate(PICTURES, 1):
        page = open(os.path.join(site, "%d.html" % number), encoding="utf-8").read()
        found = re.search(r'<a href="images/([^"]+)"[^>]*><img src="thumbnails/([^"]+)"', page)
        if not found:
            problems.append("%s: page %d links no picture" % (name, number))
            continue
        link, thumbnail = (os.path.join(site, kind, found.group(i)) for i, kind in ((1, "images"), (2, "thumbnails")))
        original = os.path.join(folder, name)
        if name in MADE_PNG:
            head = open(link, "rb").read(8) if os.path.exists(link) else b""
            if head != b"\x89PNG\r\n\x1a\n":
                problems.append("%s: the link %s is no PNG" % (name, found.group(1)))
                continue
            want, got = on_white(Image.open(original)), Image.open(link)
            if got.mode != "RGB" or got.size != want.size:
                problems.append("%s: the PNG is %s %r" % (name, got.mode, got.size))
                continue
            worst = max(abs(a - b) for p, q in zip(want.getdata(), got.getdata()) for a, b in zip(p, q))
            if worst > 1:
                problems.append("%s: the PNG's pixels differ from the picture's by %d" % (name, worst))
        elif open(link, "rb").read() != open(original, "rb").read():
            problems.append("%s: the link %s is not a copy of the picture" % (name, found.group(1)))
        shown = Image.open(thumbnail).convert("RGB")
        if name == "grey16.ppm":
            worst = max(max(p) - min(p) for p in shown.getdata())
            if worst > 8:
                problems.append("%s: the thumbnail is not grey (a pixel's samples %d apart)" % (name, worst))
        if name == "corner.bmp" and min(shown.getpixel((3, 3))) < 230:
            problems.append("%s: the clear corner is %r, not white" % (name, shown.getpixel((3, 3))))
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2], sys.argv[3])
    else:
        sys.exit(check(sys.argv[2], sys.argv[3]))
