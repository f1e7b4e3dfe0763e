"""The journeys, one function a case. Points are screen pixels of the
headless display (1280 x 1024) as the pictures show them."""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

EXIT = ["sleep 0.2", 'menu "File" "Exit"', "sleep 0.5"]
YES_ON_EXIT = ['clickon "*" "Yes"', "sleep 0.5"]


def click(x, y, wait="0.5"):
    return ["mousemove %d %d" % (x, y), "click 1", "sleep " + wait]


def values(journey, path):
    """The field values of the collection file by record, whitespace as the
    reader joins wrapped lines."""
    text = journey.read(path)
    records = []
    for record in re.findall(r"<RECORD>(.*?)</RECORD>", text, re.S):
        records.append({name: " ".join(value.split())
                        for name, value in re.findall(r'<FIELD fname="([^"]*)">([^<]*)</FIELD>', record)})
    return records


def entry_buttons(j):
    """The image field's Browse and Test buttons and the whole captions of
    the window; Ctrl+double-click in a field opens the larger editor."""
    j.setup()
    j.run(["sleep 1", "shot start"] + ["clickon \"Coins*\" \"Edit ...\"", "sleep 1", "shot edit",
          'movein "Edit Data*" 300 42', "keydown ctrl", "click 1", "click 1", "keyup ctrl", "sleep 1", "shot popup"]
          + ['clickon "Edit \'Country\'" "Cancel"', "sleep 0.5", "shot popup_cancelled",
             'clickon "Edit Data*" "Cancel"', "sleep 0.5", "shot closed"] + EXIT)
    j.golden("edit")
    j.golden("popup")


def long_values(j):
    """Values longer than a one-line editor holds are kept whole through OK
    and the user is told; a 600-character word of a long text stays one
    word."""
    j.setup("Long.xml")
    before = values(j, j.file)
    j.run(["sleep 1", "shot start", 'clickon "Long*" "Edit ..."', "sleep 1", "shot told",
          'clickon "*" "OK"', "sleep 1", "shot edit", 'clickon "Edit Data*" "OK"', "sleep 1", "shot stored"] + EXIT + ["shot asked"] + YES_ON_EXIT)
    j.golden("told")
    after = values(j, j.file)
    j.expect(len(after[0]["Name"]) == 300, "the long name was cut: %d" % len(after[0]["Name"]))
    j.expect(after[0] == before[0], "the record changed: %r" % after[0])


def exit_with_unsaved_entry(j):
    """Exit from the control window while the data-entry window holds an
    edit asks to save it; Yes stores it. Started again, the record shows
    the change."""
    j.setup("Shelf.xml")
    j.run(["sleep 1", "shot start", 'clickon "*" "Edit ..."', "sleep 1", "shot edit"]
          + click(595, 63) + ["key End", "type X", "sleep 0.5", "shot typed"]
          + ['menu "Windows"', "sleep 0.3", "shot menu", 'menu "" "Collection Manager Control Window"', "sleep 0.5",
             "shot control", 'clickon "Veskar Collection Manager - Control Window" "Exit"', "sleep 0.5"]
          + ["shot asked"] + YES_ON_EXIT)
    j.expect(values(j, j.file)[0]["Name"] == "PennyX", "the edit was not saved: %r" % values(j, j.file)[0])
    j.run(["sleep 1", "shot again", 'clickon "*" "Edit ..."', "sleep 1", "shot edit_again",
           'clickon "Edit Data*" "Cancel"', "sleep 0.5", "shot closed", 'menu "File"', "sleep 0.2", "shot file_menu",
           'menu "" "Exit"', "sleep 0.5"])
    j.golden("edit_again")


def many_fields(j):
    """Fields that do not fit scroll under the command strip, which stays
    whole; the scroll bar brings the last field up."""
    j.setup("Many.xml")
    trough = ['clickin "Edit Data*" 738 385', "sleep 0.5"]  # below the vertical bar's thumb
    j.run(["sleep 1", "shot start", 'clickon "Many*" "Edit ..."', "sleep 1", "shot edit"] + trough
          + ["shot paged"] + trough * 5 + ["shot bottom", 'clickon "Edit Data*" "Cancel"', "sleep 0.5", "shot closed"]
          + EXIT)
    j.golden("edit")
    j.golden("bottom")


# The item Country in the wizard's open "Index by" list.
INDEX_COUNTRY = (395, 421)


def print_to(path, at=(559, 306)):
    """The print dialog's output file (at its place on the screen), then
    OK."""
    return click(at[0], at[1], "0.2") + ["key ctrl+a", "type " + path, 'clickon "*" "OK"', "sleep 5"]


def pdf_text(j, path):
    import subprocess
    done = subprocess.run(["pdftotext", "-layout", path, "-"], capture_output=True)
    j.expect(done.returncode == 0, "pdftotext cannot read %s" % path)
    return done.stdout.decode("utf-8", "replace")


def printing(j):
    """The list, the details of every record and the wizard's report
    printed to PDF files; the labels of the details and the report stand
    apart from their values."""
    import os
    j.setup()
    out = {name: os.path.join(j.work, name + ".pdf") for name in ("list", "details", "report")}
    NEXT = ['clickon "Collection Report Wizard" "Next >"', "sleep 0.5"]
    j.run(["sleep 1", "shot start", 'menu "File" "Print"', "sleep 1", "shot print_dialog"] + print_to(out["list"])
          + ["shot list_printed", 'menu "File" "Print Details for All Entries"', "sleep 1"] + print_to(out["details"])
          + ["shot details_printed", 'menu "File" "Generate Printed Report (with wizard)"', "sleep 1", "shot wizard1"] + NEXT + ["shot wizard2"] + NEXT
          + ["shot wizard3"] + NEXT + ["shot wizard4"] + NEXT + ["shot wizard5"]
          + ['clickon "Collection Report Wizard" "Finish"', "sleep 0.5", "shot ready", 'clickon "*" "Generate Report"', "sleep 1",
          "shot report_dialog"] + print_to(out["report"])
          + ["shot report_printed"] + EXIT)
    j.golden("wizard5")
    listing = pdf_text(j, out["list"])
    j.expect("Quarter dollar" in listing and "Page 1" in listing, "the list: %r" % listing[:300])
    details = pdf_text(j, out["details"])
    j.expect(details.count("Page ") == 12, "the details are not one record a page")
    j.expect(re.search(r"Diameter \(cm\.\)\s+3\.08", details) is not None, "a label runs into its value")
    report = pdf_text(j, out["report"])
    j.expect("Coins" in report, "the report has no title page")
    j.expect(re.search(r"\[1\]", report) is not None, "the report has no entry numbers")
    j.expect(re.search(r"Number\s+1\b", report) is not None and "Number1" not in report,
             "a report label runs into its value: %r" % report[:600])


def report_index(j):
    """The printed report's index by a field of accented values (stamps of
    Deutschland, France, \u00d6sterreich and Schweiz) lists them as the
    list sorts them, the accented letter beside its plain one, read back
    from the PDF. The fixture's list positions have a gap, which the window
    closes, so the exit asks to save."""
    import os
    j.setup("Stamps.xml")
    pdf = os.path.join(j.work, "report.pdf")
    NEXT = ['clickon "Collection Report Wizard" "Next >"', "sleep 0.5"]
    j.run(["sleep 1", 'menu "File" "Generate Printed Report (with wizard)"', "sleep 1"] + NEXT * 4
          + click(645, 351) + ["shot index_open"] + click(INDEX_COUNTRY[0], INDEX_COUNTRY[1]) + ["shot index_chosen",
          'clickon "Collection Report Wizard" "Finish"', "sleep 0.5", 'clickon "*" "Generate Report"', "sleep 1"]
          + print_to(pdf) + ["shot printed"] + EXIT + ['clickon "*" "No"', "sleep 0.5"])
    j.golden("index_chosen")
    report = pdf_text(j, pdf)
    index = report[report.find("Index by 'Country'"):]
    lines = [line.split()[0] for line in index.splitlines()[1:] if line.split() and line.split()[0] in
             ("Deutschland", "France", "\u00d6sterreich", "Schweiz")]
    order = []
    for country in lines:
        if country not in order:
            order.append(country)
    j.expect("Index by 'Country'" in report, "the report has no index by Country")
    j.expect(order == ["Deutschland", "France", "\u00d6sterreich", "Schweiz"],
             "the index is not in the list's order: %r" % order)


def web_site(j):
    """The web site generated through the wizard into a folder the user
    names, with an index by a field chosen with the mouse: every page read
    back by xmllint, the index page listing every record."""
    import glob
    import os
    import subprocess
    # The browser the user named in the preferences: it notes what it was
    # asked to open.
    browser = os.path.join(j.work, "browser.sh")
    with open(browser, "w") as out:
        out.write('#!/bin/sh\necho "$@" >> "%s"\n' % os.path.join(j.work, "opened.txt"))
    os.chmod(browser, 0o755)
    j.setup(prefs=['ZOLM_browser_command : "%s"' % browser])
    NEXT = ['clickon "Web Site Creation Wizard" "Next >"', "sleep 0.5"]
    j.run(["sleep 1", "shot start", 'menu "File" "Generate Web Site (with wizard)"', "sleep 1", "shot wizard1"]
          + NEXT + ["shot wizard2"] + click(522, 259, "0.2") + ["type " + j.work]
          + click(522, 296, "0.2") + ["key ctrl+a", "type site", "shot wizard2_filled"] + NEXT
          + ["shot wizard3"] + NEXT + ["shot wizard4"] + NEXT + ["shot wizard5"]
          + click(652, 357) + ["shot index_open"] + click(400, 411) + ["shot index_chosen"]
          + ['clickon "Web Site Creation Wizard" "Finish"', "sleep 0.5"] + ["shot ready", 'clickon "*" "Generate Web Site"', "sleep 2", 'await "*" "OK"', "shot done", 'clickon "*" "OK"', "sleep 0.5",
             "shot closed"] + EXIT + ["shot exit_asked", 'clickon "*" "No"', "sleep 0.5"])
    j.golden("wizard5")
    j.golden("index_chosen")
    pages = sorted(glob.glob(os.path.join(j.work, "site", "*.html")))
    j.expect(len(pages) == 13, "the site has %d pages" % len(pages))
    for page in pages:
        done = subprocess.run(["xmllint", "--noout", "--nonet", "--valid", page], capture_output=True)
        j.expect(done.returncode == 0, "%s: %s" % (page, done.stderr.decode()))
    first = j.read(os.path.join(j.work, "site", "1.html")) if pages else ""
    j.expect("Penny" in first and "Country:" in first, "the first page lacks its rows")
    index = os.path.join(j.work, "site", "index.html")
    listed = j.read(index) if os.path.exists(index) else ""
    j.expect(all(name in listed for name in ("Penny", "Half crown", "10 Cents")),
             "the index page does not list the records: %r" % listed[:400])
    opened = os.path.join(j.work, "opened.txt")
    j.expect("index.html" in j.written(opened), "the index page was not shown")


