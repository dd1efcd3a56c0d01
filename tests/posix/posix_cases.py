#!/usr/bin/env python3
"""The POSIX platform layer end to end, on the real executables.

    posix_cases.py GROUP CHECKER DRIVER

GROUP is one of the groups below; CHECKER is the checker, DRIVER the platform driver. Every row
of the group runs in a fresh temporary directory and prints "ok" or "FAIL" with what differed;
the exit code is 0 when every row passed, 1 when one failed, and 77 (skipped) for a group that
needs strace on a machine without it. strace that is installed but cannot trace is a failure.
Fault injection uses strace's -P (only calls on that path are counted and injected) with
absolute paths.
"""

import atexit
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

SKIPPED = 77
TIMEOUT = 10  # seconds; a run that loops is cut off and fails

# Blocks {2, 4, 7}: no even split, the smallest difference is 1.
JAH_JURY = b"3\r\n2 4 7\r\n"
JAH_ANSWER = b"JAH\r\n1\r\n"
# Blocks {1, 2, 3}: half the total is 3. Both files are longer than one 256-byte read, so that
# the second read of either comes in the middle of it.
LONG_EI_JURY = b"3\r\n1" + b" " * 300 + b"2 3\r\n"
LONG_EI_ANSWER = b"EI\r\n1" + b" " * 300 + b"2\r\n"


def verdict(score, message):
    return b"200\r\nScore: %d\r\nError: %s\r\n" % (score, message)


def failure(message):
    return b"400\r\nError: %s\r\n" % message


ACCEPTED = verdict(100, b"OK")
ANSWER_READ = verdict(0, b"Viga v\x84ljundfaili lugemisel")
JURY_READ = failure(b"Viga sisendfaili lugemisel")
ANSWER_OPEN = failure(b"Viga v\x84ljundfaili avamisel")


class Group:
    """Collects the rows' results of one group."""

    def __init__(self, checker, driver):
        self.checker = checker
        self.driver = driver
        self.failed = 0
        self.strace = shutil.which("strace")

    def row(self, name, problems):
        if problems:
            self.failed += 1
            print("FAIL %s:" % name)
            for problem in problems:
                print("    " + problem)
        else:
            print("ok   %s" % name)

    def need_strace(self):
        """False (and says so) when strace is absent; stops the run when it cannot trace."""
        if self.strace is None:
            print("strace is not installed: the rows that need it are skipped")
            return False
        probe = subprocess.run([self.strace, "-qq", "-o", os.devnull, "true"],
                               stdin=subprocess.DEVNULL, capture_output=True)
        if probe.returncode != 0:
            print("strace is installed but cannot trace here: %r" % probe.stderr[:300])
            sys.exit(1)
        return True


def scratch():
    path = tempfile.mkdtemp(prefix="posix-case-")
    atexit.register(shutil.rmtree, path, True)
    return path


def case_dir(files):
    """A fresh directory holding `files` (name -> bytes)."""
    path = scratch()
    for name, data in files.items():
        with open(os.path.join(path, name), "wb") as out:
            out.write(data)
    return path


def read(path):
    with open(path, "rb") as f:
        return f.read()


def run(argv, cwd, stdin=subprocess.DEVNULL, stdout=None, stderr=None, **options):
    """Runs argv; returns (exit code or None when it had to be killed, stdout bytes, stderr
    bytes). stdout and stderr default to files that are read back."""
    out_path = os.path.join(cwd, ".stdout")
    err_path = os.path.join(cwd, ".stderr")
    with open(out_path, "wb") as out, open(err_path, "wb") as err:
        try:
            done = subprocess.run(argv, cwd=cwd, stdin=stdin,
                                  stdout=out if stdout is None else stdout,
                                  stderr=err if stderr is None else stderr,
                                  timeout=TIMEOUT, **options)
            code = done.returncode
        except subprocess.TimeoutExpired:
            code = None
    return code, read(out_path), read(err_path)


def strace_argv(group, log, path, trace, inject=None):
    argv = [group.strace, "-qq", "-o", log, "-e", "trace=" + trace]
    if path is not None:
        argv += ["-P", path]
    if inject is not None:
        argv += ["-e", "inject=" + inject]
    return argv


