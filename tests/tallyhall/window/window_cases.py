"""The collection window's journeys, one function a case. Points are
screen pixels of the headless display (1280 x 1024) as the pictures show
them."""
import os
import re
import subprocess

EXIT = ["sleep 0.2", 'menu "File" "Exit"', "sleep 0.5"]


def click(x, y, wait="0.5"):
    return ["mousemove %d %d" % (x, y), "click 1", "sleep " + wait]


def many_records(j, count, wide=False):
    """The sample collection grown to COUNT records (copies of the first
    twelve, numbered on), so the list holds more rows than it shows; WIDE
    lists the notes too and widens every column past the window."""
    j.setup()
    text = j.read(j.file)
    if wide:
        text = text.replace('listpos="-1" width="30"', 'listpos="8" width="30"')
        text = re.sub(r'width="(\d+)"', lambda m: 'width="%d"' % (3 * int(m.group(1))), text)
    records = re.findall(r"  <RECORD>.*?</RECORD>\n", text, re.S)
    grown = []
    for n in range(count):
        record = records[n % len(records)]
        grown.append(re.sub(r'(<FIELD fname="Number">)\d+', r"\g<1>%d" % (n + 1), record))
    head, rest = text.split("  <RECORD>", 1)
    tail = rest[rest.rindex("</RECORD>\n") + len("</RECORD>\n"):]
    head = re.sub(r'n_records="\d+"', 'n_records="%d"' % count, head)
    with open(j.file, "wb") as out:
        out.write((head + "".join(grown) + tail).encode("cp1252"))


def list_scroll(j):
    """Sixty records in columns wider than the window: the list's bars
    have thumbs and take clicks, the wheel scrolls the rows, and the keys
    reach the last row and scroll the columns (Right, Ctrl+Home)."""
    many_records(j, 60, wide=True)
    j.run(["sleep 1", "shot start", "mousemove 600 400", "click 5", "click 5", "sleep 0.3", "shot wheel"]
          + click(974, 450, "0.3") + ["shot trough", "key ctrl+End", "sleep 0.3", "shot end",
          "key Right", "key Right", "sleep 0.3", "shot right"] + click(800, 626, "0.3")
          + ["shot hbar", "key ctrl+Home", "sleep 0.3", "shot home"] + EXIT)
    for name in ("start", "wheel", "trough", "end", "right", "hbar", "home"):
        j.golden(name)


def with_pictures(j, width=400, height=300):
    """The sample with a picture outside the image folder, named by its
    full path in the first record's Pictures field, and a web link to it
    in the record's notes; the browser command records what it is given
    in launched.txt."""
    import subprocess
    import sys
    pics = os.path.join(j.work, "pics")
    os.makedirs(pics)
    picture = os.path.join(pics, "a.png")
    subprocess.run([sys.executable, os.path.join(j.top, "tests", "tallyhall", "journeys", "make_png.py"),
                    picture, str(width), str(height)], check=True)
    recorder = os.path.join(j.work, "record.sh")
    with open(recorder, "w") as out:
        out.write('printf "%%s\\n" "$@" >>"%s"\n' % os.path.join(j.work, "launched.txt"))
    j.setup(prefs=['ZOLM_browser_command : "/bin/sh %s"' % recorder])
    text = j.read(j.file)
    text = text.replace("A little worn on the rim.</FIELD>",
                        "A little worn on the rim. See %%W%%%s;the picture%%%%.</FIELD>\n"
                        "   <FIELD fname=\"Pictures\">%s</FIELD>" % (picture, picture), 1)
    with open(j.file, "wb") as out:
        out.write(text.encode("cp1252"))
    return picture


def image_paths(j):
    """A picture named by its full path opens from its thumbnail in an
    image window (not joined to the image folder again), and a web link to
    the local file goes to the browser as a file address."""
    picture = with_pictures(j)
    j.run(["sleep 1"] + click(120, 103) + ["shot details"] + click(250, 418, "1") + ["shot image"]
          + click(642, 228) + ["shot linked"] + EXIT)
    j.golden("details")
    j.golden("image")
    launched = os.path.join(j.work, "launched.txt")
    told = j.written(launched)
    j.expect(told.strip() == "file://" + picture, "the browser was given %r" % told)


def image_window(j):
    """A picture larger than its window: Full size gives scroll bars with
    thumbs; dragging the picture pans it, a click in a bar pages it; Print
    prints the picture with its caption to a PDF file."""
    import subprocess
    with_pictures(j, 1200, 900)
    with open(os.path.join(j.user, "prefs.dvl"), "a") as out:
        out.write("PRINT_DELAY : 700\n")
    pdf = os.path.join(j.work, "image.pdf")
    j.run(["sleep 1"] + click(120, 103) + click(250, 418, "1") + ["shot scaled"] + click(557, 478)
          + ["shot full", "mousemove 300 250", "mousedown 1", "mousemove 280 230", "mousemove 250 200",
             "mousemove 200 150", "mouseup 1", "sleep 0.3", "shot dragged"] + click(300, 436) + ["shot paged"]
          + click(329, 478, "1") + click(374, 216, "0.2") + ["key ctrl+a", "type " + pdf] + click(369, 377, "3")
          + ["shot printed"] + click(100, 478) + ["shot closed"] + EXIT)
    for name in ("scaled", "full", "dragged", "paged"):
        j.golden(name)
    images = subprocess.run(["pdfimages", "-list", pdf], capture_output=True).stdout.decode()
    j.expect(len(images.splitlines()) == 3, "the PDF does not hold the one picture: %r" % images)
    text = subprocess.run(["pdftotext", pdf, "-"], capture_output=True).stdout.decode()
    j.expect("Number: 1" in text, "the caption is not printed: %r" % text)