# Where the private folder's digits show in web_site_no_browser's pictures:
# the browser's failure (one line) and the done note (the folder, then the
# index page).
TOLD_DIGITS = (422, 141, 472, 153)
DONE_DIGITS = [(408, 155, 458, 166), (305, 169, 355, 180)]


def web_site_no_browser(j):
    """With no browser to be had (xdg-open finds none here), generating the
    web site says that the browser could not be launched, with the index
    page's path, once xdg-open has failed (the window answers meanwhile),
    and its done note names the page instead of saying that it is
    displayed. The site goes to a private folder whose name ends in eight
    digits, which the font draws equally wide: the messages are awaited
    with the folder's path, and the pictures leave out only its digits."""
    import os
    import random
    import shutil
    for _ in range(100):
        folder = "/tmp/tallyhall-web-%08d" % random.randrange(10 ** 8)
        try:
            os.mkdir(folder, 0o700)
            break
        except FileExistsError:
            continue
    index = "file://%s/site/index.html" % folder
    j.setup()
    NEXT = ['clickon "Web Site Creation Wizard" "Next >"', "sleep 0.5"]
    try:
        j.run(["sleep 1", 'menu "File" "Generate Web Site (with wizard)"', "sleep 1"] + NEXT
              + click(522, 259, "0.2") + ["type " + folder] + click(522, 296, "0.2") + ["key ctrl+a", "type site"]
              + NEXT * 3 + click(652, 357) + click(400, 411)
              + ['clickon "Web Site Creation Wizard" "Finish"', "sleep 0.5", 'clickon "*" "Generate Web Site"',
                            "sleep 2", 'await "*" "Can\'t launch Browser xdg-open %s "' % index, "shot told",
                            'clickon "*" "OK"', "sleep 0.5", "shot done", 'clickon "*" "OK"',
                            "sleep 0.5"] + EXIT + ['clickon "*" "No"', "sleep 0.5"])
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    j.golden("told", masks=[TOLD_DIGITS])
    j.golden("done", masks=DONE_DIGITS)


def field_page_choose(j):
    """The field page of both wizards for a collection without field
    profiles, with the fields to be chosen now: "Choose ..." and the note
    that no profiles are defined both show, neither covering the other."""
    j.setup()
    WEB, REPORT = "Web Site Creation Wizard", "Collection Report Wizard"
    own = "Choose the set of fields (and field order) now"
    j.run(["sleep 1", 'menu "File" "Generate Web Site (with wizard)"', "sleep 1",
           'clickon "%s" "Next >"' % WEB, "sleep 0.5"] + click(522, 259, "0.2") + ["type " + j.work]
          + click(522, 296, "0.2") + ["key ctrl+a", "type site", 'clickon "%s" "Next >"' % WEB, "sleep 0.5",
                                      'clickon "%s" "%s"' % (WEB, own), "sleep 0.5", "shot web",
                                      'clickon "%s" "Cancel"' % WEB, "sleep 0.5",
                                      'menu "File" "Generate Printed Report (with wizard)"', "sleep 1"]
          + ['clickon "%s" "Next >"' % REPORT, "sleep 0.5"] * 2
          + ['clickon "%s" "%s"' % (REPORT, own), "sleep 0.5", "shot report", 'clickon "%s" "Cancel"' % REPORT,
             "sleep 0.5"] + EXIT)
    j.golden("web")
    j.golden("report")


def small_viewer(j):
    """A collection stored with a window too small for its views (9 x 6)
    still starts: the window opens at the least size that holds them, and
    opening alone leaves nothing to save (the exit asks nothing)."""
    j.setup("Small.xml")
    j.run(["sleep 1", "shot start"] + EXIT)
    j.golden("start")


def add_with_next_id(j):
    """A record added from the Edit menu takes the next number from its
    assign button; OK stores it, and the file holds it after the exit."""
    j.setup()
    j.run(["sleep 1", "shot start", 'menu "Edit"', "sleep 0.3", "shot edit_menu",
           'menu "" "Add New Record(s) ..."', "sleep 1", "shot add", 'clickon "Add Data" "Assign next \'Number\' value"',
           "sleep 0.5", "shot assigned"] + click(268, 99) + ["type Florin", "shot typed",
           'clickon "Add Data" "OK"', "sleep 1", "shot added"] + EXIT + ["shot asked"] + YES_ON_EXIT)
    j.golden("assigned")
    records = values(j, j.file)
    j.expect(len(records) == 13, "the file has %d records" % len(records))
    j.expect(any(r.get("Number") == "13" and r.get("Name") == "Florin" for r in records),
             "no record 13 named Florin: %r" % records[-1:])


def typed_ahead(j):
    """Keys typed on while the program is busy, each run of them taken
    together: Ctrl+N, an ID, Tab to the description, Return and a word;
    then Tab to the last field, a note, Tab to OK, Return and Ctrl+S. Each
    reaches what has the focus as the program takes it, so Add Data opens
    and gets the rest (they went to the collection window, which had the
    focus when they came) and one record is stored and saved. The focus
    timer's first tick in the description, after the word, left it as
    typed (it put an "x" behind it for the line break)."""
    j.setup("Records.xml")
    j.run(["sleep 1", "key ctrl+n 2 Tab Tab Tab Return s l e e v e", "sleep 0.5",
           "key " + "Tab " * 18 + "shift+n o t e s period Tab Return ctrl+s", "sleep 1"] + EXIT)
    records = values(j, j.file)
    j.expect(len(records) == 2, "the file has %d records: %r" % (len(records), records[1:]))
    j.expect(records[-1] == {"Number": "2", "Description": "sleeve", "Notes": "Notes."},
             "the record added is %r" % records[-1])


def browse_and_test(j):
    """An image field given a picture through Browse (the file dialog
    opened by the field's button), tried with Test, and stored by OK."""
    import os
    import subprocess
    j.setup()
    images = os.path.join(j.collection, "images")
    os.makedirs(images, exist_ok=True)
    subprocess.run([sys.executable, os.path.join(HERE, "make_png.py"), os.path.join(images, "penny.png"), "120", "90"],
                   check=True)
    j.run(["sleep 1", "shot start", 'clickon "Coins*" "Edit ..."', "sleep 1", "shot edit",
           'clickon "Edit Data: (1)" "Browse"', "sleep 1", "shot browse"]
          + click(433, 123) + ["shot chosen", 'clickon "Select Image/Audio/Video File" "OK"', "sleep 1", "shot browsed", 'clickon "Edit Data: (1)" "Test"', "sleep 1",
          "shot tested", 'clickon "*" "Close"', "sleep 0.5", "shot tester_closed", 'clickon "Edit Data: (1)" "OK"', "sleep 1", "shot stored"]
          + EXIT + ["shot asked"] + YES_ON_EXIT)
    j.golden("browsed")
    j.golden("tested")
    first = values(j, j.file)[0]
    j.expect(first.get("Pictures") == "penny.png", "the picture was not stored: %r" % first)


def browse_semicolon(j):
    """A picture whose file name holds a ";" (the separator of an image
    field's files) is refused by Browse with a note: stored, it would be
    read back as two references to files that do not exist."""
    import os
    import subprocess
    j.setup()
    images = os.path.join(j.collection, "images")
    os.makedirs(images, exist_ok=True)
    subprocess.run([sys.executable, os.path.join(HERE, "make_png.py"), os.path.join(images, "pen;ny.png"), "120", "90"],
                   check=True)
    j.run(["sleep 1", 'clickon "Coins*" "Edit ..."', "sleep 1", 'clickon "Edit Data: (1)" "Browse"', "sleep 1"]
          + click(433, 123) + ['clickon "Select Image/Audio/Video File" "OK"', "sleep 1", "shot refused",
                               'clickon "Note" "OK"', "sleep 0.5", "shot field", 'clickon "Edit Data: (1)" "OK"',
                               "sleep 1"] + EXIT + YES_ON_EXIT)
    j.golden("refused")
    j.golden("field")
    first = values(j, j.file)[0]
    j.expect("pen" not in first.get("Pictures", ""), "the name was stored: %r" % first)


def special_link(j):
    """A right-click in a field of the data-entry window opens its pop-up;
    its special-link item opens the dialog whose link goes into the field
    and, after OK, into the file."""
    j.setup()
    j.run(["sleep 1", "shot start", 'clickon "Coins*" "Edit ..."', "sleep 1", "shot edit"]
          + ["mousemove 185 122", "click 1", "click 1", "sleep 0.5", "shot selected", "click 3", "sleep 0.5",
             "shot popup", 'menu "" "Create/Edit Special %% ... %% link"', "sleep 1", "shot link_dialog", 'clickon "Special Link Dialog" "W-type link: Full web URL"', "sleep 0.5", "shot web_link"]
          + click(371, 319) + ["type https://example.org/penny", "shot url"] + ['clickon "Special Link Dialog" "OK"', "sleep 1", "shot linked"]
          + ['clickon "Edit Data: (1)" "OK"', "sleep 1", "shot stored"] + EXIT + ["shot asked"] + YES_ON_EXIT)
    j.golden("popup")
    j.golden("linked")
    notes = values(j, j.file)[0].get("Notes", "")
    j.expect("%%" in notes and "https://example.org/penny" in notes and "Bronze" in notes,
             "the link is not in the notes: %r" % notes)


