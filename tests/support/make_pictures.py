#!/usr/bin/env python3
"""make_pictures.py FOLDER CONVERT: writes the image layer's fixtures as
other programs write them, Pillow and ImageMagick (CONVERT is its convert),
and beside each NAME.want.ppm: the pixels Pillow reads from it (its first
frame), transparent parts laid on white, 16-bit samples cut to 8 bits.

Pillow writes palette (P), grey (L), grey with alpha (LA), RGBA and 16-bit
grey PNGs, progressive and CMYK JPEGs, animated and transparent GIFs,
1-, 8- and 24-bit and 32-bit BMPs and TGAs of every kind but a run-length
palette one (grey with alpha and top-down among them); ImageMagick writes
16-bit RGB and interlaced PNGs, interlaced and dithered 256-colour GIFs,
4-bit, RLE8, 16-bit (5-6-5 and 5-5-5), 32-bit with alpha and OS/2 BMPs,
the run-length palette TGA, PSDs (plain and run-length, RGB, 16-bit RGB,
grey, 16-bit grey, grey with alpha, palette, with alpha, and CMYK, which
the layer refuses) and PNMs of every kind (P1 to P6, 8 and 16 bits, a
largest value of 15). Neither writes RLE4 or top-down BMPs, nor 15- and
16-bit TGAs, TGAs stored right to left, or palette TGAs whose map starts
past entry 0 or holds 16- or 32-bit entries: those are written here, from
Pillow's pixels or files, as the format describes them, and Pillow's
reading of them is still the measure.

Pillow does not read the alpha of 16-bit BMPs (ARGB4444, ARGB1555, which
ImageMagick writes with a version 5 header; the ARGB1555 one is also made
a version 4 header here), nor 16-bit or grey-with-alpha PSDs: their
measure is ImageMagick's source picture laid on white by Pillow. Nor does
it read 15-bit TGAs (measured by the 16-bit one of the same pixels) or
TGA maps of 32-bit entries (measured by the picture they make, written
as an RGBA PNG)."""
import os
import struct
import subprocess
import sys

from PIL import Image, ImageDraw

WIDTH, HEIGHT = 37, 23  # odd, so that BMP rows carry padding


def colours():
    """A picture whose every pixel differs from its neighbours."""
    picture = Image.new("RGB", (WIDTH, HEIGHT))
    picture.putdata([(x * 7 % 256, y * 11 % 256, (x * y * 3 + 40) % 256)
                     for y in range(HEIGHT) for x in range(WIDTH)])
    return picture


def blocks():
    """Flat areas: what palettes, GIFs and CMYK hold without loss."""
    picture = Image.new("RGB", (WIDTH, HEIGHT), (255, 255, 255))
    draw = ImageDraw.Draw(picture)
    draw.rectangle([0, 0, 17, 10], fill=(255, 0, 0))
    draw.rectangle([18, 11, 36, 22], fill=(0, 0, 255))
    draw.rectangle([3, 14, 12, 20], fill=(0, 160, 0))
    draw.line([0, 22, 36, 0], fill=(250, 200, 0))
    return picture


def faded(picture):
    """The picture with an alpha from opaque (left) to clear (right) and a
    wholly clear corner."""
    alpha = Image.new("L", picture.size)
    alpha.putdata([255 - x * 255 // (WIDTH - 1) for y in range(HEIGHT) for x in range(WIDTH)])
    ImageDraw.Draw(alpha).rectangle([0, 0, 5, 5], fill=0)
    picture = picture.convert("RGBA")
    picture.putalpha(alpha)
    return picture


def rle4_bmp(path, picture):
    """A 4-bit run-length BMP of a picture of at most 16 colours: runs of
    one colour as repeats, the rest as literal runs (padded to whole 16-bit
    words), an end-of-line after each row and, before the end of the
    bitmap, a delta that skips the top row's last three pixels."""
    quantised = picture.quantize(16)
    palette = quantised.getpalette()[:48]
    palette += [0] * (48 - len(palette))
    index = list(quantised.getdata())
    data = bytearray()
    for row in range(HEIGHT - 1, -1, -1):
        line = index[row * WIDTH:(row + 1) * WIDTH]
        if row == 0:
            line = line[:-3]
        x = 0
        while x < len(line):
            run = 1
            while x + run < len(line) and line[x + run] == line[x] and run < 255:
                run += 1
            if run >= 3:
                data += bytes([run, line[x] << 4 | line[x]])
                x += run
                continue
            # Literal runs of an even length: Pillow 9 drops the last pixel
            # of an odd one.
            count = min(len(line) - x, 20) // 2 * 2
            if count < 4:
                data += bytes([1, line[x] << 4])
                x += 1
                continue
            literal = line[x:x + count]
            packed = bytearray(literal[i] << 4 | literal[i + 1] for i in range(0, count, 2))
            if len(packed) % 2:
                packed.append(0)
            data += bytes([0, len(literal)]) + packed
            x += len(literal)
        if row == 0:
            data += bytes([0, 2, 3, 0])
        else:
            data += bytes([0, 0])
    data += bytes([0, 1])
    colours_table = b"".join(bytes([palette[i * 3 + 2], palette[i * 3 + 1], palette[i * 3], 0])
                             for i in range(16))
    offset = 14 + 40 + len(colours_table)
    header = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 4, 2, len(data), 2835, 2835, 16, 0)
    with open(path, "wb") as out:
        out.write(b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset))
        out.write(header + colours_table + data)


