"""Drives the built game's scripted runner line by line: a command goes in, and for `dump` one
line of JSON comes back, which the caller reads before deciding what to do next.

    game = Game(binary, save_dir)
    game.frames(60)
    state = game.dump()
    game.press("确定")
    game.quit()           # as a killed app: nothing more is saved

The runner's log goes to a file of its own (`log_path`), so that a failing step can show it.

A whole run at once, on a fresh save folder unless one is given:

    done = run(binary, "frames 60\ndump\n")
    assert done.status == 0, done.errors
    state = done.dumps()[-1]

This module is the one place the Python drivers start the built game (`launch`).
"""

import json
import os
import shutil
import subprocess
import tempfile


class GameError(AssertionError):
    """The runner refused a line or ended before it was asked to."""


def launch(binary, args, **popen):
    """Starts the built game `binary` with `args` (a list); `popen` as subprocess.Popen takes it."""
    return subprocess.Popen([binary] + list(args), **popen)


def scripted_args(save_dir, offscreen=False, platform=None, seed=None, clock=None, assets=None):
    """The options of a headless run reading its script from standard input."""
    args = ["--headless", "--script", "-", "--save-dir", save_dir]
    if offscreen:
        args.append("--offscreen")
    if platform:
        args += ["--platform", platform]
    if seed is not None:
        args += ["--seed", str(seed)]
    if clock is not None:
        args += ["--clock", repr(float(clock))]
    if assets:
        args += ["--assets", assets]
    return args


class Run:
    """A finished run: its exit status, standard output and standard error."""

    def __init__(self, status, output, errors):
        self.status, self.output, self.errors = status, output, errors

    def dumps(self):
        """The output's dump lines, parsed, in order."""
        return [json.loads(line) for line in self.output.splitlines() if line.startswith("{")]


def run(binary, script, save_dir=None, env=None, timeout=600, **options):
    """Runs the built game headless on `script` (the text of a runner script) to its end, on
    `save_dir` or on a fresh folder removed after the run; `options` as scripted_args takes them."""
    folder = save_dir or tempfile.mkdtemp(prefix="tapstory-save-")
    try:
        proc = launch(binary, scripted_args(folder, **options), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                      stderr=subprocess.PIPE, text=True, encoding="utf-8", env=env)
        try:
            output, errors = proc.communicate(script, timeout=timeout)
        except subprocess.TimeoutExpired:
            proc.kill()
            output, errors = proc.communicate()
        return Run(proc.returncode, output, errors)
    finally:
        if not save_dir:
            shutil.rmtree(folder, ignore_errors=True)


class Game:
    def __init__(self, binary, save_dir, offscreen=False, platform=None, seed=None, clock=None, assets=None,
                 env=None):
        args = scripted_args(save_dir, offscreen=offscreen, platform=platform, seed=seed, clock=clock, assets=assets)
        log = tempfile.NamedTemporaryFile(prefix="tapstory-runner-", suffix=".log", delete=False)
        self.log_path = log.name
        self._log = log
        self.last = None
        self._proc = launch(binary, args, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=log,
                            text=True, encoding="utf-8", bufsize=1, env=env)

    # -- plain commands -------------------------------------------------------------------------
    def send(self, line):
        if self._proc.poll() is not None:
            raise GameError(f"the runner has ended ({self._proc.returncode}) before: {line}\n{self.log_tail()}")
        try:
            self._proc.stdin.write(line + "\n")
            self._proc.stdin.flush()
        except BrokenPipeError:
            raise GameError(f"the runner has ended before: {line}\n{self.log_tail()}") from None

    def frames(self, n):
        if n > 0:
            self.send(f"frames {int(n)}")

    def wait(self, seconds):
        self.send(f"wait {seconds}")

    def tap(self, x, y):
        self.send(f"tap {x:.3f} {y:.3f}")

    def text(self, s):
        """Types s into the open box and presses Enter (which confirms a name popup)."""
        self.send(f"text {s}")

    def type(self, s):
        """Types s into the open box without confirming."""
        self.send(f"type {s}")

    def set(self, field, value):
        self.send(f"set {field} {value}")

    def setkey(self, key, value):
        self.send(f"setkey {key} {value}")

    def clock(self, arg):
        self.send(f"clock {arg}")

    def background(self):
        self.send("background")

    def foreground(self):
        self.send("foreground")

    def shot(self, path):
        self.send(f"shot {path}")
        self.dump()  # the picture is written once the line has run

    # -- reading the state ----------------------------------------------------------------------
    def dump(self):
        self.send("dump")
        line = self._proc.stdout.readline()
        if not line:
            self._proc.wait()
            raise GameError(f"the runner ended ({self._proc.returncode}) instead of dumping\n{self.log_tail()}")
        self.last = json.loads(line)
        return self.last

    def press(self, text):
        """Taps the front-most visible label reading `text`; a GameError when there is none."""
        state = self.dump()
        if not any(t["text"] == text for t in state["texts"]):
            shown = [t["text"] for t in state["texts"]]
            raise GameError(f"no visible text {text!r} on {state['scene']}; shown: {shown}")
        self.send(f"press {text}")

    def visible(self, text, state=None):
        state = state or self.dump()
        return any(t["text"] == text for t in state["texts"])

    # -- ending ---------------------------------------------------------------------------------
    def quit(self):
        """Stops at once, as a killed app would: nothing is saved on the way out."""
        if self._proc.poll() is None:
            self.send("quit")
            self._proc.stdin.close()
        status = self._proc.wait(timeout=60)
        self._proc.stdout.close()
        self._log.close()
        if status != 0:
            raise GameError(f"the runner ended with {status}\n{self.log_tail()}")
        os.unlink(self.log_path)

    def log_tail(self, lines=30):
        try:
            with open(self.log_path, encoding="utf-8", errors="replace") as f:
                return "".join(f.readlines()[-lines:])
        except OSError:
            return ""