def exit_escape_keeps_edit(j):
    """Escape on the exit's "Save changes before exiting collection
    manager?" backs out: the question stays over the window that still
    shows the edit, nothing is written or dropped, and Yes then saves it."""
    j.setup("Shelf.xml")
    before = values(j, j.file)
    j.run(["sleep 1", "shot start", 'clickon "*" "Edit ..."', "sleep 1"] + click(595, 63)
          + ["key End", "type X", 'clickon "Edit Data*" "OK"', "sleep 1", "shot stored"] + EXIT
          + ["shot asked", "key Escape", "sleep 0.5", "shot escaped"] + YES_ON_EXIT)
    j.golden("escaped")
    after = values(j, j.file)
    j.expect(after[0]["Name"] == "PennyX", "the edit was lost: %r" % after[0])
    j.expect(after[1:] == before[1:], "other records changed: %r" % after[1:])
# The Shelf collection's first record edited (its name gets an X) and the
# window's File / Save: the save a user makes.
EDIT_AND_SAVE = (['clickon "*" "Edit ..."', "sleep 1"] + click(595, 63) + ["key End", "type X", "sleep 0.3",
                 'clickon "Edit Data*" "OK"', "sleep 1", 'menu "File" "Save"', "sleep 1"])


def run_backup_copy(j):
    """The first save of a run keeps the file as it was under ".bak": with
    the file's own mode, put in place of a link there (never written
    through it); a ".bak" that cannot be made is said and the save goes
    ahead."""
    import os
    j.setup("Shelf.xml")
    os.chmod(j.file, 0o600)
    with open(j.file, "rb") as f:
        original = f.read()
    other = os.path.join(j.work, "other.txt")
    with open(other, "w") as f:
        f.write("other")
    bak = j.file + ".bak"
    os.symlink(other, bak)
    j.run(["sleep 1", "shot start"] + EDIT_AND_SAVE + ["shot saved"] + EXIT)
    j.expect(open(other, "rb").read() == b"other", "the file the .bak link named was written")
    j.expect(not os.path.islink(bak), "the .bak is still the link")
    j.expect(os.path.isfile(bak) and open(bak, "rb").read() == original, "the .bak does not hold the file as it was")
    j.expect(os.stat(bak).st_mode & 0o777 == 0o600, "the .bak's mode is %o" % (os.stat(bak).st_mode & 0o777))
    j.expect(values(j, j.file)[0]["Name"] == "PennyX", "the save did not go ahead: %r" % values(j, j.file)[0])
    os.remove(bak)
    os.mkdir(bak)
    j.run(["sleep 1"] + EDIT_AND_SAVE + ["shot told", 'clickon "Error" "OK"', "sleep 0.5"] + EXIT)
    j.expect(values(j, j.file)[0]["Name"] == "PennyXX", "the save did not go ahead: %r" % values(j, j.file)[0])
    j.expect(os.path.isdir(bak) and not os.listdir(bak), "the folder in the .bak's place was changed")


BACKUP = ['menu "File"', "sleep 0.3", 'menu "" "Backup"', "sleep 0.5", 'clickon "Collection Backup" "OK"',
          "sleep 1", "key Return", "sleep 0.5"]


def restore(path):
    """From the control window: Restore, the collection window closed, the
    backed-up file typed, Restore, Yes to overwrite, Yes to show it."""
    return ['menu "Windows"', "sleep 0.3", 'menu "" "Collection Manager Control Window"', "sleep 0.3",
            'clickon "*" "Restore or Copy a Collection from Backup ..."', "sleep 0.3", "key Return", "sleep 0.3",
            "key shift+End", "type " + path, "sleep 0.1", "key Return", "sleep 0.3", "key Return", "sleep 0.3",
            "key Return", "sleep 0.3", "key Return", "sleep 0.5"]


def leftover_temporaries(j):
    """A save killed before its rename leaves its whole temporary beside
    the file; the next start, opening the collection, removes it. The
    copies the user made beside the collection under names of their own
    (dates, versions, words, ".bak." copies, hidden ones, and names like
    the temporaries of old) stay as they are through an open, a save, a
    backup and a restore."""
    import glob
    import os
    import time
    j.setup("Shelf.xml")
    original = j.read(j.file)
    copies = ["Shelf.xml.161226", "Shelf.xml.2026-12-01", "Shelf.xml.Backup", "Shelf.xml.OLD001", "Shelf.xml.v2",
              "Shelf.xml.q7Rt2Z", "Shelf.xml.bak.v2Copy", "Shelf.xml.bak.P0o9I8", ".Shelf.xml.W4o1eZ",
              ".Shelf.xml.swp", "Shelf.xml~"]
    old = time.time() - 3600
    for name in copies:
        path = os.path.join(j.collection, name)
        with open(path, "w", encoding="cp1252") as f:
            f.write(original.replace("Penny", name))
        os.chmod(path, 0o644)
        os.utime(path, (old, old))

    def check_copies(after):
        for name in copies:
            path = os.path.join(j.collection, name)
            j.expect(os.path.exists(path) and j.read(path) == original.replace("Penny", name),
                     "the user's copy %s was removed or changed after %s" % (name, after))

    def leftovers():
        return glob.glob(os.path.join(j.collection, "Shelf.xml.drovan-??????.partial"))

    j.run(["sleep 1"] + EDIT_AND_SAVE + ["sleep 5"], status=-9, env=j.killed_at_rename(j.file))
    j.expect(j.read(j.file) == original, "the killed save changed the file")
    left = leftovers()
    j.expect(len(left) == 1 and values(j, left[0])[0]["Name"] == "PennyX",
             "the killed save left %r, not its whole temporary" % left)
    check_copies("the killed save")
    # A leftover is known by being older than the process that opens.
    time.sleep(1.1)
    j.run(["sleep 1", "shot start"] + EDIT_AND_SAVE + BACKUP + EXIT)
    j.expect(not leftovers(), "the open left %r" % leftovers())
    j.expect(values(j, j.file)[0]["Name"] == "PennyX", "the save did not go ahead: %r" % values(j, j.file)[0])
    check_copies("an open, a save and a backup")
    backups = glob.glob(os.path.join(j.collection, "Shelf_*", "Shelf.xml"))
    j.expect(len(backups) == 1, "the backup made %r" % backups)
    if len(backups) == 1:
        j.run(["sleep 1"] + EDIT_AND_SAVE + restore(backups[0]) + EXIT)
        j.expect(values(j, j.file)[0]["Name"] == "PennyX", "the restore did not restore: %r" % values(j, j.file)[0])
        check_copies("a restore")
    j.expect(not leftovers(), "a temporary was left: %r" % leftovers())


def earlier_killed_backup(j):
    """A backup killed under an earlier version left a record without the
    copies' change times: naming each copy by its device and inode only,
    written as the copy began, or by its device, inode, size and
    modification time, written once it was whole, before it had its name.
    The next File / Backup removes what is safe to: the copies left as
    they were, the killed copy's temporary and the record, and the folder
    once it is empty. The user's files in the folder stay, also one written
    over a copy in place and one written anew under a copy's name after the
    kill, whether or not it got the copy's inode back, each of the copy's
    size and given the copy's time back."""
    import glob
    import os
    import time
    j.setup()
    names = ["Coins.xml", "Images/1_9_1_a.jpg", "Images/2_9_1_b.jpg", "Images/3_9_1_c.jpg"]

    def killed(folder, whole):
        os.makedirs(os.path.join(folder, "Images"))
        with open(os.path.join(folder, "BackupDescriptor.txt.drovan-Ab12Cd.partial"), "w") as record:
            # Each copy recorded as it began, by its temporary or by its
            # name, then written, recorded whole and named; the kill came
            # as the last one's bytes were written.
            for name in names + ["Images/4_9_1_d.jpg"]:
                temporary = os.path.join(folder, name + ".drovan-Qw12Er.partial")
                with open(temporary, "wb") as f:
                    st = os.fstat(f.fileno())
                    record.write("Writing: %s\n" % name if whole else "File: %d %d %s\n" % (st.st_dev, st.st_ino, name))
                    record.flush()
                    f.write(b"copy of " + name.encode())
                    f.flush()
                    if whole and name in names:
                        st = os.fstat(f.fileno())
                        record.write("Whole: %d %d %d %d %d %s\n" % (st.st_dev, st.st_ino, st.st_size,
                                                                     st.st_mtime_ns // 10**9, st.st_mtime_ns % 10**9,
                                                                     name))
                        record.flush()
                if name in names:
                    os.rename(temporary, os.path.join(folder, name))

    def mine(path, anew):
        """The user's file in place of a copy, of its size and time."""
        st = os.stat(path)
        if anew:
            os.remove(path)
        with open(path, "wb" if anew else "r+b") as f:
            f.write(b"mine" + b"." * (st.st_size - 4))
        os.utime(path, ns=(st.st_atime_ns, st.st_mtime_ns))
        return os.stat(path).st_ino == st.st_ino

    folders = {}
    for whole, stamps in ((False, ("14_07", "14_08")), (True, ("14_09", "14_10"))):
        kept, gone = (os.path.join(j.collection, "Coins_05MAR2010_" + stamp) for stamp in stamps)
        killed(kept, whole)
        killed(gone, whole)
        folders[whole] = (kept, gone)
    # After the kill (later than its last record line): the user's.
    time.sleep(0.1)
    reused = {}
    for whole, (kept, _) in folders.items():
        mine(os.path.join(kept, "Coins.xml"), anew=False)
        reused[whole] = mine(os.path.join(kept, "Images", "1_9_1_a.jpg"), anew=True)
        for name in ("notes.txt", "Images/mine.jpg"):
            with open(os.path.join(kept, name), "wb") as f:
                f.write(b"mine")
    # A record is told from a live backup's by being older than the run.
    time.sleep(1.1)
    j.run(["sleep 1"] + BACKUP + EXIT)
    for whole, (kept, gone) in folders.items():
        kind = "whole" if whole else "begun"
        left = sorted(os.path.relpath(os.path.join(d, f), kept) for d, _, files in os.walk(kept) for f in files)
        j.expect(left == ["Coins.xml", "Images/1_9_1_a.jpg", "Images/mine.jpg", "notes.txt"],
                 "the killed backup's folder (copies recorded %s) holds %r (the file written anew %s the copy's inode)"
                 % (kind, left, "has" if reused[whole] else "does not have"))
        for name in left:
            j.expect(j.read(os.path.join(kept, name)).startswith("mine"), "the user's %s was changed" % name)
        j.expect(not os.path.exists(gone), "the killed backup (copies recorded %s) that held only its own files "
                 "stays: %r" % (kind, os.listdir(gone) if os.path.isdir(gone) else gone))
    made = [f for f in glob.glob(os.path.join(j.collection, "Coins_*"))
            if f not in [folder for pair in folders.values() for folder in pair]]
    j.expect(len(made) == 1 and os.path.exists(os.path.join(made[0], "BackupDescriptor.txt")),
             "the backup made %r" % made)