def calls(log, name):
    """The lines of the strace log `log` that record system call `name`, with the padding
    before the result reduced to one space."""
    return [re.sub(r"\)\s+= ", ") = ", line)
            for line in read(log).decode("latin-1").splitlines()
            if line.startswith(name + "(")]


def wait_child(child):
    """Waits for the Popen `child`; returns (exit code or None when it had to be killed, its
    CPU seconds)."""
    deadline = time.monotonic() + TIMEOUT
    while True:
        pid, status, usage = os.wait4(child.pid, os.WNOHANG)
        if pid != 0:
            child.returncode = os.waitstatus_to_exitcode(status)
            return child.returncode, usage.ru_utime + usage.ru_stime
        if time.monotonic() > deadline:
            child.kill()
            child.wait()
            return None, 0.0
        time.sleep(0.01)


def waited(cpu_seconds):
    """A run that slept 0.3 s waiting for a descriptor waited in poll, not in a loop."""
    return [] if cpu_seconds < 0.1 else ["%.2f s of CPU time: a busy wait" % cpu_seconds]


def exit_problems(code, expected=0):
    if code is None:
        return ["did not end within %d s" % TIMEOUT]
    if code < 0:
        return ["ended by signal %d" % -code]
    if code != expected:
        return ["exit code %d, expected %d" % (code, expected)]
    return []


def compare(what, got, expected):
    return [] if got == expected else ["%s: %r, expected %r" % (what, got, expected)]


# ---------------------------------------------------------------------------------------------
# The checker's descriptors: a file the checker opened is closed, also when it got a descriptor
# of 0-2 because the process started without that standard handle.

def group_descriptors(group):
    have_strace = group.need_strace()
    for stdin_closed in (True, False):
        name = "limit of 3 descriptors, standard input %s" % (
            "closed" if stdin_closed else "open")
        where = case_dir({"rk.sis": JAH_JURY, "rk.val": JAH_ANSWER})
        # With standard input closed, both files get descriptor 0 in turn; with it open, the
        # limit leaves no descriptor at all, and the jury file cannot open.
        # (bash saves descriptors for a redirection of "exec COMMAND", so it closes first).
        script = '%sulimit -n 3 && exec "$0"' % ("exec <&- && " if stdin_closed else "")
        expected = ACCEPTED if stdin_closed else failure(b"Viga sisendfaili avamisel")
        argv = ["bash", "-c", script, group.checker]
        log = os.path.join(where, ".trace")
        if have_strace:
            argv = strace_argv(group, log, None, "execve,openat,close") + argv
        code, out, err = run(argv, where)
        problems = exit_problems(code) + compare("report", out, expected)
        problems += compare("standard error", err, b"")
        if have_strace and stdin_closed:
            text = read(log).decode("latin-1")
            checker_part = text[text.rindex("execve("):]
            got = re.findall(r'^(openat\(AT_FDCWD, "rk\.\w+".*= \d+|close\(\d+\))',
                             checker_part, re.M)
            got = [re.sub(r", O_.*=", " =", line) for line in got]
            problems += compare("opens and closes", got, [
                'openat(AT_FDCWD, "rk.sis" = 0', "close(0)",
                'openat(AT_FDCWD, "rk.val" = 0', "close(0)"])
        group.row(name, problems)

    # The same with the jury file's open interrupted once: the retry gets descriptor 0, which is
    # the file, and the open is not made again (a third open would find no descriptor left).
    if not have_strace:
        return
    where = case_dir({"rk.sis": JAH_JURY, "rk.val": JAH_ANSWER})
    log = os.path.join(where, ".trace")
    argv = strace_argv(group, log, "rk.sis", "?open,openat", "?open,openat:error=EINTR:when=1")
    # (Standard error holds strace's note on the path.)
    code, out, _ = run(argv + ["bash", "-c", 'exec <&- && ulimit -n 3 && exec "$0"',
                               group.checker], where)
    problems = exit_problems(code) + compare("report", out, ACCEPTED)
    got = [re.sub(r", O_.*\) = ", " = ", line) for line in calls(log, "openat")]
    problems += compare("opens of rk.sis", got, [
        'openat(AT_FDCWD, "rk.sis" = -1 EINTR (Interrupted system call) (INJECTED)',
        'openat(AT_FDCWD, "rk.sis" = 0'])
    group.row("limit of 3 descriptors, standard input closed, EINTR on the jury file's open",
              problems)


