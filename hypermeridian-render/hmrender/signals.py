"""How the tool stops on SIGINT, SIGTERM and SIGHUP: the handler only notes that one came, and
the main thread raises KeyboardInterrupt or Stopped itself at its next stop point, in the tool's
own code. Every wait of the tool passes one at least every SLICE seconds, so a run ends within
a second of the signal, its with-blocks stopping the program and the X server and letting go
of OUTDIR's lock on the way out. An exception raised by the handler itself would come out of
whatever code the main thread was in, a library's too: out of logging between taking its lock
and giving it back, the lock then held for ever and the shots' thread waiting on it."""

import select
import signal
import subprocess
import time

# The signals the tool stops on: Ctrl-C's, and the SIGTERM and SIGHUP of a session or a
# supervisor ending it.
CAUGHT_SIGNALS = {signal.SIGINT, signal.SIGTERM, signal.SIGHUP}

# The longest the main thread goes without a stop point while it waits.
SLICE = 0.05

_noted = None  # the first of the signals that came
_raised = False


class Stopped(BaseException):
    """SIGTERM or SIGHUP, raised at a stop point so that every with-block on the way out stops
    its X server and program, as for Ctrl-C."""

    def __init__(self, number):
        super().__init__(number)
        self.signal = number


def _note(number, frame):
    global _noted
    if _noted is None:
        _noted = number


def install():
    """The handler for the caught signals, but for one ignored when the tool started (a
    background job's SIGINT, nohup's SIGHUP), which stays ignored."""
    for number in sorted(CAUGHT_SIGNALS):
        if signal.getsignal(number) != signal.SIG_IGN:
            signal.signal(number, _note)


def stop_point():
    """Raises KeyboardInterrupt (SIGINT) or Stopped (SIGTERM, SIGHUP) once a signal has come:
    once only, so that the clean-up after it waits for what it must. The main thread's: the
    shots' thread has none, and finishes its picture."""
    global _raised
    if _noted is None or _raised:
        return
    _raised = True
    if _noted == signal.SIGINT:
        raise KeyboardInterrupt
    raise Stopped(_noted)


def pause(seconds):
    """time.sleep, with a stop point every SLICE seconds."""
    end = time.monotonic() + seconds
    while True:
        stop_point()
        left = end - time.monotonic()
        if left <= 0:
            return
        time.sleep(min(left, SLICE))


def readable(fd, seconds):
    """Whether fd has something to read within seconds (select), with stop points."""
    end = time.monotonic() + seconds
    while True:
        stop_point()
        left = end - time.monotonic()
        if select.select([fd], [], [], max(0.0, min(left, SLICE)))[0]:
            return True
        if left <= 0:
            return False


def run_child(args, timeout, **popen):
    """subprocess.run(args, stdin=DEVNULL, capture_output=True, timeout=timeout), with stop
    points: a child still running when the tool stops is killed first."""
    with subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, **popen) as process:
        end = time.monotonic() + timeout
        try:
            while True:
                stop_point()
                try:
                    out, err = process.communicate(
                        timeout=max(0.0, min(end - time.monotonic(), SLICE)))
                    break
                except subprocess.TimeoutExpired:
                    if time.monotonic() >= end:
                        raise
        except BaseException:
            process.kill()
            process.communicate()
            raise
    return subprocess.CompletedProcess(args, process.returncode, out, err)
