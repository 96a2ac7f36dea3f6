"""Runs a command as an interactive shell runs a job: in a process group of
its own, in the terminal's foreground, its parent waiting in the same session
through stops and continues. Writes the job's process id on standard error
first, and exits with its status. Usage: job.py COMMAND..."""

import os
import signal
import sys

signal.signal(signal.SIGTTOU, signal.SIG_IGN)
pid = os.fork()
if pid == 0:
    os.setpgid(0, 0)
    os.tcsetpgrp(0, os.getpid())
    signal.signal(signal.SIGTTOU, signal.SIG_DFL)
    os.execv(sys.argv[1], sys.argv[1:])
try:
    os.setpgid(pid, pid)  # as the child does itself: whichever comes first
except PermissionError:
    pass  # the child has already run its command, in its own group
sys.stderr.write(f"{pid}\n")
sys.stderr.flush()
while True:
    _, status = os.waitpid(pid, os.WUNTRACED | os.WCONTINUED)
    if os.WIFEXITED(status) or os.WIFSIGNALED(status):
        sys.exit(os.waitstatus_to_exitcode(status) & 255)