def photo_kinds(j):
    """JPEGs as cameras, scanners and print tools write them (made by
    Pillow, ../../support/make_photos.py): a CMYK picture, a 12000 x 6000
    one and an upright phone photo (Orientation 6) show in Item Details as
    thumbnails, the photo standing; the damaged one shows as its name, and
    the image window says why it cannot show it."""
    import subprocess
    j.setup()
    # In the collection's image folder, named by their names alone.
    pics = os.path.join(j.collection, "images")
    os.makedirs(pics, exist_ok=True)
    # Debian's python3, which has Pillow (scripts/packages.txt).
    subprocess.run(["/usr/bin/python3", os.path.join(j.top, "tests", "support", "make_photos.py"), pics],
                   check=True)
    names = ["cmyk.jpg", "huge.jpg", "upright.jpg", "damaged.jpg"]
    text = j.read(j.file)
    text = text.replace("A little worn on the rim.</FIELD>",
                        "A little worn on the rim.</FIELD>\n   <FIELD fname=\"Pictures\">%s</FIELD>"
                        % ";".join(names), 1)
    with open(j.file, "wb") as out:
        out.write(text.encode("cp1252"))
    j.run(["sleep 1"] + click(120, 103, "3") + ["shot details"] + click(650, 366, "1") + ["shot why", "key Return",
          "sleep 0.5", "shot after"] + EXIT)
    j.golden("details")
    # The alert's first line names the file by the run's folder; its
    # second, the reason, is compared. The alert is as wide as that first
    # line, whose random folder name varies in width: the crop ends short
    # of the narrowest alert's edge.
    subprocess.run(["/usr/bin/python3", "-c", "import sys; from PIL import Image; "
                    "Image.open(sys.argv[1]).crop((150, 154, 400, 172)).save(sys.argv[2])",
                    j.picture("why"), j.picture("reason")], check=True)
    j.golden("reason")
    after = subprocess.run([j.picdiff, j.picture("details"), j.picture("after")])
    j.expect(after.returncode == 0, "Item Details is not as it was once the alert is answered")


def printed_when_shown(j, name, pdf):
    """The picture NAME made a pipe, read by a thread: when the run's step
    opens it to write the picture, the thread notes whether PDF is in place
    at that moment (the run waits in the step until the picture is read).
    Returns a function that gives the note once the run has ended: None
    when the step never ran."""
    import threading
    path = j.picture(name)
    os.mkfifo(path)
    seen = []

    def read():
        with open(path, "rb") as picture:
            seen.append(os.path.exists(pdf))
            data = picture.read()
        # The picture kept as a file, to be looked at (JOURNEY_KEEP).
        os.remove(path)
        with open(path, "wb") as out:
            out.write(data)

    reader = threading.Thread(target=read, daemon=True)
    reader.start()

    def note():
        # When the step never opened the pipe, the reader's open is ended
        # by a writer of ours (refused until the reader is in its open).
        while reader.is_alive() and not seen:
            try:
                os.close(os.open(path, os.O_WRONLY | os.O_NONBLOCK))
                break
            except OSError:
                reader.join(0.01)
        reader.join()
        return seen[0] if seen else None
    return note


def image_print(j):
    """Print from the image window: its "Scaling image for printer ..." box
    reaches the screen, the wait of PRINT_DELAY (ten seconds here) keeps the
    windows working rather than freezing them: the user's steps go on while
    the job waits on the display's clock (half a second after OK the PDF is
    not there yet), and the job is in its file once that clock has passed
    the wait; Escape then closes the window."""
    with_pictures(j, 1200, 900)
    with open(os.path.join(j.user, "prefs.dvl"), "a") as out:
        out.write("PRINT_DELAY : 600\n")
    pdf = os.path.join(j.work, "image.pdf")
    waiting = printed_when_shown(j, "waiting", pdf)
    printed = printed_when_shown(j, "printed", pdf)
    j.run(["sleep 1"] + click(120, 103) + click(250, 418, "1")
          + ['watch "Scaling image for printer ..." scaling.png'] + click(329, 478, "1")
          + click(374, 216, "0.2") + ["key ctrl+a", "type " + pdf] + click(369, 377, "0.5")
          + ["shot waiting", "sleep 11", "shot printed", "key Escape", "sleep 0.5", "shot closed"] + EXIT)
    j.expect(waiting() is False, "half a second into the wait the PDF was there, or the step never ran")
    j.expect(printed() is True, "eleven seconds after OK nothing was printed")
    j.golden("scaling")
    j.golden("closed")