# ---------------------------------------------------------------------------------------------
# The report on outputs that fail or fill up: every line is attempted, the exit code stays 0,
# and no signal ends the process.

def group_output(group):
    have_strace = group.need_strace()
    files = {"rk.sis": JAH_JURY, "rk.val": JAH_ANSWER}

    def attempted(log, error):
        writes = calls(log, "write")
        expected = ["write(1, %s) = -1 %s" % (line, error) for line in
                    (r'"200\r\n", 5', r'"Score: 100\r\n", 12', r'"Error: OK\r\n", 11')]
        return compare("writes", [re.sub(r" \([^()]*\)$", "", w) for w in writes], expected)

    for name, script, error in [
            ("standard output closed", 'exec "$0" >&-', "EBADF"),
            ("standard output /dev/full", 'exec "$0" >/dev/full', "ENOSPC"),
            ("file size limit 0", 'ulimit -f 0 && exec "$0" >"$1"', "EFBIG")]:
        where = case_dir(files)
        log = os.path.join(where, ".trace")
        argv = ["bash", "-c", script, group.checker, os.path.join(where, "report")]
        if have_strace:
            argv = strace_argv(group, log, None, "write") + argv
        code, out, err = run(argv, where)
        problems = exit_problems(code) + compare("standard error", err, b"")
        if have_strace:
            problems += attempted(log, error)
        group.row(name, problems)

    # A pipe whose reader has gone: the writes fail with EPIPE and SIGPIPE does not end the run
    # (the child starts with SIGPIPE at its default action).
    where = case_dir(files)
    log = os.path.join(where, ".trace")
    reader, writer = os.pipe()
    os.close(reader)
    argv = [group.checker]
    if have_strace:
        argv = strace_argv(group, log, None, "write") + argv
    code, _, err = run(argv, where, stdout=writer)
    os.close(writer)
    problems = exit_problems(code) + compare("standard error", err, b"")
    if have_strace:
        problems += attempted(log, "EPIPE")
    group.row("pipe whose reader has gone", problems)

    # A non-blocking pipe filled before the run and drained only after the checker has met it
    # full: the whole report arrives after the filler.
    where = case_dir(files)
    reader, writer = os.pipe()
    os.set_blocking(writer, False)
    filler = 0
    for size in (65536, 4096, 1):
        try:
            while True:
                filler += os.write(writer, b"x" * size)
        except BlockingIOError:
            pass
    with open(os.path.join(where, ".stderr"), "wb") as err:
        child = subprocess.Popen([group.checker], cwd=where, stdin=subprocess.DEVNULL,
                                 stdout=writer, stderr=err)
    os.close(writer)
    time.sleep(0.3)
    still_waiting = child.poll() is None
    drained = bytearray()
    while True:
        chunk = os.read(reader, 65536)
        if not chunk:
            break
        drained += chunk
    os.close(reader)
    code, cpu = wait_child(child)
    problems = exit_problems(code) + waited(cpu)
    problems += [] if still_waiting else ["did not wait for the full pipe"]
    problems += compare("report after %d filler bytes" % filler, bytes(drained[filler:]),
                        ACCEPTED)
    problems += compare("filler", bytes(drained[:filler]), b"x" * filler)
    problems += compare("standard error", read(os.path.join(where, ".stderr")), b"")
    group.row("full non-blocking pipe, drained while the checker waits", problems)


# ---------------------------------------------------------------------------------------------
# Failures injected into the checker's system calls.