def killed_restore_log(j):
    """A restore killed as it replaces the collection file leaves a log
    that says the restore began, and the file as it was."""
    import os
    j.setup("Shelf.xml")
    backup = os.path.join(j.work, "backups", "Shelf_05MAR2010_14_07")
    os.makedirs(backup)
    with open(j.file, "rb") as f:
        original = f.read()
    with open(os.path.join(backup, "Shelf.xml"), "wb") as f:
        f.write(original)
    with open(os.path.join(backup, "BackupDescriptor.txt"), "w", newline="") as f:
        f.write("Collection name: Shelf\r\nFilename: Shelf.xml\r\nOriginal filename: %s\r\n" % j.file)
    changed = original.replace(b">Penny<", b">Florin<")
    with open(j.file, "wb") as f:
        f.write(changed)
    j.run(["sleep 1"] + restore(os.path.join(backup, "Shelf.xml")) + ["sleep 5"], status=-9,
          env=j.killed_at_rename(j.file))
    with open(j.file, "rb") as f:
        j.expect(f.read() == changed, "the killed restore changed the collection file")
    log = os.path.join(j.collection, "CollectionRestoreLog.txt")
    text = j.read(log) if os.path.exists(log) else ""
    j.expect(text.startswith("Restore begun: "), "the killed restore's log holds %r" % text)


def shelf_with_huge_notes(j):
    """Sets up Shelf.xml with a last Notes value of 66 MB that a save cannot
    write (the reader would refuse its one line); returns the file's bytes.
    Its 66 lines of 1 MB each end in a tab: read back they join with blanks
    beside the tabs, where the writer does not wrap."""
    j.setup("Shelf.xml")
    with open(j.file, "rb") as f:
        text = f.read()
    huge = b'<FIELD fname="Notes">\n' + (b"x" * (1 << 20) + b"&#9;\n") * 66 + b"</FIELD>"
    last = text.rindex(b'<FIELD fname="Notes">')
    text = text[:last] + huge + text[text.index(b"</FIELD>", last) + 8:]
    with open(j.file, "wb") as f:
        f.write(text)
    return text


def huge_value(j):
    """A value of more than 64 MB with no blank where the writer may wrap
    it would be one line the reader refuses: File / Save says so and keeps
    the file, which the next start still reads."""
    import os
    text = shelf_with_huge_notes(j)
    j.run(["sleep 1", "shot start"] + EDIT_AND_SAVE + ["shot refused", 'clickon "Error" "OK"', "sleep 0.5",
           'menu "File" "Exit"', "sleep 0.5", "shot asked", 'clickon "*" "No"', "sleep 0.5"])
    with open(j.file, "rb") as f:
        j.expect(f.read() == text, "the file was replaced")
    j.expect(not [n for n in os.listdir(j.collection) if n.startswith("Shelf.xml.") and n != "Shelf.xml.bak"],
             "a temporary was left: %r" % os.listdir(j.collection))
    j.run(["sleep 1", "shot again"] + EXIT)


def failed_save_claims_nothing(j):
    """A save that fails while the ".bak" copy cannot be made either (a
    folder in its place) tells only that the save failed: never that the
    collection was saved without its copy. The file stays as it was."""
    import os
    text = shelf_with_huge_notes(j)
    os.mkdir(j.file + ".bak")
    # The alert names the run's folder; after its OK no other stands open.
    j.run(["sleep 1"] + EDIT_AND_SAVE + ["shot refused", 'clickon "Error" "OK"', "sleep 0.5", "shot after",
           'menu "File" "Exit"', "sleep 0.5", 'clickon "*" "No"', "sleep 0.5"])
    j.golden("after")
    with open(j.file, "rb") as f:
        j.expect(f.read() == text, "the file was replaced")


def after_root(j):
    """Records after the root's end tag are refused with the line, never
    dropped: the collection does not open, and the file stays whole."""
    j.setup("Shelf.xml")
    with open(j.file, "rb") as f:
        text = f.read()
    second = text.index(b"</RECORD>", text.index(b"</RECORD>") + 1) + len(b"</RECORD>")
    text = text[:second] + b"\n </DATA></COLLECTION>" + text[second:]
    with open(j.file, "wb") as f:
        f.write(text)
    j.run(["sleep 1", "shot refused", 'clickon "Error" "OK"', "sleep 0.5", "shot not_read", 'clickon "Error" "OK"',
           "sleep 0.5", "shot after"]
          + ['clickon "Veskar Collection Manager - Control Window" "Exit"', "sleep 0.5"])
    with open(j.file, "rb") as f:
        j.expect(f.read() == text, "the file was changed")


def preference_values(j):
    """The ZOLM_ keys of the preferences file and their values."""
    import os
    text = j.read(os.path.join(j.user, "prefs.dvl"))
    return dict(re.findall(r"^(ZOLM_\w+) : (.*)$", text, re.M))


# Every setting of the preferences dialog's four tabs, each away from its
# default, as the dialog stores it.
STORED_PREFERENCES = {
    "ZOLM_NO_IMAGE_THUMBNAILS": "TRUE",
    "ZOLM_THUMBNAIL_SIZE_HEIGHT": "120",
    "ZOLM_THUMBNAIL_SIZE_WIDTH": "130",
    "ZOLM_BEST_PRINTED_THUMBNAILS": "TRUE",
    "ZOLM_IMAGE_VIEWER_WIDTH": "700",
    "ZOLM_IMAGE_VIEWER_HEIGHT": "500",
    "ZOLM_CHECK_DATA_ENTRY_VALS": "TRUE",
    "ZOLM_EUROPEAN_DATES": "TRUE",
    "ZOLM_LONG_TEXT_EDIT_LINES": "8",
    "ZOLM_DETAILS_DISPLAY_FONT": '"Arial"',
    "ZOLM_COMPRESSED_LAYOUT": "TRUE",
    "ZOLM_CENTER_THUMBNAILS": "TRUE",
    "ZOLM_COMPRESSED_PRINTOUT": "TRUE",
    "ZOLM_SLIDESHOW_TIMER_INTERVAL": "20",
    "ZOLM_AUTOSAVE_INTERVAL": "7",
}


def preferences_restart(j):
    """Every preference the dialog shows reads back what was stored: after
    a restart the dialog opens on the stored values, and OK without a
    change leaves the preferences file as it was, twice over."""
    j.setup(prefs=["%s : %s" % item for item in STORED_PREFERENCES.items()])
    open_ok = ["sleep 1", 'menu "Options" "Preferences ..."', "sleep 1"]
    for run in (1, 2):
        j.run(open_ok + click(167, 100) + ["shot entry%d" % run, 'clickon "Collection Preferences" "OK"', "sleep 0.5"]
              + EXIT + ['clickon "*" "No"', "sleep 0.5"])
        stored = preference_values(j)
        for key, value in STORED_PREFERENCES.items():
            j.expect(stored.get(key) == value, "run %d: %s is %r, not %s" % (run, key, stored.get(key), value))
    j.golden("entry2")


def long_paragraph(j):
    """A paragraph typed into a long-text field runs past the 256
    characters an editor line holds: typing goes on, and the saved file
    holds all of it."""
    j.setup()
    typed = " ".join("word%02d" % n for n in range(1, 91))  # 629 characters
    j.run(["sleep 1", 'clickon "Coins*" "Edit ..."', "sleep 1"] + click(185, 122)
          + ["key ctrl+End", "key space", "type " + typed, "sleep 0.5", "shot typed", 'clickon "Edit Data*" "OK"', "sleep 1"]
          + EXIT + YES_ON_EXIT)
    j.golden("typed")
    notes = values(j, j.file)[0].get("Notes", "")
    j.expect(notes == "Bronze, Britannia reverse. A little worn on the rim. " + typed,
             "the notes lost typed text: %r" % notes)


def new_collection_backup(j):
    """The run that creates a collection keeps it as created under ".bak"
    at its first save, as every run's first save does; the save holds the
    record added."""
    import os
    j.setup()
    new = os.path.join(j.collection, "New.xml")
    control = "Veskar Collection Manager - Control Window"
    j.run(["sleep 1", 'menu "Windows" "Collection Manager Control Window"', "sleep 0.5",
           'clickon "%s" "Create New Collection ..."' % control, "sleep 0.5",
           'clickon "YesNo" "Close collection window and proceed"', "sleep 0.5",
           'clickon "Create New Collection" "Create collection"', "sleep 0.5",
           'clickon "Select Collection Template" "OK"', "sleep 0.5", 'clickon "Define Collection" "OK"', "sleep 0.5",
           "key End", "key shift+Home", "type " + new, "key Return", "sleep 0.5", 'clickon "YesNo" "Not now, thanks"', "sleep 1",
           "shot created", 'menu "Edit" "Add New Record(s) ..."', "sleep 1", "type Florin", "shot adding",
           'clickon "Add Data" "OK"', "sleep 1", 'menu "File" "Save"', "sleep 0.5", "shot saved"] + EXIT)
    j.expect(os.path.exists(new + ".bak"), "the first save made no %s.bak" % new)
    if os.path.exists(new + ".bak"):
        j.expect(len(values(j, new + ".bak")) == 0, "the backup is not the collection as created")
    j.expect(len(values(j, new)) == 1, "the save does not hold the record added")