def columns(j):
    """A list column dragged to another place, then a field added with
    Field Selection: the list shows the chosen fields in the chosen order,
    each with its own values."""
    j.setup()
    j.run(["sleep 1", "mousemove 207 136", "mousedown 1", "mousemove 250 136", "mousemove 330 136",
           "mousemove 380 136", "mouseup 1", "sleep 0.5", "shot dragged", 'menu "Options" "List: Field Selection ..."', "sleep 0.5"]
          + click(54, 108) + ['clickon "Field Selection" ">"', "sleep 0.5", "shot chosen",
          'clickon "Field Selection" "OK"', "sleep 0.5", "shot changed"] + EXIT + ["shot asked"] + click(158, 218))
    j.golden("dragged")
    j.golden("changed")


def preferences(j):
    """Options / Preferences: the four tab labels stand on the pages'
    colour, the font box shows the stored display font as it was stored,
    and OK keeps it so."""
    j.setup(prefs=['ZOLM_DETAILS_DISPLAY_FONT : "My Font"'])
    j.run(["sleep 1", 'menu "Options" "Preferences ..."', "sleep 1", "shot images",
           'clickin "Collection Preferences" 251 14', "sleep 0.5", "shot details",
           'clickon "Collection Preferences" "OK"', "sleep 0.5", "shot stored"] + EXIT + ["shot asked"]
          + click(325, 210))
    j.golden("images")
    j.golden("details")
    prefs = j.read(os.path.join(j.user, "prefs.dvl"))
    j.expect('"My Font"' in prefs, "the display font was stored as: %r" % prefs)


def import_counter(j):
    """Records imported from a tab-delimited file: the list's counter
    counts them."""
    j.setup()
    table = os.path.join(j.work, "more.txt")
    with open(table, "w") as out:
        out.write("Number\tName\tCountry\n13\tFarthing\tUnited Kingdom\n14\tThaler\tAustria\n")
    j.run(["sleep 1", 'menu "File" "Import Records from File"', "sleep 0.5", "key shift+End", "type " + table, "sleep 0.1",
           "shot chosen", "key Return", "sleep 0.5", "shot warned", 'clickon "Import Warnings" "OK, proceed with import"', "sleep 0.5", "shot told",
           "key Return", "sleep 0.5", "shot imported"]
          + EXIT + ["shot asked"] + click(325, 210))
    j.golden("imported")


def import_workbook(j):
    """Records imported from a workbook in the 1904 date system, written by
    openpyxl: their dates are the days written (not 4 years and a day
    early) and their numbers keep every digit (0.0000001, not 0)."""
    j.setup()
    book = os.path.join(j.work, "dated.xlsx")
    maker = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "exchange", "make_dated_xlsx.py")
    subprocess.run(["/usr/bin/python3", maker, book, "1904", "coins"], check=True)
    j.run(["sleep 1", 'menu "File" "Import Records from Excel"', "sleep 0.5", "key shift+End", "type " + book,
           "sleep 0.1", "key Return", "sleep 1", "shot warned", 'clickon "Import Warnings" "OK, proceed with import"',
           "sleep 0.5", "shot told",
           "key Return", "sleep 0.5", "shot imported"]
          + EXIT + ["shot asked"] + click(190, 210))
    saved = j.read(j.file)
    for number, name, minted, diameter in (("142", "Lamp", "1-Jan-1960", "0.0000001"),
                                           ("107", "Chair", "15-Jun-1975", "0.1234567"),
                                           ("1562", "Desk", "29-Feb-2000", "0.0000025")):
        record = re.search(r'<RECORD>\s*<FIELD fname="Number">%s</FIELD>.*?</RECORD>' % number, saved, re.S)
        j.expect(record, "record %s was not imported" % number)
        if record:
            for field, value in (("Name", name), ("Minted", minted), ("Diameter", diameter)):
                j.expect('<FIELD fname="%s">%s</FIELD>' % (field, value) in record.group(0),
                         "record %s: %s is not %s in %s" % (number, field, value, record.group(0)))


def menu_states(j):
    """The menus follow the view the user chose: in the list the Edit
    menu offers multi-record delete but not Copy; in Item Details the
    File menu greys the exports and imports, the Options menu greys Sort
    Order and Field Selection and offers the slide show; back in the list
    the Options menu is as it was."""
    j.setup()
    # A click on another menu's title closes the open menu.
    j.run(["sleep 1", 'menu "Edit"', "sleep 0.5", "shot list_edit", 'menu "File"', "sleep 0.5",
           'menu "Options" "View Item Details"', "sleep 0.5", 'menu "File"', "sleep 0.5", "shot details_file",
           'menu "Edit"', "sleep 0.5", 'menu "Options"', "sleep 0.5", "shot details_options", 'menu "File"',
           "sleep 0.5", 'menu "Options" "View Collection List"', "sleep 0.5", 'menu "Options"', "sleep 0.5",
           "shot list_options", 'menu "File"', "sleep 0.5"] + EXIT)
    for name in ("list_edit", "details_file", "details_options", "list_options"):
        j.golden(name)