def group_faults(group):
    if not group.need_strace():
        sys.exit(SKIPPED)
    # (name, file the faults hit (None: any), calls traced, injection, report, calls of that
    # file made: a number, or "+N" for N more than a run without faults makes; and the files,
    # when not the long pair)
    rows = [
        ("EIO on the second read of the answer file, once", "rk.val", "read",
         "read:error=EIO:when=2", ANSWER_READ, 2),
        ("EIO on every read of the answer file from the second on", "rk.val", "read",
         "read:error=EIO:when=2+", ANSWER_READ, 2),
        ("EIO on the first read of the answer file", "rk.val", "read",
         "read:error=EIO:when=1+", ANSWER_READ, 1),
        ("EIO on the second read of the jury file, once", "rk.sis", "read",
         "read:error=EIO:when=2", JURY_READ, 2),
        ("EIO on every read of the jury file from the second on", "rk.sis", "read",
         "read:error=EIO:when=2+", JURY_READ, 2),
        ("EINTR on the first two reads of the answer file", "rk.val", "read",
         "read:error=EINTR:when=1..2", ACCEPTED, "+2"),
        ("EINTR on the second read of the jury file", "rk.sis", "read",
         "read:error=EINTR:when=2", ACCEPTED, "+1"),
        ("EAGAIN on the first read of the answer file", "rk.val", "read",
         "read:error=EAGAIN:when=1", ACCEPTED, "+1"),
        # A broken pipe is the end of the file: line 2 then holds only the value 1.
        ("EPIPE on the second read of the answer file", "rk.val", "read",
         "read:error=EPIPE:when=2", verdict(0, b"Vale h\x84\x84lte summa"), 2),
        ("EINTR on the open of the answer file, twice", "rk.val", "?open,openat",
         "?open,openat:error=EINTR:when=1..2", ACCEPTED, 3),
        ("EINTR on the open of the jury file", "rk.sis", "?open,openat",
         "?open,openat:error=EINTR:when=1", ACCEPTED, 2),
        ("EACCES on the open of the answer file", "rk.val", "?open,openat",
         "?open,openat:error=EACCES:when=1", ANSWER_OPEN, 1),
        # A value of 255 bytes that ends where the second read of the jury file ends: that read
        # is its last, so the third read of the run, which fails, is the answer file's.
        ("EIO on the third read, the jury file's value ending its second", None, "read",
         "read:error=EIO:when=3", ANSWER_READ, 3,
         {"rk.sis": b"1\n" + b"0" * 254 + b"5", "rk.val": b"JAH\r\n5\r\n"}),
    ]
    long_files = {"rk.sis": LONG_EI_JURY, "rk.val": LONG_EI_ANSWER}

    def traced(files, target, trace, inject):
        where = case_dir(files)
        log = os.path.join(where, ".trace")
        # Relative, as the checker names it: strace matches an open's name as written.
        argv = strace_argv(group, log, target, trace, inject)
        code, out, _ = run(argv + [group.checker], where)
        call = "openat" if "openat" in trace else trace
        return code, out, len(calls(log, call))

    for name, target, trace, inject, report, expected_calls, *own_files in rows:
        files = own_files[0] if own_files else long_files
        code, out, made = traced(files, target, trace, inject)
        problems = exit_problems(code) + compare("report", out, report)
        if isinstance(expected_calls, str):
            _, plain_out, plain = traced(files, target, trace, None)
            problems += compare("report without faults", plain_out, ACCEPTED)
            expected_calls = plain + int(expected_calls)
        if made != expected_calls:
            problems.append("%d %s calls of %s, expected %d" % (made, trace, target,
                                                                 expected_calls))
        group.row(name, problems)

    # Writes of the report that are cut short, interrupted or meet a full non-blocking output.
    # An injected result replaces the call, so a short write of N loses those N bytes: what
    # arrives shows that the rest of the line was written after them.
    lines = [b"200\r\n", b"Score: 100\r\n", b"Error: OK\r\n"]
    for name, inject, expected, writes in [
            ("a write of 2 of the 12 bytes of line 2", "write:retval=2:when=2",
             lines[0] + lines[1][2:] + lines[2], 4),
            ("writes of 1 byte, 4 times from the first", "write:retval=1:when=1..4",
             lines[0][4:] + lines[1] + lines[2], 7),
            ("EINTR on the write of line 3", "write:error=EINTR:when=3", ACCEPTED, 4),
            ("EAGAIN on the write of line 1", "write:error=EAGAIN:when=1", ACCEPTED, 4),
            # No progress and no error: each line is given up, not retried for ever.
            ("every write writes nothing", "write:retval=0:when=1+", b"", 3)]:
        where = case_dir({"rk.sis": JAH_JURY, "rk.val": JAH_ANSWER})
        log = os.path.join(where, ".trace")
        report = os.path.join(where, "report")
        with open(report, "wb") as out:
            argv = strace_argv(group, log, report, "write", inject)
            code, _, _ = run(argv + [group.checker], where, stdout=out)
        problems = exit_problems(code) + compare("report", read(report), expected)
        made = len(calls(log, "write"))
        if made != writes:
            problems.append("%d writes, expected %d" % (made, writes))
        group.row(name, problems)