def picture_outside_folder(j):
    """A picture chosen by Browse from outside the image directory is
    stored with its full path, and counts as a picture everywhere: the
    list's marker, Show Pix, the slide show, and a backup with the image
    files, which holds a copy of it."""
    import glob
    import os
    import subprocess
    j.setup()
    outside = os.path.join(j.work, "outside")
    os.makedirs(outside)
    picture = os.path.join(outside, "stamp1.png")
    subprocess.run([sys.executable, os.path.join(HERE, "make_png.py"), picture, "120", "90"], check=True)
    j.run(["sleep 1", 'clickon "Coins*" "Edit ..."', "sleep 1", 'clickon "Edit Data: (1)" "Browse"', "sleep 1",
           "type " + picture, 'clickon "Select Image/Audio/Video File" "OK"', "sleep 1", "shot browsed",
           'clickon "Edit Data: (1)" "OK"', "sleep 1", "shot marker", 'clickon "Coins*" "Show Pix"', "sleep 1",
           "shot pix", 'clickin "Coins*" 95 12', "sleep 0.5", 'menu "Options"', "sleep 0.3", "shot options",
           'menu "" "Start Slide Show"', "sleep 1",
           'menu "File" "Backup"', "sleep 0.5",
           'clickon "Collection Backup" "Back up the collection file and all the image/audio/video files."',
           'clickon "Collection Backup" "OK"', "sleep 1", "shot backed_up", "key Return", "sleep 0.5"] + EXIT)
    j.golden("marker")
    j.golden("pix")
    j.golden("options")
    j.golden("backed_up")
    j.expect(values(j, j.file)[0].get("Pictures") == picture, "the full path was not stored: %r" % values(j, j.file)[0])
    folders = glob.glob(os.path.join(j.collection, "Coins_*"))
    j.expect(len(folders) == 1, "backup folders: %r" % folders)
    if folders:
        copy = os.path.join(folders[0], "Images", "1_9_1_stamp1.png")
        j.expect(os.path.exists(copy) and open(copy, "rb").read() == open(picture, "rb").read(),
                 "the backup holds no copy of the picture")
        descriptor = j.read(os.path.join(folders[0], "BackupDescriptor.txt"))
        j.expect("Image: 1_9_1 %s\n" % picture in descriptor, "the descriptor: %r" % descriptor)


def report_keeps_sort(j):
    """A printed report sorted its own way leaves the window's sort order
    (three keys read from the file) and selection as they were, so that
    the next save writes the collection's own order."""
    import os
    j.setup()
    text = j.read(j.file).replace("<SORT_KEY>1/A</SORT_KEY>", "<SORT_KEY>8/D 3/A 1/A</SORT_KEY>")
    with open(j.file, "wb") as f:
        f.write(text.encode("cp1252"))
    NEXT = ['clickon "Collection Report Wizard" "Next >"', "sleep 0.5"]
    wizard = 'clickon "Collection Report Wizard" '
    # A change to save (the last row deleted), then the fourth row chosen.
    j.run(["sleep 1", 'clickin "Coins*" 200 345', 'menu "Edit" "Delete Record(s)"', 'clickon "YesNo" "Yes"', "sleep 0.5",
           'clickin "Coins*" 200 120', "sleep 0.5", 'menu "File" "Generate Printed Report (with wizard)"', "sleep 1"]
          + NEXT * 3 + [wizard + '"Specify field to sort by"', wizard + '"Descending"', "sleep 0.5"] + NEXT
          + [wizard + '"Finish"', "sleep 0.5", 'clickon "*" "Generate Report"', "sleep 1"]
          + print_to(os.path.join(j.work, "report.pdf")) + ["shot after", 'menu "File" "Save"', "sleep 0.5"] + EXIT)
    j.golden("after")
    j.expect("<SORT_KEY>8/D 3/A 1/A</SORT_KEY>" in j.read(j.file),
             "the saved sort order: %r" % re.findall(r"<SORT_KEY>.*</SORT_KEY>", j.read(j.file)))


def copy_details(j):
    """Item Details' Select All and Copy put the record on the clipboard
    as text a user can paste: each field's name apart from its value by a
    tab. Pasted over the Notes of the data-entry window (all of them
    selected from the editor's menu) and stored, the file holds that
    text."""
    j.setup()
    j.run(["sleep 1", 'clickin "Coins*" 95 12', "sleep 0.5", 'menu "Edit" "Select All"', "sleep 0.3", "shot selected",
           'menu "Edit" "Copy"', "sleep 0.3", 'clickon "Coins*" "Edit ..."', "sleep 1"] + click(185, 122)
          + ["click 3", "sleep 0.3", 'menu "" "Select All"', "key ctrl+v", "sleep 0.5", "shot pasted", 'clickon "Edit Data*" "OK"', "sleep 1"]
          + EXIT + YES_ON_EXIT)
    j.golden("pasted")
    text = j.read(j.file)
    notes = re.search(r'<FIELD fname="Notes">(.*?)</FIELD>', text, re.S)
    notes = notes.group(1) if notes else ""
    for pair in ("Name\tPenny", "Country\tUnited Kingdom", "Value (\u00a3)\t0.40", "Minted\t1967-01-01"):
        j.expect(pair in notes, "the copy does not hold %r: %r" % (pair, notes))


def template_place(j):
    """Export Collection Template stores the window's place as a save does:
    where the collection asked for it (its stored rectangle), not where the
    system put the window's frame. The template, named in the collection's
    folder, holds the metadata and no records."""
    import os
    j.setup()
    j.run(["sleep 1", 'menu "File" "Export Collection Template"', "sleep 0.5",
           'clickon "Collection File Template" "OK"', "sleep 0.5", 'menu "Edit" "Delete Record(s)"',
           'clickon "YesNo" "Yes"', "sleep 0.5", 'menu "File" "Save"', "sleep 0.5"] + EXIT)
    template = os.path.join(j.collection, "CoinsTemplate.xml")
    j.expect(os.path.exists(template), "no template was written")
    if not os.path.exists(template):
        return
    place = re.compile(r"<VIEWER_SIZE [^>]*>")
    written, saved = place.findall(j.read(template)), place.findall(j.read(j.file))
    j.expect(written and written == saved, "the template's place %r is not the saved one %r" % (written, saved))
    j.expect(len(values(j, template)) == 0, "the template holds records")


def special_character(j):
    """The editors' "Insert Special Character ..." opens the dialog with
    every row label whole ("Miscellaneous" in its 14-point font too); a
    chosen letter and Insert put it into the field, and OK stores it. The
    letters' buttons are clicked by their captions, written in UTF-8 as
    the steps are."""
    j.setup()
    j.run(["sleep 1", 'clickon "Coins*" "Edit ..."', "sleep 1"] + click(185, 122)
          + ["key ctrl+End", "click 3", "sleep 0.3", 'menu "" "Insert Special Character ..."', "sleep 0.5",
             "shot dialog", 'clickon "Insert Special Characters" "\u00c9"', "sleep 0.2",
             'clickon "Insert Special Characters" "\u00f1"', "sleep 0.2",
             'clickon "Insert Special Characters" "Insert (and close)"', "sleep 0.5", "shot inserted",
             'clickon "Edit Data*" "OK"', "sleep 1"] + EXIT + YES_ON_EXIT)
    j.golden("dialog")
    notes = values(j, j.file)[0].get("Notes", "")
    j.expect(notes.endswith("rim.\u00c9\u00f1"), "the characters were not inserted: %r" % notes)


def exports_keep_collection_file(j):
    """The template and the text export, named as the collection's own
    file (the name typed into their file dialogs), are refused with the
    user told, before any question whether to overwrite it: the
    collection file keeps its records and the exit saves nothing."""
    j.setup()
    before = j.read(j.file)
    own = ['key shift+End', 'type Coins.xml', 'key Return', "sleep 0.5"]
    j.run(["sleep 1", 'menu "File" "Export Collection Template"', "sleep 0.5"] + own
          + ["shot template_refused", 'clickon "*" "OK"', "sleep 0.5", 'menu "File" "Export to File"', "sleep 0.5",
             'clickon "Export Data - Formatting Codes" "OK"', "sleep 0.5"] + own
          + ["shot text_refused", 'clickon "*" "OK"', "sleep 0.5"] + EXIT)
    j.golden("template_refused")
    j.golden("text_refused")
    j.expect(j.read(j.file) == before, "the collection file was replaced")


def entry_keys(j):
    """Keys and clicks in the data-entry fields: Tab into a filled field
    selects its text, so typing replaces it; End and Ctrl+End reach the
    end, also in a field Tab scrolled the pane to (a tick later the caret
    was put back to the start); Shift+Home and Shift+End select to the
    line's ends; Ctrl+A selects all; a triple click selects the line, and
    typing over it adds no line break."""
    j.setup("Records.xml")
    tabs = ["key Tab"] * 15
    j.run(["sleep 1", 'clickon "Records*" "Edit ..."', "sleep 1",
           "key Tab", "type Jane Birkin", "key Tab", "key End", "key space", "type (1971)"]
          + ["mousemove 240 162", "click 1", "click 1", "click 1", "type Comme neuf.", "sleep 0.3"]
          + click(450, 282, "0.3") + ["type 6325 230", "key ctrl+a", "type 6325 231"]
          + ["key Tab", "type France", "key shift+Home", "type Belgique"]
          + ["key Tab", "type 1971", "key Home", "key shift+End", "type 1969"]
          + tabs + ["sleep 0.3", "key ctrl+End", "sleep 0.3", "key space", "type Mint.", "sleep 0.3", "shot typed",
                    'clickon "Edit Data*" "OK"', "sleep 1"] + EXIT + YES_ON_EXIT)
    text = j.read(j.file)
    for name, value in (("Artist", "Jane Birkin"), ("Title", "Histoire de Melody Nelson (1971)"),
                        ("Description", "Comme neuf."), ("Catalogue", "6325 231"), ("Country", "Belgique"),
                        ("Year", "1969"),
                        ("Notes", "First pressing. Mint.")):
        stored = re.search(r'<FIELD fname="%s">([^<]*)</FIELD>' % name, text)
        j.expect(stored and stored.group(1) == value,
                 "%s is %r, not %r" % (name, stored and stored.group(1), value))


