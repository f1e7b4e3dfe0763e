#!/usr/bin/env python3
"""The collection window driven as its users drive it: the application
started as scripts/app starts it, headless with every display check on,
played by clicks and keys (the Journey class of ../../journeys); each case
says what the user must see or reach.

    window_journey.py TOP HOST PICDIFF CASE

With DROVAN_UPDATE_GOLDEN=1 the named pictures become the golden ones in
golden/journey_CASE_NAME.png; with JOURNEY_KEEP=DIR the run's folder is
kept there to be looked at."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "journeys"))

import journey  # noqa: E402
import window_cases  # noqa: E402


class WindowJourney(journey.Journey):
    checks = "all"

    # The base's run, with the display's checks the case names.
    def run(self, steps, status=0):
        real = journey.subprocess.run

        def run_with_checks(*args, **kwargs):
            kwargs["env"]["DROVAN_CHECKS"] = self.checks
            return real(*args, **kwargs)

        journey.subprocess.run = run_with_checks
        try:
            return super().run(steps, status)
        finally:
            journey.subprocess.run = real

    def golden(self, name):
        saved = journey.HERE
        journey.HERE = HERE
        try:
            super().golden(name)
        finally:
            journey.HERE = saved


def main():
    top, host, picdiff, name = sys.argv[1:5]
    j = WindowJourney(top, host, picdiff, name)
    try:
        getattr(window_cases, name)(j)
    except journey.Failed as failure:
        j.problems.append(str(failure))
    finally:
        j.finish()
    for problem in j.problems:
        print(problem, file=sys.stderr)
    return 1 if j.problems else 0


if __name__ == "__main__":
    sys.exit(main())