# ---------------------------------------------------------------------------------------------
# A character device as the answer file is read, and never closed: /dev/null (a wrong answer,
# which ends the run before the close), and a terminal that holds a correct answer (the run
# reaches the close of the answer file).

def group_char_device(group):
    if not group.need_strace():
        sys.exit(SKIPPED)
    master, terminal = os.openpty()
    os.write(master, b"EI\n1 2\n")
    for name, files, device, report in [
            ("/dev/null", {"rk.sis": JAH_JURY}, "/dev/null", verdict(0, b"Vale vastus ")),
            ("a terminal", {"rk.sis": b"3\r\n1 2 3"}, os.ttyname(terminal), ACCEPTED)]:
        where = case_dir(dict(files, **{".empty": b""}))
        os.symlink(device, os.path.join(where, "rk.val"))
        log = os.path.join(where, ".trace")
        with open(os.path.join(where, ".empty"), "rb") as empty:
            code, out, err = run(strace_argv(group, log, None, "openat,read,close") +
                                 [group.checker], where, stdin=empty)
        problems = exit_problems(code) + compare("report", out, report)
        problems += compare("standard error", err, b"")
        # The calls from the open of rk.val on (the jury file may have had the same number).
        lines = read(log).decode("latin-1").splitlines()
        opens = [i for i, line in enumerate(lines)
                 if line.startswith('openat(AT_FDCWD, "rk.val"')]
        opened = re.search(r"= (\d+)$", lines[opens[0]]) if len(opens) == 1 else None
        if opened is None:
            problems.append("rk.val not opened once: %r" % [lines[i] for i in opens])
        else:
            fd = opened.group(1)
            after = lines[opens[0] + 1:]
            if not [line for line in after if line.startswith("read(%s," % fd)]:
                problems.append("no read of rk.val (descriptor %s)" % fd)
            closes = [line for line in after if line.startswith("close(%s)" % fd)]
            problems += compare("closes of rk.val (descriptor %s)" % fd, closes, [])
        group.row(name + " as the answer file", problems)
    os.close(terminal)
    os.close(master)


# ---------------------------------------------------------------------------------------------
# Standard input through a reader: a file, a pipe, a non-blocking pipe with no data yet, none at
# all; closing the reader leaves standard input open.

STDIN_BYTES = b"JAH\r\n12\rthree\n\nlast"
STDIN_COPY = b"JAH\n12\nthree\n\nlast\nstatus 0\nagain 0\n"