def tester_escape(j):
    """Escape closes the picture window that Test opens in the data-entry
    window, as its Close button does; the entry goes on to OK."""
    import os
    import subprocess
    j.setup()
    images = os.path.join(j.collection, "images")
    os.makedirs(images, exist_ok=True)
    subprocess.run([sys.executable, os.path.join(HERE, "make_png.py"), os.path.join(images, "penny.png"), "120", "90"],
                   check=True)
    j.run(['clickon "Coins*" "Edit ..."', "sleep 1", 'clickon "Edit Data: (1)" "Browse"', "sleep 1"]
          + click(433, 123) + ['clickon "Select Image/Audio/Video File" "OK"', "sleep 1",
                               'clickon "Edit Data: (1)" "Test"', "sleep 1", "shot tested", "key Escape", "sleep 0.5",
                               "shot escaped", 'clickon "Edit Data: (1)" "OK"', "sleep 1"]
          + EXIT + YES_ON_EXIT)
    first = values(j, j.file)[0]
    j.expect(first.get("Pictures") == "penny.png", "the picture was not stored: %r" % first)


def with_preferences(j, block):
    """Puts a PREFERENCES element (bytes) into the collection file's
    METADATA, before its fields."""
    with open(j.file, "rb") as f:
        text = f.read()
    at = text.index(b"  <FIELD ")
    with open(j.file, "wb") as f:
        f.write(text[:at] + block + text[at:])


# Two subsets of Shelf.xml: "French" on Country, "Worn" on Notes.
FRENCH_AND_WORN = (b'  <PREFERENCES>\n   <SUBSET name="French">\n'
                   b'    <CONDITION boolean="AND" fname="Country" relation="=">France</CONDITION>\n'
                   b'   </SUBSET>\n   <SUBSET name="Worn">\n'
                   b'    <CONDITION boolean="AND" fname="Notes" relation="=">worn</CONDITION>\n'
                   b'   </SUBSET>\n  </PREFERENCES>\n')


def rename_keeps_subset(j):
    """Edit / Modify Fields: "Country" renamed "Land" and "Notes" deleted.
    The subset on Country follows the new name, in the file and in use (it
    still selects the French coins); the subset on Notes goes, and the
    user is told its name."""
    j.setup("Shelf.xml")
    with_preferences(j, FRENCH_AND_WORN)
    MODIFY = "Modify Fields"
    j.run(["sleep 1", 'menu "Edit" "Modify Fields or Image Directory ..."', "sleep 0.5",
           'clickon "YesNo" "Close collection window and proceed"', "sleep 0.5", "shot fields"]
          + ['clickin "%s" 60 62' % MODIFY, "sleep 0.3", 'clickon "%s" "Modify ..."' % MODIFY, "sleep 0.5",
             "key ctrl+a", "type Land", "shot renaming", 'clickon "Modify User-Defined Field" "OK"', "sleep 0.5",
             'clickin "%s" 60 78' % MODIFY, "sleep 0.3", 'clickon "%s" "Delete"' % MODIFY, "sleep 0.5",
             'clickon "Delete Field Warning" "OK - proceed to delete"', "sleep 0.5", "shot changed",
             'clickon "%s" "OK"' % MODIFY, "sleep 1", "shot told", 'clickon "Note" "OK"', "sleep 1", "shot reopened"]
          + EXIT)
    text = j.read(j.file)
    j.expect(re.search(r'<SUBSET name="French">\s*<CONDITION boolean="AND" fname="Land" relation="=">France<',
                       text) is not None, "the subset on the renamed field is gone or unchanged")
    j.expect('name="Worn"' not in text, "the subset on the deleted field is still there")
    j.run(["sleep 1", 'menu "Subset" "Select a Subset"', "sleep 0.3", 'menu "" "French"', "sleep 1",
           "shot subset"] + EXIT)
    j.golden("told")
    j.golden("subset")


def deleted_name_given_to_another(j):
    """Edit / Modify Fields: "Notes" deleted and its name given to
    "Country" in one go. The subset on the deleted Notes goes, and the user
    is told its name; it never comes to filter the field now called Notes.
    The subset on Country follows the field to its new name."""
    j.setup("Shelf.xml")
    with_preferences(j, FRENCH_AND_WORN)
    MODIFY = "Modify Fields"
    j.run(["sleep 1", 'menu "Edit" "Modify Fields or Image Directory ..."', "sleep 0.5",
           'clickon "YesNo" "Close collection window and proceed"', "sleep 0.5"]
          + ['clickin "%s" 60 78' % MODIFY, "sleep 0.3", 'clickon "%s" "Delete"' % MODIFY, "sleep 0.5",
             'clickon "Delete Field Warning" "OK - proceed to delete"', "sleep 0.5",
             'clickin "%s" 60 62' % MODIFY, "sleep 0.3", 'clickon "%s" "Modify ..."' % MODIFY, "sleep 0.5",
             "key ctrl+a", "type Notes", 'clickon "Modify User-Defined Field" "OK"', "sleep 0.5", "shot changed",
             'clickon "%s" "OK"' % MODIFY, "sleep 1", "shot told", 'clickon "Note" "OK"', "sleep 1"]
          + EXIT)
    text = j.read(j.file)
    j.expect(re.search(r'<FIELD type="stext"[^>]*>\s*Notes\s*</FIELD>', text) is not None
             and re.search(r">\s*Country\s*<", text) is None,
             "Country was not renamed Notes")
    j.expect(re.search(r'<SUBSET name="French">\s*<CONDITION boolean="AND" fname="Notes" relation="=">France<',
                       text) is not None, "the subset on the renamed field did not follow it")
    j.expect('name="Worn"' not in text, "the subset on the deleted field now filters the renamed one")
    j.golden("told")


# A listed value of 100,000 characters (the Name of Shelf.xml's first
# record): three times the core's printf record. Words, so that the
# writer may wrap it; a word near its end to be found.
HUGE_NAME = "Penny " + "of the realm " * 7690 + "ZEBRAFINCH " + "x" * 13


# The print dialog's output file over the huge value's window.
HUGE_PRINT = (452, 293)


def shelf_with_huge_name(j):
    j.setup("Shelf.xml")
    assert len(HUGE_NAME) == 100000
    with open(j.file, "rb") as f:
        text = f.read()
    with open(j.file, "wb") as f:
        f.write(text.replace(b'<FIELD fname="Name">Penny</FIELD>',
                             b'<FIELD fname="Name">' + HUGE_NAME.encode("cp1252") + b"</FIELD>", 1)
                .replace(b'<VIEWER_SIZE x="50"', b'<VIEWER_SIZE x="2"', 1))


def huge_listed_value(j):
    """A 100,000-character listed value: the collection opens and its list
    shows the value's start; Find finds a word near its end; Item Details
    shows it; the list, the details and the wizard's report print, the web
    site is made and the text export writes it whole; a save keeps it
    whole, and the next start opens the collection again."""
    import os
    shelf_with_huge_name(j)
    out = {name: os.path.join(j.work, name + ".pdf") for name in ("list", "details", "report")}
    REPORT_NEXT = ['clickon "Collection Report Wizard" "Next >"', "sleep 0.5"]
    WEB_NEXT = ['clickon "Web Site Creation Wizard" "Next >"', "sleep 0.5"]
    j.run(["sleep 1", "shot start", 'menu "File" "Print"', "sleep 1"] + print_to(out["list"], HUGE_PRINT) + ["shot list_printed"]
          + ['menu "File" "Print Details for All Entries"', "sleep 1"] + print_to(out["details"], HUGE_PRINT)
          + ['menu "File" "Generate Printed Report (with wizard)"', "sleep 1"] + REPORT_NEXT * 4
          + ['clickon "Collection Report Wizard" "Finish"', "sleep 0.5", 'clickon "*" "Generate Report"', "sleep 1"]
          + ["shot report_dialog"] + print_to(out["report"], HUGE_PRINT) + ["shot report_printed",
                                                                             'menu "File" "Generate Web Site (with wizard)"', "sleep 1"] + WEB_NEXT
          + click(522, 259, "0.2") + ["type " + j.work] + click(522, 296, "0.2") + ["key ctrl+a", "type site"]
          + WEB_NEXT * 3 + ['clickon "Web Site Creation Wizard" "Finish"', "sleep 0.5",
                            'clickon "*" "Generate Web Site"', "sleep 2", 'await "*" "OK"', "shot web_done",
                            'clickon "*" "OK"', "sleep 0.5"]
          + ['menu "File" "Export to File"', "sleep 0.5", 'clickon "Export Data - Formatting Codes" "OK"', "sleep 0.5",
             "key shift+End", "type Shelf.txt", "key Return", "sleep 1", "shot exported",
             'menu "File" "Export to Excel"', "sleep 0.5", "key Return", "sleep 1", 'clickon "Note" "OK"',
             "sleep 0.5", "shot workbook_cut", 'clickon "Note" "OK"', "sleep 0.5"]
          + click(209, 223) + ['menu "Search" "Find ..."', "sleep 0.5", "type ZEBRAFINCH",
                               'clickon "Search Collection Records" "OK"', "sleep 1"] + click(128, 97, "1")
          + ["shot details"] + EXIT + ["shot asked"] + YES_ON_EXIT)
    j.golden("start")
    j.golden("details")
    j.golden("workbook_cut")
    whole = " ".join(HUGE_NAME.split())
    j.expect(values(j, j.file)[0]["Name"] == whole, "the save did not keep the value whole")
    j.expect("Penny of the realm" in pdf_text(j, out["list"]), "the printed list lacks the value's start")
    # Broken into lines and pages there: every word of the value is there.
    for name in ("details", "report"):
        printed = " ".join(pdf_text(j, out[name]).split())
        j.expect(printed.count("realm") == 7690 and "realm ZEBRAFINCH xxxxxxxxxxxxx" in printed,
                 "the %s lacks the whole value" % name)
    page = os.path.join(j.work, "site", "1.html")
    j.expect(os.path.exists(page) and whole in " ".join(j.read(page).split()), "the web page lacks the whole value")
    export = os.path.join(j.collection, "Shelf.txt")
    j.expect(os.path.exists(export) and HUGE_NAME in j.read(export), "the export lacks the whole value")
    # A workbook cell holds 32,767 characters: the value's start, and the
    # user was told.
    import subprocess
    book = os.path.join(j.user, "Book1.xlsx")
    cells = subprocess.run([sys.executable, os.path.join(HERE, "..", "exchange", "read_xlsx.py"), book],
                           capture_output=True, text=True).stdout if os.path.exists(book) else ""
    j.expect("B2\t" + HUGE_NAME[:32767] + "\n" in cells, "the workbook lacks the value's start")
    j.run(["sleep 1", "shot again"] + EXIT)
    j.golden("again")


