#!/usr/bin/env python3
"""The collection manager used as its users use it: build/app/tallyhall
started as scripts/app starts it (a user folder with a copy of a collection
and preferences naming it), on the headless display with the display's
checks on, played by scripted steps in xdotool's words. Every step is
followed by a picture; the pictures a case names are compared with its
golden ones. What the application left behind (the collection file, PDF
files, web pages) is read back with tools of its own kind.

    journey.py TOP HOST PICDIFF CASE

With DROVAN_UPDATE_GOLDEN=1 the named pictures become the golden ones;
with JOURNEY_KEEP=DIR the run's folder is kept there to be looked at;
ROAD_CHECKS chooses the display's checks (all of them by default)."""
import os
import shutil
import subprocess
import sys
import tempfile

import cases

HERE = os.path.dirname(os.path.abspath(__file__))


class Failed(Exception):
    pass


class Journey:
    def __init__(self, top, host, picdiff, name):
        self.top, self.host, self.picdiff, self.name = top, host, picdiff, name
        self.work = tempfile.mkdtemp(prefix="journey.%d." % os.getpid())
        self.user = os.path.join(self.work, "user")
        self.collection = os.path.join(self.user, "collection")
        self.runs = 0
        self.problems = []

    # The user's folder: a copy of the sample (or of a fixture) and the
    # preferences naming it the current collection, as scripts/app makes.
    def setup(self, fixture=None, prefs=()):
        os.makedirs(self.collection)
        sample = os.path.join(self.top, "examples", "collection")
        for entry in os.listdir(sample):
            if entry != "tour.steps":
                shutil.copy(os.path.join(sample, entry), self.collection)
        name = "Coins"
        if fixture:
            os.remove(os.path.join(self.collection, "Coins.xml"))
            shutil.copy(os.path.join(HERE, "fixtures", fixture), self.collection)
            name = os.path.splitext(fixture)[0]
        self.file = os.path.join(self.collection, name + ".xml")
        with open(os.path.join(self.user, "prefs.dvl"), "w") as out:
            out.write('CM_COLLECTION : "%s|%s"\n' % (name, self.file))
            for line in prefs:
                out.write(line + "\n")

    # One run of the application. Steps are xdotool words; "shot NAME"
    # takes the picture NAME.png. `checks` narrows the display's checks for
    # a run that meets a known fault; the case says which and why.
    # `env` adds to the run's environment. Returns the standard error.
    def run(self, steps, status=0, checks=None, env=None):
        return self.wait(self.start(steps, checks, env), status)

    # The same run started, for a case that does something else while it
    # goes on; wait() ends it as run() does.
    def start(self, steps, checks=None, env=None):
        self.runs += 1
        path = os.path.join(self.user, "run%d.steps" % self.runs)
        with open(path, "w", encoding="utf-8") as out:
            for step in steps:
                if step.startswith("shot "):
                    step = "picture " + step[5:] + ".png"
                out.write(step + "\n")
        added = env or {}
        env = dict(os.environ)
        for key in ("DISPLAY", "WAYLAND_DISPLAY"):
            env.pop(key, None)
        env.update(DROVAN_DISPLAY="headless", DROVAN_INPUT=path, DROVAN_CHECKS=checks or os.environ.get("ROAD_CHECKS", "all"))
        env.update(added)
        process = subprocess.Popen([self.host, "-pd" + self.user], cwd=self.user, env=env,
                                   stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        return (self.runs, process)

    def wait(self, started, status=0):
        number, process = started
        # A run that hangs is ended by the test's timeout in CTest.
        _, err = process.communicate()
        err = err.decode("utf-8", "replace")
        if process.returncode != status:
            raise Failed("run %d ended with status %d, not %d:\n%s" % (number, process.returncode, status, err))
        return err

    # The environment of a run killed, as by kill -9, where it would rename
    # a file onto `target` (kill_at_rename.c): the run ends with status -9.
    def killed_at_rename(self, target):
        env = {"LD_PRELOAD": os.environ["JOURNEY_KILL_AT_RENAME"], "DROVAN_KILL_AT_RENAME": os.path.realpath(target)}
        # A sanitized build's runtime is then not the first library loaded.
        env["ASAN_OPTIONS"] = ":".join(o for o in (os.environ.get("ASAN_OPTIONS"), "verify_asan_link_order=0") if o)
        return env

    # The environment of a run whose syncs of files under `prefix` wait
    # until the file `gate` exists (hold_fsync.c), as a slow disk's do.
    def held_in_sync(self, prefix, gate):
        env = {"LD_PRELOAD": os.environ["JOURNEY_HOLD_FSYNC"], "DROVAN_HOLD_FSYNC": prefix,
               "DROVAN_HOLD_FSYNC_UNTIL": gate}
        env["ASAN_OPTIONS"] = ":".join(o for o in (os.environ.get("ASAN_OPTIONS"), "verify_asan_link_order=0") if o)
        return env

    def picture(self, name):
        return os.path.join(self.user, name + ".png")

    # The picture equals the golden one (made once and looked at). The
    # boxes (x0, y0, x1, y1) of `masks` are painted grey first: what
    # differs from run to run there is checked otherwise.
    def golden(self, name, masks=()):
        golden = os.path.join(HERE, "golden", "%s_%s.png" % (self.name, name))
        if masks:
            subprocess.run(["/usr/bin/python3", os.path.join(HERE, "mask.py"), self.picture(name)]
                           + [str(v) for box in masks for v in box], check=True)
        if os.environ.get("DROVAN_UPDATE_GOLDEN") == "1":
            shutil.copy(self.picture(name), golden)
            return
        if subprocess.run([self.picdiff, golden, self.picture(name)]).returncode != 0:
            self.problems.append("picture %s differs from %s" % (name, golden))

    def expect(self, condition, what):
        if not condition:
            self.problems.append(what)

    def read(self, path):
        with open(path, "rb") as f:
            return f.read().decode("cp1252")

    # What a program the application started in the background (a browser
    # command) writes, one line: such a program may still be starting, or
    # have opened its file and not yet written, when the run ends, so the
    # line is waited for until it is whole. Empty when it never comes.
    def written(self, path, seconds=10):
        import time
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            text = self.read(path) if os.path.exists(path) else ""
            if text.endswith("\n"):
                return text
            time.sleep(0.02)
        return self.read(path) if os.path.exists(path) else ""

    def finish(self):
        keep = os.environ.get("JOURNEY_KEEP")
        if keep:
            shutil.rmtree(keep, ignore_errors=True)
            shutil.copytree(self.work, keep)
        shutil.rmtree(self.work, ignore_errors=True)


def main():
    top, host, picdiff, name = sys.argv[1:5]
    journey = Journey(top, host, picdiff, name)
    try:
        getattr(cases, name)(journey)
    except Failed as failure:
        journey.problems.append(str(failure))
    finally:
        journey.finish()
    for problem in journey.problems:
        print(problem, file=sys.stderr)
    return 1 if journey.problems else 0


if __name__ == "__main__":
    sys.exit(main())