def top_down(source, path):
    """A bottom-up BMP of Pillow's turned top-down: rows reversed, the
    height negative."""
    with open(source, "rb") as f:
        data = bytearray(f.read())
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height = struct.unpack_from("<ii", data, 18)
    bits = struct.unpack_from("<H", data, 28)[0]
    row = (width * bits + 31) // 32 * 4
    rows = [data[offset + i * row:offset + (i + 1) * row] for i in range(height)]
    data[offset:offset + row * height] = b"".join(reversed(rows))
    struct.pack_into("<i", data, 22, -height)
    with open(path, "wb") as f:
        f.write(data)


def version4(source, path):
    """A version 5 BMP turned version 4: the header's last 16 bytes (colour
    profile fields) dropped and the pixels' offset moved."""
    with open(source, "rb") as f:
        data = bytearray(f.read())
    assert struct.unpack_from("<I", data, 14)[0] == 124
    del data[14 + 108:14 + 124]
    struct.pack_into("<I", data, 14, 108)
    struct.pack_into("<I", data, 10, struct.unpack_from("<I", data, 10)[0] - 16)
    struct.pack_into("<I", data, 2, len(data))
    with open(path, "wb") as f:
        f.write(data)


def tga_parts(path):
    """A Pillow TGA's header fields, its colour map and its pixels."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[0] == 0 and data[2] in (1, 2), path
    first, length, bits = struct.unpack_from("<HHB", data, 3)
    width, height, depth, flags = struct.unpack_from("<HHBB", data, 12)
    entry = (bits + 7) // 8 if data[1] else 0
    map_end = 18 + length * entry
    return data[:18], data[18:map_end], data[map_end:map_end + width * height * depth // 8]


def palette_parts(path):
    """A palette TGA's parts, its map cut to the entries its pixels use."""
    head, colour_map, pixels = tga_parts(path)
    head = bytearray(head)
    length = max(pixels) + 1
    struct.pack_into("<H", head, 5, length)
    return head, colour_map[:length * 3], pixels


def right_to_left(source, path):
    """An RGB TGA turned to store its columns right to left."""
    head, _, pixels = tga_parts(source)
    width, _, depth = struct.unpack_from("<HHB", head, 12)
    row = width * depth // 8
    step = depth // 8
    rows = [pixels[i:i + row] for i in range(0, len(pixels), row)]
    turned = b"".join(b"".join(r[x:x + step] for x in range(row - step, -1, -step)) for r in rows)
    head = bytearray(head)
    head[17] |= 0x10
    with open(path, "wb") as f:
        f.write(bytes(head) + turned)


def first_entry(source, path, first):
    """A palette TGA whose colour map starts at entry FIRST: the same map,
    every index moved up by FIRST."""
    head, colour_map, pixels = palette_parts(source)
    length = struct.unpack_from("<H", head, 5)[0]
    assert first + length <= 256
    struct.pack_into("<H", head, 3, first)
    with open(path, "wb") as f:
        f.write(bytes(head) + colour_map + bytes(i + first for i in pixels))