def group_stdin(group):
    have_strace = group.need_strace()
    driver = [group.driver, "stdin"]

    where = case_dir({"input": STDIN_BYTES})
    log = os.path.join(where, ".trace")
    source = os.path.join(where, "input")
    argv = driver
    if have_strace:
        argv = strace_argv(group, log, source, "read,close") + driver
    with open(source, "rb") as stdin:
        code, out, err = run(argv, where, stdin=stdin)
    problems = exit_problems(code) + compare("output", out, STDIN_COPY)
    if have_strace:
        problems += compare("closes of standard input", calls(log, "close"), [])
    group.row("a file", problems + compare("standard error", err, b""))

    # Started without standard input: EBADF, also when a file opened first got descriptor 0.
    for held in ([], ["input"]):
        where = case_dir({"input": STDIN_BYTES})
        code, out, err = run(["bash", "-c", 'exec "$0" "$@" <&-', group.driver, "stdin"] + held,
                             where)
        problems = exit_problems(code) + compare("output", out, b"status 9\nagain 9\n")
        group.row("standard input closed" + (", a file held open" if held else ""), problems)

    # A pipe written in pieces, and a non-blocking one that has no data when the driver starts,
    # also with the first wait for it interrupted (strace: a pipe has no path, so every poll is
    # counted; the driver polls only standard input).
    pipe_rows = [("a pipe written in pieces", False, None),
                 ("a non-blocking pipe with no data yet", True, None)]
    if have_strace:
        pipe_rows.append(("a non-blocking pipe with no data yet, poll:error=EINTR:when=1", True,
                          "poll:error=EINTR:when=1"))
    for name, non_blocking, inject in pipe_rows:
        where = scratch()
        log = os.path.join(where, ".trace")
        argv = driver
        if inject is not None:
            argv = strace_argv(group, log, None, "poll", inject) + driver
        reader, writer = os.pipe()
        if non_blocking:
            os.set_blocking(reader, False)
        with open(os.path.join(where, ".stdout"), "wb") as out:
            child = subprocess.Popen(argv, cwd=where, stdin=reader, stdout=out)
        os.close(reader)
        time.sleep(0.3 if non_blocking else 0.05)
        try:
            os.write(writer, b"late\r\n")
            time.sleep(0.05)
            os.write(writer, b"more")
        except BrokenPipeError:
            pass  # the driver stopped reading early: its output shows where
        os.close(writer)
        code, cpu = wait_child(child)
        problems = exit_problems(code) + waited(cpu)
        problems += compare("output", read(os.path.join(where, ".stdout")),
                            b"late\nmore\nstatus 0\nagain 0\n")
        if inject is not None:
            # The interrupted wait, then one that waits for the data.
            polls = calls(log, "poll")
            if len(polls) < 2 or "INJECTED" not in polls[0]:
                problems.append("polls: %r" % polls)
        group.row(name, problems)

    if not have_strace:
        return
    for inject in ("read:error=EINTR:when=1", "read:error=EAGAIN:when=2",
                   "read:error=EIO:when=2"):
        where = case_dir({"input": STDIN_BYTES})
        source = os.path.join(where, "input")
        argv = strace_argv(group, os.path.join(where, ".trace"), source, "read", inject)
        with open(source, "rb") as stdin:
            code, out, _ = run(argv + driver, where, stdin=stdin)
        # EIO on the read that finds the end: the lines before the last, then the status.
        expected = (b"JAH\n12\nthree\n\nstatus 5\nagain 0\n" if "EIO" in inject
                    else STDIN_COPY)
        group.row("a file, " + inject, exit_problems(code) + compare("output", out, expected))


# ---------------------------------------------------------------------------------------------
# Standard error: written whole; a failure is ignored and ends nothing.

def group_stderr(group):
    have_strace = group.need_strace()
    where = scratch()
    code, out, err = run([group.driver, "stderr", "hello"], where)
    problems = exit_problems(code) + compare("standard output", out, b"status 0\n")
    group.row("a file", problems + compare("standard error", err, b"hello"))

    # Each failure is returned with its code (EBADF, ENOSPC) and ends nothing.
    for name, script, status in [("closed", '2>&-', 9), ("/dev/full", '2>/dev/full', 28)]:
        code, out, _ = run(["bash", "-c", 'exec "$0" stderr hello ' + script, group.driver],
                           scratch())
        problems = exit_problems(code)
        problems += compare("standard output", out, b"status %d\n" % status)
        group.row("standard error " + name, problems)

    # EPIPE, and no SIGPIPE.
    reader, writer = os.pipe()
    os.close(reader)
    code, out, _ = run([group.driver, "stderr", "hello"], scratch(), stderr=writer)
    os.close(writer)
    problems = exit_problems(code) + compare("standard output", out, b"status 32\n")
    group.row("a pipe whose reader has gone", problems)

    if not have_strace:
        return
    for inject, expected, status in [("write:retval=2:when=1", b"llo", 0),
                                     ("write:error=EINTR:when=1", b"hello", 0),
                                     ("write:error=EIO:when=1", b"", 5),
                                     ("write:retval=0:when=1", b"", 5)]:
        where = scratch()
        target = os.path.join(where, "errors")
        with open(target, "wb") as err_file:
            argv = strace_argv(group, os.path.join(where, ".trace"), target, "write", inject)
            code, out, _ = run(argv + [group.driver, "stderr", "hello"], where,
                               stderr=err_file)
        problems = exit_problems(code) + compare("standard error", read(target), expected)
        problems += compare("standard output", out, b"status %d\n" % status)
        group.row("a file, " + inject, problems)


# ---------------------------------------------------------------------------------------------
# A whole file written by name ("create": writeWholeFile) and a regular file only ("regular":
# writeRegularFile): created or emptied, written in full, failures returned. A regular file only
# is never written through a symbolic link, into a FIFO or a device, and never waits for one.

