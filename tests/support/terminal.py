"""drovan's console (`drovan -nw`) given a text piped, or typed at a terminal.

At a terminal the console reads a line at a time as a person types it; the
terminal here is a pseudo-terminal in its usual line mode without echo, so
that standard output and standard error, kept apart in pipes, hold only
what drovan wrote.
"""
import os
import pty
import selectors
import subprocess
import termios
import time

LIMIT = 120  # seconds a console may take: a guard against a hang, not a wait


def piped(drovan, text, cwd):
    """Status, standard output and standard error of `drovan -nw < text`."""
    done = subprocess.run([drovan, "-nw"], input=text.encode("utf-8"), capture_output=True, cwd=cwd,
                          timeout=LIMIT)
    return done.returncode, done.stdout, done.stderr


class Terminal:
    """A console started at a terminal, typed at line by line."""

    def __init__(self, drovan, cwd):
        self.master, slave = pty.openpty()
        mode = termios.tcgetattr(slave)
        mode[3] &= ~termios.ECHO  # lflag: lines and Ctrl-D as typed, nothing echoed
        termios.tcsetattr(slave, termios.TCSANOW, mode)
        self.process = subprocess.Popen([drovan, "-nw"], stdin=slave, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, cwd=cwd)
        os.close(slave)
        os.set_blocking(self.master, False)
        self.streams = {self.process.stdout.fileno(): bytearray(),
                        self.process.stderr.fileno(): bytearray()}
        self.selector = selectors.DefaultSelector()
        for fd in self.streams:
            self.selector.register(fd, selectors.EVENT_READ)
        self.pending = b""
        self.deadline = time.monotonic() + LIMIT

    def type(self, text):
        """Types text; it is read as drovan reads it."""
        self.pending += text.encode("utf-8")

    def wait_for(self, output):
        """Waits until standard output holds `output` (bytes); False if the
        console ended or the guard ran out first."""
        return self._pump(lambda: output in self.streams[self.process.stdout.fileno()])

    def end(self):
        """Ends the input with Ctrl-D at the start of a line; the status,
        standard output and standard error once drovan has ended."""
        if self.pending and not self.pending.endswith(b"\n"):
            self.pending += b"\n"
        self.pending += b"\x04"
        self._pump(lambda: False)
        os.close(self.master)
        status = self.process.wait(timeout=LIMIT)
        return status, bytes(self.streams[self.process.stdout.fileno()]), \
            bytes(self.streams[self.process.stderr.fileno()])

    def _pump(self, done):
        """Types what is pending and reads what drovan writes until done()
        holds or its output streams have ended."""
        readers = set(self.streams)
        while not done() and readers:
            if self.pending and self.master not in self.selector.get_map():
                self.selector.register(self.master, selectors.EVENT_WRITE)
            left = self.deadline - time.monotonic()
            events = self.selector.select(timeout=max(left, 0)) if left > 0 else []
            if not events:
                return False
            for key, _ in events:
                if key.fd == self.master:
                    self._write()
                    continue
                chunk = os.read(key.fd, 65536)
                if chunk:
                    self.streams[key.fd] += chunk
                else:
                    self.selector.unregister(key.fd)
                    readers.discard(key.fd)
        return done()

    def _write(self):
        try:
            self.pending = self.pending[os.write(self.master, self.pending):]
        except BlockingIOError:
            return
        except OSError:
            self.pending = b""  # drovan has gone: nobody reads
        if not self.pending:
            self.selector.unregister(self.master)


def typed(drovan, text, cwd):
    """Status, standard output and standard error of `drovan -nw` with text
    typed at a terminal line by line, and then Ctrl-D."""
    terminal = Terminal(drovan, cwd)
    terminal.type(text)
    return terminal.end()