def map16(source, path):
    """A palette TGA whose map of 24-bit entries is made one of 16 bits
    (5 bits a sample, the attribute bit set on every other entry)."""
    head, colour_map, pixels = palette_parts(source)
    head[7] = 16
    entries = bytearray()
    for i in range(0, len(colour_map), 3):
        b, g, r = (v >> 3 for v in colour_map[i:i + 3])
        entries += struct.pack("<H", (i // 3 % 2) << 15 | r << 10 | g << 5 | b)
    with open(path, "wb") as f:
        f.write(bytes(head) + entries + pixels)


def map32(source, path, measure):
    """A palette TGA whose map of 24-bit entries is made one of 32 bits,
    each entry with an alpha of its own; MEASURE gets the picture as RGBA,
    which Pillow cannot read from such a TGA. Returns MEASURE's name."""
    head, colour_map, pixels = palette_parts(source)
    head[7] = 32
    count = len(colour_map) // 3
    alphas = [255 - i * 255 // max(count - 1, 1) for i in range(count)]
    entries = b"".join(colour_map[i * 3:i * 3 + 3] + bytes([alphas[i]]) for i in range(count))
    with open(path, "wb") as f:
        f.write(bytes(head) + entries + pixels)
    width, height = struct.unpack_from("<HH", head, 12)
    picture = Image.new("RGBA", (width, height))
    bottom_up = [(colour_map[i * 3 + 2], colour_map[i * 3 + 1], colour_map[i * 3], alphas[i]) for i in pixels]
    rows = [bottom_up[y * width:(y + 1) * width] for y in range(height)]
    picture.putdata([pixel for row in reversed(rows) for pixel in row])
    picture.save(measure)
    return os.path.basename(measure)


def rgb16(picture, path, depth):
    """A true-colour TGA of 5 bits a sample, DEPTH 15 or 16 (the attribute
    bit set on every other pixel), bottom-up."""
    head = bytearray(18)
    head[2] = 2
    struct.pack_into("<HHBB", head, 12, picture.width, picture.height, depth, 0)
    data = bytearray()
    for y in range(picture.height - 1, -1, -1):
        for x in range(picture.width):
            r, g, b = (v >> 3 for v in picture.getpixel((x, y)))
            data += struct.pack("<H", (x % 2) << 15 | r << 10 | g << 5 | b)
    with open(path, "wb") as f:
        f.write(bytes(head) + data)


def on_white(picture):
    """The picture's transparent parts laid on white, 8 bits a sample."""
    picture = picture.convert("RGBA")
    white = Image.new("RGBA", picture.size, (255, 255, 255, 255))
    return Image.alpha_composite(white, picture).convert("RGB")


def pillow_pixels(path):
    """The first frame as Pillow reads it, on white, 8 bits a sample."""
    picture = Image.open(path)
    # A PSD's frames are its layers; without a seek it is the whole picture.
    if picture.format != "PSD":
        picture.seek(0)
    if picture.mode in ("I;16", "I;16B", "I"):
        grey = Image.new("L", picture.size)
        grey.putdata([value // 257 for value in picture.getdata()])
        return grey.convert("RGB")
    return on_white(picture)


def main(folder, convert):
    def at(name):
        return os.path.join(folder, name)

    def magick(source, options, kind, name):
        subprocess.run([convert, at(source), *options, kind + ":" + at(name)], check=True)

    pictures = colours()
    flat = blocks()
    pictures.save(at("source.png"))
    flat.save(at("flat.png"))

    flat.quantize(16).save(at("p.png"))
    pictures.convert("L").save(at("l.png"))
    faded(pictures).convert("LA").save(at("la.png"))
    faded(pictures).save(at("rgba.png"))
    grey16 = Image.new("I;16", (WIDTH, HEIGHT))
    grey16.putdata([(x * 1800 + y * 97) % 65536 for y in range(HEIGHT) for x in range(WIDTH)])
    grey16.save(at("grey16.png"))
    magick("source.png", ["-depth", "16"], "PNG48", "rgb16.png")
    magick("source.png", ["-interlace", "PNG"], "PNG", "interlaced.png")

    pictures.save(at("progressive.jpg"), quality=95, progressive=True)
    flat.convert("CMYK").save(at("cmyk.jpg"), quality=95)

    second = Image.new("RGB", (WIDTH, HEIGHT), (0, 255, 0))
    flat.save(at("animated.gif"), save_all=True, append_images=[second], duration=100, loop=0)
    transparent = flat.quantize(8)
    # The colour of the top-left corner (red) becomes transparent.
    transparent.save(at("transparent.gif"), transparency=transparent.getpixel((0, 0)))
    magick("flat.png", ["-interlace", "GIF"], "GIF", "interlaced.gif")
    magick("source.png", [], "GIF", "dithered.gif")

    pictures.convert("1").save(at("bmp1.bmp"))
    flat.quantize(16).save(at("bmp8.bmp"))
    pictures.convert("L").save(at("bmpgrey.bmp"))
    pictures.save(at("bmp24.bmp"))
    pictures.convert("RGBA").save(at("bmp32.bmp"))
    magick("flat.png", ["-colors", "16", "-type", "Palette"], "BMP3", "bmp4.bmp")
    magick("flat.png", ["-type", "Palette", "-compress", "RLE"], "BMP3", "rle8.bmp")
    magick("source.png", ["-define", "bmp:subtype=RGB565"], "BMP", "bmp565.bmp")
    magick("source.png", ["-define", "bmp:subtype=RGB555"], "BMP", "bmp555.bmp")
    faded(pictures).save(at("faded.png"))
    magick("faded.png", [], "BMP", "bmp32alpha.bmp")
    magick("flat.png", ["-type", "Palette"], "BMP2", "os2.bmp")
    rle4_bmp(at("rle4.bmp"), flat)
    top_down(at("bmp24.bmp"), at("topdown24.bmp"))
    top_down(at("bmp8.bmp"), at("topdown8.bmp"))
    top_down(at("bmp1.bmp"), at("topdown1.bmp"))

    # Alpha kept in 4 bits, and alpha that is there or not (a clear corner).
    clear_corner = pictures.convert("RGBA")
    ImageDraw.Draw(clear_corner).rectangle([0, 0, 5, 5], fill=(0, 0, 0, 0))
    clear_corner.save(at("corner.png"))
    magick("faded.png", ["-define", "bmp:subtype=ARGB4444"], "BMP", "argb4444.bmp")
    magick("corner.png", ["-define", "bmp:subtype=ARGB1555"], "BMP", "argb1555.bmp")
    version4(at("argb1555.bmp"), at("argb1555v4.bmp"))
    measures = {"argb4444.bmp": "faded.png", "argb1555.bmp": "corner.png", "argb1555v4.bmp": "corner.png"}

    faded(pictures).save(at("rgba.tga"))
    pictures.save(at("rgb.tga"))
    pictures.save(at("rle.tga"), compression="tga_rle")
    pictures.convert("L").save(at("l.tga"))
    pictures.convert("L").save(at("lrle.tga"), compression="tga_rle")
    flat.quantize(16).save(at("p.tga"))
    magick("flat.png", ["-type", "Palette", "-compress", "RLE"], "TGA", "prle.tga")
    faded(pictures).convert("LA").save(at("la.tga"))
    pictures.save(at("topdown.tga"), orientation=1)
    right_to_left(at("rgb.tga"), at("righttoleft.tga"))
    first_entry(at("p.tga"), at("pfirst.tga"), 200)
    map16(at("p.tga"), at("pmap16.tga"))
    measures["pmap32.tga"] = map32(at("p.tga"), at("pmap32.tga"), at("pmap32.png"))
    rgb16(pictures, at("rgb16.tga"), 16)
    rgb16(pictures, at("rgb15.tga"), 15)
    measures["rgb15.tga"] = "rgb16.tga"

    magick("source.png", [], "PSD", "rle.psd")
    magick("source.png", ["-compress", "None"], "PSD", "plain.psd")
    magick("source.png", ["-colorspace", "Gray"], "PSD", "grey.psd")
    magick("faded.png", [], "PSD", "alpha.psd")
    magick("source.png", ["-depth", "16"], "PSD", "rgb16.psd")
    magick("flat.png", ["-type", "Palette"], "PSD", "palette.psd")
    magick("source.png", ["-colorspace", "CMYK"], "PSD", "cmyk.psd")
    magick("l.png", ["-depth", "16"], "PSD", "grey16.psd")
    magick("la.png", [], "PSD", "greyalpha.psd")
    measures["rgb16.psd"] = "source.png"
    measures["grey16.psd"] = "l.png"
    measures["greyalpha.psd"] = "la.png"

    magick("source.png", [], "PPM", "p6.ppm")
    magick("source.png", [], "PGM", "p5.pgm")
    magick("source.png", ["-depth", "16"], "PPM", "p6x16.ppm")
    magick("source.png", ["-depth", "16"], "PGM", "p5x16.pgm")
    magick("source.png", ["-depth", "4"], "PPM", "p6x4.ppm")
    magick("source.png", ["-compress", "none"], "PPM", "p3.ppm")
    magick("source.png", ["-compress", "none", "-depth", "16"], "PGM", "p2x16.pgm")
    magick("flat.png", ["-monochrome"], "PBM", "p4.pbm")
    magick("flat.png", ["-monochrome", "-compress", "none"], "PBM", "p1.pbm")

    sources = ("source.png", "flat.png", "faded.png", "corner.png", "pmap32.png")
    for name in sorted(os.listdir(folder)):
        if name in sources or name.endswith(".want.ppm") or name == "cmyk.psd":
            continue
        if name in measures:
            on_white(Image.open(at(measures[name]))).save(at(name + ".want.ppm"))
        else:
            pillow_pixels(at(name)).save(at(name + ".want.ppm"))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