def picklist_sorts_accents(j):
    """The picklist's A...Z button puts "\u00c9lectronique" with the E's, as
    the list's sort and the report's index do, case ignored; the sorted
    values are saved in that order. "Zo\u00eb" and "zoe" collate alike:
    between them the letters decide with case ignored (e before \u00eb), not
    the bytes (Z before z)."""
    j.setup("Shelf.xml")
    with_preferences(j, b'  <PREFERENCES>\n   <PICKLIST name="Genres" count="7">\n'
                        + b"".join(b"    <PICKLIST_VALUE>%s</PICKLIST_VALUE>\n" % v.encode("cp1252") for v in
                                   ("Zo\u00eb", "Soul &amp; Funk", "\u00c9lectronique", "jazz", "zoe", "Blues",
                                    "electro"))
                        + b'   </PICKLIST>\n  </PREFERENCES>\n')
    with open(j.file, "rb") as f:
        text = f.read()
    with open(j.file, "wb") as f:
        f.write(text.replace(b'userfield="TRUE">Name<', b'userfield="TRUE" picklist="Genres">Name<', 1))
    j.run(["sleep 1", 'menu "Options" "Manage Picklists ..."', "sleep 0.5", 'clickon "Manage Picklists" "Edit ..."',
           "sleep 0.5", 'clickon "Picklist Definition" "A...Z"', "sleep 0.5", "shot sorted",
           'clickon "Picklist Definition" "OK"', "sleep 0.5", 'clickon "Manage Picklists" "OK"', "sleep 0.5"]
          + EXIT + YES_ON_EXIT)
    j.golden("sorted")
    saved = re.findall(r"<PICKLIST_VALUE>([^<]*)</PICKLIST_VALUE>", j.read(j.file))
    j.expect(saved == ["Blues", "electro", "\u00c9lectronique", "jazz", "Soul &amp; Funk", "zoe", "Zo\u00eb"],
             "the picklist was saved in the order %r" % saved)


def subset_counter_long_name(j):
    """A subset with a long name: Item Details' counter shows the count in
    the collection whole and the name shortened with "..." (the road's
    NewUser.subset-counter shows the list's); in a window too narrow for
    the list counter's whole line, the name gives way as far as the
    count."""
    j.setup("Stamps.xml")
    select = ["sleep 1", 'menu "Subset" "Select a Subset"', "sleep 0.3",
              'menu "" "Only the Austrian stamps of the first and second republics"', "sleep 1"]
    j.run(select + click(128, 113, "1") + ["shot details"] + EXIT)
    with open(j.file, "rb") as f:
        text = f.read()
    with open(j.file, "wb") as f:
        f.write(text.replace(b"  <SORT_KEY>", b'  <VIEWER_SIZE x="2" y="4" width="40" height="36"/>\n  <SORT_KEY>', 1))
    j.run(select + ["shot narrow"] + EXIT)
    j.golden("details")
    j.golden("narrow")


def print_to_missing_folder(j):
    """Printing to a file in a folder that does not exist, from the list,
    the details and the printed report: each run says so in a stop alert
    naming the file, and after its OK no box of the run is left and
    nothing was written."""
    import os
    j.setup()
    missing = os.path.join(j.work, "missing")
    NEXT = ['clickon "Collection Report Wizard" "Next >"', "sleep 0.5"]

    def refused(name):
        path = os.path.join(missing, name + ".pdf")
        return print_to(path) + ['await "Error" "Can\'t print: %s: No such file or directory"' % path,
                                 "shot %s_refused" % name, 'clickon "Error" "OK"', "sleep 1", "shot %s_after" % name]
    j.run(["sleep 1", 'menu "File" "Print"', "sleep 1"] + refused("list")
          + ['menu "File" "Print Details for All Entries"', "sleep 1"] + refused("details")
          + ['menu "File" "Generate Printed Report (with wizard)"', "sleep 1"] + NEXT * 4
          + ['clickon "Collection Report Wizard" "Finish"', "sleep 0.5", 'clickon "*" "Generate Report"', "sleep 1"]
          + refused("report") + EXIT)
    for name in ("list", "details", "report"):
        j.golden(name + "_after")
    j.expect(not os.path.exists(missing), "the missing folder was made")


# The run's folder in the control window's strip above Define Collection.
CONTROL_PATH = (380, 105, 750, 132)


def alert_gives_back(j):
    """A note owned by the control window gives the activation back, when
    its OK closes it, to the window the user worked in, on top: the
    collection window after Export to Excel's note, the control window
    shown behind it (Ctrl+F then opens its Find), the modal Define Collection after Help's "Can't launch Browser"
    (xdg-open finds no browser here; Cancel is then pressed by its key)."""
    j.setup()
    control = "Veskar Collection Manager - Control Window"
    j.run(["sleep 1", 'menu "Windows" "Collection Manager Control Window"', "sleep 0.5", 'clickin "Coins*" 600 500',
           "sleep 0.5", 'menu "File" "Export to Excel"', "sleep 0.3", "key Return", "sleep 0.5",
           'await "Note" "OK"', "key Return", "sleep 0.5", "shot after_note", "key ctrl+f", "sleep 0.5",
           'clickon "Search Collection Records" "Cancel"', "sleep 0.5",
           'menu "Windows" "Collection Manager Control Window"', "sleep 0.5",
           'clickon "%s" "Create New Collection ..."' % control, "sleep 0.5",
           'clickon "YesNo" "Close collection window and proceed"', "sleep 0.5",
           'clickon "Create New Collection" "Create collection"', "sleep 0.5",
           'clickon "Select Collection Template" "OK"', "sleep 0.5", 'clickon "Define Collection" "Help"',
           "sleep 2", 'await "Note" "OK"', "shot told", "key Return", "sleep 0.5", "shot after_told",
           "key Escape", "sleep 0.5", "shot cancelled"] + ['clickon "%s" "Exit"' % control, "sleep 0.5"])
    j.golden("after_note")
    j.golden("after_told", masks=[CONTROL_PATH])


def file_dialog_names(j):
    """Each file dialog proposes a name of its own purpose, or none, never
    the file chosen in the last one: after the template's file is chosen,
    OK on Browse's dialog and on Restore's (titled as their purposes) has
    no name to take and they stay open; the print dialog proposes the last
    file selected, so that the name typed replaces it."""
    import os
    import subprocess
    j.setup()
    images = os.path.join(j.collection, "images")
    os.makedirs(images, exist_ok=True)
    subprocess.run([sys.executable, os.path.join(HERE, "make_png.py"), os.path.join(images, "penny.png"), "120", "90"],
                   check=True)
    control = "Veskar Collection Manager - Control Window"
    browse, restore = "Select Image/Audio/Video File", "Collection file (XML file) to restore"
    first, second = os.path.join(j.work, "first.pdf"), os.path.join(j.work, "second.pdf")
    j.run(["sleep 1", 'menu "File" "Export Collection Template"', "sleep 0.5",
           'clickon "Collection File Template" "OK"', "sleep 0.5",
           'clickon "Coins*" "Edit ..."', "sleep 1", 'clickon "Edit Data: (1)" "Browse"', "sleep 1",
           'clickon "%s" "OK"' % browse, "sleep 0.5"] + click(433, 123)
          + ['clickon "%s" "OK"' % browse, "sleep 1", 'clickon "Edit Data: (1)" "OK"', "sleep 1",
             'menu "File" "Print"', "sleep 1"] + print_to(first)
          + ['menu "File" "Print"', "sleep 1", "type " + second, "key Return", "sleep 5",
             'menu "Windows" "Collection Manager Control Window"', "sleep 0.5",
             'clickon "%s" "Restore or Copy a Collection from Backup ..."' % control, "sleep 1",
             'clickon "*" "Save changes and close"', "sleep 1", 'clickon "%s" "OK"' % restore, "sleep 0.5",
             'clickon "%s" "Cancel"' % restore, "sleep 0.5", 'clickon "%s" "Exit"' % control, "sleep 0.5"])
    j.expect(os.path.exists(first) and os.path.exists(second), "printed: %r" % os.listdir(j.work))
    j.expect(values(j, j.file)[0].get("Pictures") == "penny.png", "the picture: %r" % values(j, j.file)[0])


def web_site_accented_folder(j):
    """The web-site wizard proposes the collection's name as the site's
    folder with its accented letters kept ("Disques de Zo\u00eb \u2013 Vinyl
    Caf\u00e9" gives "Disques de Zo\u00eb Vinyl Caf\u00e9"), and the site is
    written there; the next time it proposes that folder, selected."""
    import os
    browser = os.path.join(j.work, "browser.sh")
    with open(browser, "w") as out:
        out.write("#!/bin/sh\nexit 0\n")
    os.chmod(browser, 0o755)
    j.setup(prefs=['ZOLM_browser_command : "%s"' % browser])
    name = "Disques de Zo\u00eb \u2013 Vinyl Caf\u00e9"
    text = j.read(j.file).replace("<NAME>Coins</NAME>", "<NAME>%s</NAME>" % name)
    with open(j.file, "wb") as f:
        f.write(text.encode("cp1252"))
    NEXT = ['clickon "Web Site Creation Wizard" "Next >"', "sleep 0.5"]
    generate = NEXT * 3 + ['clickon "Web Site Creation Wizard" "Finish"', "sleep 0.5",
                           'clickon "*" "Generate Web Site"', "sleep 2", 'await "*" "OK"', 'clickon "*" "OK"',
                           "sleep 0.5"]
    # The second site: the last folder is proposed selected, and the name
    # typed takes its place.
    j.run(["sleep 1", 'menu "File" "Generate Web Site (with wizard)"', "sleep 1"] + NEXT
          + ["shot proposed"] + click(522, 259, "0.2") + ["type " + j.work] + generate
          + ['menu "File" "Generate Web Site (with wizard)"', "sleep 1"] + NEXT + ["type second"] + generate
          + EXIT + ['clickon "*" "No"', "sleep 0.5"])
    j.golden("proposed")
    for folder in ("Disques de Zo\u00eb Vinyl Caf\u00e9", "second"):
        site = os.path.join(j.work, folder)
        j.expect(os.path.exists(os.path.join(site, "1.html")), "no site in %r: %r" % (site, os.listdir(j.work)))