ELOOP, ENXIO, EMLINK = 40, 6, 31


def group_create(group):
    have_strace = group.need_strace()
    for command in ("create", "regular"):
        create_rows(group, command, have_strace)
    regular_only_rows(group, have_strace)


def create_file(group, command, where, name, text, repeat=1, script=None, prefix=()):
    argv = [group.driver, command, name, text, str(repeat)]
    if script is not None:
        argv = ["bash", "-c", script + ' && exec "$0" "$@"'] + argv
    return run(list(prefix) + argv, where)


def create_rows(group, command, have_strace):
    """The rows both operations share, each named with its command."""
    def create(*args, **options):
        return create_file(group, command, *args, **options)

    regular = command == "regular"
    where = scratch()
    code, out, _ = create(where, "result.txt", "hello", script="umask 0")
    target = os.path.join(where, "result.txt")
    problems = exit_problems(code) + compare("output", out, b"status 0\n")
    problems += compare("contents", read(target), b"hello")
    problems += compare("mode", oct(os.stat(target).st_mode & 0o7777), oct(0o644))
    group.row(command + ": a new file", problems)

    where = case_dir({"result.txt": b"x" * 1000})
    code, out, _ = create(where, "result.txt", "abc", 2)
    problems = exit_problems(code) + compare("output", out, b"status 0\n")
    group.row(command + ": an existing longer file",
              problems + compare("contents", read(os.path.join(where, "result.txt")),
                                 b"abcabc"))

    where = case_dir({"plain": b""})
    os.mkdir(os.path.join(where, "folder"))
    # A device: written by name, refused as a regular file only.
    for name, path, status in [("a path through a regular file", "plain/result.txt", 20),
                               ("a directory", "folder", 21),
                               ("a missing directory", "missing/result.txt", 2),
                               ("/dev/full", "/dev/full", ENXIO if regular else 28)]:
        code, out, _ = create(where, path, "hello")
        group.row(command + ": " + name,
                  exit_problems(code) + compare("output", out, b"status %d\n" % status))

    # A file size limit of 1024 bytes: the write past it fails with EFBIG, without SIGXFSZ.
    where = scratch()
    code, out, _ = create(where, "result.txt", "0123456789", 300, script="ulimit -f 1")
    problems = exit_problems(code) + compare("output", out, b"status 27\n")
    size = os.path.getsize(os.path.join(where, "result.txt"))
    group.row(command + ": a file size limit", problems + compare("size", size, 1024))

    if not have_strace:
        return
    text = "0123456789"
    rows = [("?open,openat:error=EINTR:when=1..2", "?open,openat", 0, text),
            ("write:retval=3:when=1", "write", 0, text[3:]),
            ("write:error=EINTR:when=1", "write", 0, text),
            ("write:error=EAGAIN:when=1", "write", 0, text),
            ("write:error=ENOSPC:when=1", "write", 28, ""),
            # No progress and no error: a failure, not a loop and not success.
            ("write:retval=0:when=1", "write", 5, ""),
            # EPERM is error 1, the smallest code there is.
            ("?open,openat:error=EPERM:when=1", "?open,openat", 1, None),
            ("close:error=EIO:when=1", "close", 5, text)]
    if not regular:
        rows += [("fcntl:error=EBADF:when=2", "fcntl", 9, "")]
    if regular:
        # The steps between the open and the first write: each failure is returned and leaves
        # the file it found as it was; an interrupted emptying is done again.
        rows += [("?fstat,newfstatat:error=EIO:when=1", "?fstat,newfstatat", 5, "old"),
                 ("fcntl:error=EBADF:when=2", "fcntl", 9, "old"),
                 ("ftruncate:error=EIO:when=1", "ftruncate", 5, "old"),
                 ("ftruncate:error=EINTR:when=1", "ftruncate", 0, text)]
    for inject, trace, status, expected in rows:
        # An empty file is never truncated: the emptying is tried on one longer than the text.
        where = case_dir({"result.txt": b"old"} if expected == "old" else
                         {"result.txt": b"x" * 20} if trace == "ftruncate" else {})
        target = os.path.join(where, "result.txt")
        log = os.path.join(where, ".trace")
        code, out, _ = create(where, target, text,
                              prefix=strace_argv(group, log, target, trace, inject))
        problems = exit_problems(code) + compare("output", out, b"status %d\n" % status)
        if expected is None:
            problems += compare("a file made", os.path.exists(target), False)
        else:
            problems += compare("contents", read(target), expected.encode())
        group.row(command + ": injected " + inject, problems)

    # The open's flags and mode, which no failure above shows: a regular file only is emptied
    # after the open, once it is known to be one; both open without waiting and write without
    # O_NONBLOCK.
    where = scratch()
    target = os.path.join(where, "result.txt")
    log = os.path.join(where, ".trace")
    create(where, target, "x", prefix=strace_argv(group, log, target, "?open,openat,fcntl"))
    opens = calls(log, "openat")
    flags = re.search(r", (O_[A-Z_|]+), (0\d+)\)", opens[0]) if len(opens) == 1 else None
    expected = ["O_WRONLY", "O_CREAT", "O_CLOEXEC", "O_NOCTTY"]
    expected += ["O_NONBLOCK"] + (["O_NOFOLLOW"] if regular else ["O_TRUNC"])
    if flags is None:
        problems = ["open not found in %r" % opens]
    else:
        problems = compare("flags", sorted(flags.group(1).split("|")), sorted(expected))
        problems += compare("mode", flags.group(2), "0644")
    set_flags = [line for line in calls(log, "fcntl") if "F_SETFL" in line]
    if len(set_flags) != 1 or "O_NONBLOCK" in set_flags[0]:
        problems.append("O_NONBLOCK not cleared: %r" % set_flags)
    group.row(command + ": open flags and mode", problems)


def regular_only_rows(group, have_strace):
    """What stands at the name and is not a regular file: each is refused, left as it was, and
    never waited for; writeWholeFile follows a link, writes into a FIFO that has a reader and
    refuses one without, never waiting for a reader either."""
    for name, kind, status, whole_status in [
            ("a symbolic link to a file", "link", ELOOP, 0),
            ("a symbolic link to no file", "dangling", ELOOP, 0),
            ("a FIFO without a reader", "fifo", ENXIO, ENXIO),
            ("a FIFO with a reader", "fifo+reader", ENXIO, 0),
            ("a hard link to a file", "hardlink", EMLINK, 0)]:
        for command in ("regular", "create"):
            where = case_dir({"outside": b"outside"})
            target = os.path.join(where, "result.txt")
            outside = os.path.join(where, "outside")
            made = os.path.join(where, "made")
            reader = None
            if kind == "link":
                os.symlink(outside, target)
            elif kind == "hardlink":
                os.link(outside, target)
            elif kind == "dangling":
                os.symlink(made, target)
            else:
                os.mkfifo(target)
                if kind == "fifo+reader":
                    reader = os.open(target, os.O_RDONLY | os.O_NONBLOCK)
            code, out, _ = create_file(group, command, where, "result.txt", "hello")
            expected = status if command == "regular" else whole_status
            problems = exit_problems(code) + compare("output", out, b"status %d\n" % expected)
            written = b"" if command == "regular" else b"hello"
            if reader is not None:
                try:
                    got = os.read(reader, 100)
                except BlockingIOError:
                    got = b""
                os.close(reader)
                problems += compare("bytes in the FIFO", got, written)
            if kind in ("link", "hardlink"):
                problems += compare("the file outside", read(outside),
                                    written or b"outside")
            if kind == "dangling":
                problems += compare("the link's target made", os.path.exists(made),
                                    command == "create")
            if kind in ("link", "dangling"):
                kept = os.path.islink(target)
            elif kind == "hardlink":
                kept = os.stat(target).st_nlink == 2
            else:
                kept = os.path.exists(target) and not os.path.isfile(target)
            problems += compare("what stands there kept", kept, True)
            group.row("%s: %s" % (command, name), problems)


GROUPS = {
    "descriptors": group_descriptors,
    "output": group_output,
    "faults": group_faults,
    "char_device": group_char_device,
    "stdin": group_stdin,
    "stderr": group_stderr,
    "create": group_create,
}


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in GROUPS:
        print(__doc__)
        return 2
    group = Group(os.path.realpath(sys.argv[2]), os.path.realpath(sys.argv[3]))
    GROUPS[sys.argv[1]](group)
    return 1 if group.failed else 0


if __name__ == "__main__":
    sys.exit(main())