def report_delay_note(j):
    """The note after a printed report of pictures draws the line breaks
    of its texts as line breaks, never as boxes. The list shows the
    pictures' field, so that the report has them."""
    import os
    j.setup()
    text = j.read(j.file).replace('listpos="-1" width="20" userfield="TRUE">Pictures', 'listpos="8" width="20" '
                                  'userfield="TRUE">Pictures')
    with open(j.file, "wb") as f:
        f.write(text.encode("cp1252"))
    NEXT = ['clickon "Collection Report Wizard" "Next >"', "sleep 0.5"]
    j.run(["sleep 1", 'menu "File" "Generate Printed Report (with wizard)"', "sleep 1"] + NEXT * 4
          + ['clickon "Collection Report Wizard" "Finish"', "sleep 0.5", 'clickon "*" "Generate Report"', "sleep 1"]
          + print_to(os.path.join(j.work, "report.pdf")) + ['await "Note: Possible Delay" "Close"', "shot note",
                                                             'clickon "Note: Possible Delay" "Close"', "sleep 0.5"]
          + EXIT)
    j.golden("note")


def tab_leaves_no_selection(j):
    """Tab through filled data-entry fields: each field selects its text as
    Tab reaches it and drops that selection when Tab leaves it, so that only
    the field with the focus shows one (every field passed kept its text
    shown selected)."""
    j.setup()
    j.run(["sleep 1", 'clickon "Coins*" "Edit ..."', "sleep 1"] + ["key Tab"] * 3
          + ["sleep 0.3", "shot tabbed", 'clickon "Edit Data*" "Cancel"', "sleep 0.5"] + EXIT)
    j.golden("tabbed")


def web_site_pictures(j):
    """The web site of records whose pictures other programs wrote: a TGA,
    a PSD, a 16-bit PPM and a 1-bit PBM are linked as PNGs made from them
    (browsers show none of those kinds), with the picture's own pixels; a
    BMP and a PNG are linked as their copies. The thumbnails show the 16-bit
    picture grey and the clear corner of a BMP with 4-bit alpha white."""
    import os
    import subprocess
    browser = os.path.join(j.work, "browser.sh")
    with open(browser, "w") as out:
        out.write("#!/bin/sh\nexit 0\n")
    os.chmod(browser, 0o755)
    j.setup(prefs=['ZOLM_browser_command : "%s"' % browser])
    script = os.path.join(HERE, "web_pictures.py")
    images = os.path.join(j.collection, "images")
    subprocess.run(["/usr/bin/python3", script, "make", images, "/usr/bin/convert"], check=True)
    names = ["photo.tga", "layers.psd", "grey16.ppm", "bits.pbm", "corner.bmp", "plain.png"]
    text = j.read(j.file).replace('listpos="-1" width="20" userfield="TRUE">Pictures',
                                  'listpos="8" width="20" userfield="TRUE">Pictures')
    for number, name in enumerate(names, 1):
        text = text.replace('<FIELD fname="Number">%d</FIELD>' % number,
                            '<FIELD fname="Number">%d</FIELD>\n   <FIELD fname="Pictures">%s</FIELD>'
                            % (number, name), 1)
    with open(j.file, "wb") as f:
        f.write(text.encode("cp1252"))
    NEXT = ['clickon "Web Site Creation Wizard" "Next >"', "sleep 0.5"]
    j.run(["sleep 1", 'menu "File" "Generate Web Site (with wizard)"', "sleep 1"] + NEXT
          + click(522, 259, "0.2") + ["type " + j.work] + NEXT * 3
          + ['clickon "Web Site Creation Wizard" "Finish"', "sleep 0.5", 'clickon "*" "Generate Web Site"',
             "sleep 2", 'await "*" "OK"', 'clickon "*" "OK"', "sleep 0.5"] + EXIT + ['clickon "*" "No"', "sleep 0.5"])
    site = os.path.join(j.work, "Coins")
    done = subprocess.run(["/usr/bin/python3", script, "check", site, images], capture_output=True, text=True)
    j.expect(done.returncode == 0, "the site's pictures:\n" + done.stdout + done.stderr)


def live_save_kept(j):
    """A save that waits in its sync (a slow USB stick or network folder)
    keeps its temporary while a second instance opens the same collection
    and ends, however old the temporary is by then; released, the save
    goes through. The same for the first save's copy of the file as it
    was (".bak")."""
    import glob
    import os
    import time
    j.setup("Shelf.xml")
    folder = os.path.realpath(j.collection)
    old = time.time() - 3600
    for number, stem in enumerate(["Shelf.xml.bak.drovan-", "Shelf.xml.drovan-"], 1):
        gate = os.path.join(j.work, "gate%d" % number)
        first = j.start(["sleep 1"] + EDIT_AND_SAVE + EXIT, env=j.held_in_sync(os.path.join(folder, stem), gate))
        # The save reaches its sync when the run gets there, however long
        # that takes; a run that ends first never held it.
        held = []
        while not held and first[1].poll() is None:
            held = glob.glob(os.path.join(folder, stem + "??????.partial"))
            time.sleep(0.02)
        j.expect(len(held) == 1, "%s: the save's temporary was not seen: %r" % (stem, held))
        if held:
            os.utime(held[0], (old, old))
        try:
            j.run(["sleep 1"] + EXIT)
        finally:
            open(gate, "w").close()
        j.expect(not held or os.path.exists(held[0]), "%s: the second instance removed the live temporary" % stem)
        j.wait(first)
        j.expect(values(j, j.file)[0]["Name"] == "Penny" + "X" * number,
                 "%s: the held save did not go through: %r" % (stem, values(j, j.file)[0]))
    j.expect(os.path.exists(j.file + ".bak") and values(j, j.file + ".bak")[0]["Name"] == "PennyX",
             "the second run's .bak is not the file as it was")


def restore_every_picture(j):
    """A backup with the image files holds a picture of every kind the
    program shows (JPEG, PNG, GIF, BMP, the three Netpbm kinds, PSD and
    TGA, as other programs write them); with the pictures gone, Restore
    brings back each, byte for byte, and the log says so."""
    import glob
    import os
    import shutil
    import subprocess
    j.setup()
    images = os.path.join(j.collection, "images")
    subprocess.run(["/usr/bin/python3", os.path.join(HERE, "web_pictures.py"), "make", images, "/usr/bin/convert"],
                   check=True)
    # The kinds that journey leaves out, by Pillow (the system's Python).
    subprocess.run(["/usr/bin/python3", "-c", "import sys; from PIL import Image; "
                    "p = Image.open(sys.argv[1] + '/plain.png').convert('RGB'); p.save(sys.argv[1] + '/photo.jpg'); "
                    "p.convert('P').save(sys.argv[1] + '/few.gif'); p.convert('L').save(sys.argv[1] + '/grey.pgm')",
                    images], check=True)
    names = ["photo.jpg", "plain.png", "few.gif", "corner.bmp", "grey16.ppm", "grey.pgm", "bits.pbm", "layers.psd",
             "photo.tga"]
    with open(j.file, "rb") as f:
        text = f.read().decode("cp1252")
    text = text.replace('<FIELD fname="Number">1</FIELD>',
                        '<FIELD fname="Number">1</FIELD>\n   <FIELD fname="Pictures">%s</FIELD>' % "; ".join(names), 1)
    with open(j.file, "wb") as f:
        f.write(text.encode("cp1252"))
    originals = {name: open(os.path.join(images, name), "rb").read() for name in names}
    j.run(["sleep 1", 'menu "File" "Backup"', "sleep 0.5",
           'clickon "Collection Backup" "Back up the collection file and all the image/audio/video files."',
           'clickon "Collection Backup" "OK"', "sleep 1", "key Return", "sleep 0.5"] + EXIT)
    folders = glob.glob(os.path.join(j.collection, "Coins_*"))
    j.expect(len(folders) == 1, "backup folders: %r" % folders)
    if len(folders) != 1:
        return
    held = sorted(os.listdir(os.path.join(folders[0], "Images")))
    j.expect(held == sorted("1_9_%d_%s" % (i, name) for i, name in enumerate(names, 1)), "the backup holds %r" % held)
    moved = os.path.join(j.work, "moved")
    shutil.move(images, moved)
    os.makedirs(images)
    j.run(["sleep 1"] + restore(os.path.join(folders[0], "Coins.xml")) + EXIT)
    for name in names:
        path = os.path.join(images, name)
        j.expect(os.path.exists(path) and open(path, "rb").read() == originals[name], "%s was not restored" % name)
    log = j.read(os.path.join(j.collection, "CollectionRestoreLog.txt"))
    j.expect("Restore completed, including 9 image/audio/video files.\n" in log, "the restore's log:\n" + log)


def list_widths_ask_nothing(j):
    """A list width the list cannot take as it is (none, below 1, beyond
    what it shows, not a number) is read into range: the collection shows,
    and Exit without an edit asks nothing (a question would wait for an
    answer the steps do not give) and leaves the file as it was."""
    j.setup()
    original = j.read(j.file)
    was = 'listpos="4" width="5" userfield="TRUE">Value'
    for width in ["0", "-5", "-2147483649", "1000000000", "99999999999", "abc"]:
        text = original.replace(was, was.replace('"5"', '"%s"' % width))
        j.expect(text != original, "the sample's Value field is not where the case looks")
        with open(j.file, "wb") as f:
            f.write(text.encode("cp1252"))
        try:
            j.run(["sleep 1"] + EXIT)
        except Exception as failure:
            j.expect(False, "width %s: %s" % (width, failure))
        j.expect(j.read(j.file) == text, "width %s: the file was changed" % width)
