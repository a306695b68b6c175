#!/usr/bin/env python3
"""Side-by-side figures for zqcust's main menu and `dialog --menu` with six items.

Both run in the same pseudo-terminal size and TERM. For each the script prints: time to the first
settled screen, on a terminal that answers a cursor-position request (ESC[6n) and on one that
never does, bytes sent for one move of the selection bar, latency from a key to the settled
screen, CPU used and wake-ups (voluntary context switches, per 5 seconds) while idle for a few
seconds, and peak resident memory; then the ratios zqcust / dialog. A screen counts as settled
when no output arrived for SETTLE seconds (the first screen: FIRST_SETTLE seconds, longer than
any wait for an answer, so that a screen held back behind a question counts). dialog asks the terminal nothing, so its figure for
the terminal that never answers is measured the same way and is its plain figure.

Then zqcust alone with its colour picker open (C in the main menu, Enter on the first colour):
the picker rewrites its sample on every pass of its key loop, so the figures are the CPU it uses,
its wake-ups and the bytes it sends while it waits for a key. Last, the goals and whether the
figures meet them.

    bench/menu_vs_dialog.py [--zqcust build/zqcust] [--config examples/zq.cfg] [--idle 3]
                            [--runs 5]

With --writers, instead: writers at once on one file. For 2, 4, 8 and 16 concurrent `zqcust --set`
calls of different keys, ROUNDS rounds each on a fresh copy of the configuration, the updates
lost (a key whose value is not the one set: must be 0) and the median and worst wall time of one
--set; then the same with each holder keeping the lock 100 ms (a shim, built here, that waits in
rename(), which a writer calls under the lock), where the worst --set is the worst wait plus its
own 100 ms; then the same 2 to 16 writers on a file system without locks (the shim makes every
flock() fail with ENOLCK, as NFS without its lock daemon does). Then --set on a file of about
100 MB (the example and comment lines), its time and peak memory beside the file's size; then
one --set at a time beside `git config --file F K V` on the same machine, ROUNDS runs each
(each run changes its value, so that both write). zqcust flushes the new file and its folder
to the disk before it answers; git config does not.

    bench/menu_vs_dialog.py --writers [--zqcust build/zqcust] [--config examples/zq.cfg]
                            [--rounds 200] [--big-mb 100]
"""
import argparse, fcntl, os, pty, select, shutil, signal, struct, subprocess, sys, tempfile, termios, time

SETTLE = 0.15
FIRST_SETTLE = 0.6
# Down as a terminal sends it, in normal and in application cursor-key mode.
DOWN_NORMAL, DOWN_APPLICATION = b"\x1b[B", b"\x1bOB"


def spawn(argv, rows, cols, term):
    pid, fd = pty.fork()
    if pid == 0:
        os.environ["TERM"] = term
        os.environ.setdefault("LANG", "C.UTF-8")
        os.execvp(argv[0], argv)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
    return pid, fd


class Keys:
    """Follows the cursor-key mode the program sets, as a terminal does."""
    def __init__(self):
        self.application = False

    def watch(self, chunk):
        on, off = chunk.rfind(b"\x1b[?1h"), chunk.rfind(b"\x1b[?1l")
        if on != off:
            self.application = on > off

    def down(self):
        return DOWN_APPLICATION if self.application else DOWN_NORMAL


def read_until_settled(fd, keys, limit=10.0, answer=True, settle=SETTLE):
    """Reads until `settle` seconds pass without output; returns (bytes, time of the last byte).
    `answer` False plays a terminal that never answers a cursor-position request."""
    data, last, start = b"", None, time.monotonic()
    while time.monotonic() - start < limit:
        ready, _, _ = select.select([fd], [], [], settle)
        if not ready:
            if last is not None:
                break
            continue
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            break
        if not chunk:
            break
        data += chunk
        last = time.monotonic()
        keys.watch(chunk)
        # zqcust draws one line character at row 2, column 1 and asks where the cursor went:
        # answer as a terminal that draws it one column wide.
        if answer and b"\x1b[6n" in chunk:
            os.write(fd, b"\x1b[2;2R")
    return data, last


def cpu_seconds(pid):
    """CPU time used so far: nanoseconds from schedstat where the kernel has it, else ticks."""
    try:
        with open("/proc/%d/schedstat" % pid) as f:
            return int(f.read().split()[0]) / 1e9
    except (OSError, ValueError, IndexError):
        pass
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    ticks = os.sysconf("SC_CLK_TCK")
    return (int(fields[11]) + int(fields[12])) / ticks


def wakeups(pid):
    """Times the process has gone to sleep of its own accord so far (each sleep ends in a
    wake-up)."""
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("voluntary_ctxt_switches:"):
                return int(line.split()[1])
    return 0


def peak_rss_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def first_screen_unanswered(argv, rows, cols, term):
    """Time to the first settled screen on a terminal that never answers ESC[6n."""
    start = time.monotonic()
    pid, fd = spawn(argv, rows, cols, term)
    _, last = read_until_settled(fd, Keys(), answer=False, settle=FIRST_SETTLE)
    stop(pid, fd)
    return (last - start) if last else float("nan")


def measure(name, argv, rows, cols, term, idle):
    unanswered = first_screen_unanswered(argv, rows, cols, term)
    start = time.monotonic()
    pid, fd = spawn(argv, rows, cols, term)
    keys = Keys()
    first, last = read_until_settled(fd, keys, settle=FIRST_SETTLE)
    first_screen = (last - start) if last else float("nan")
    # One move of the bar, to warm up, then the measured one.
    os.write(fd, keys.down())
    read_until_settled(fd, keys)
    sent = time.monotonic()
    os.write(fd, keys.down())
    moved, last = read_until_settled(fd, keys)
    latency = (last - sent) if last else float("nan")
    cpu0, woken0 = cpu_seconds(pid), wakeups(pid)
    time.sleep(idle)
    idle_cpu = (cpu_seconds(pid) - cpu0) / idle * 100.0
    idle_wakeups = (wakeups(pid) - woken0) * 5.0 / idle
    rss = peak_rss_kib(pid)
    if rss == 0:
        sys.exit("%s ended before it could be measured" % name)
    stop(pid, fd)
    return {"name": name, "first screen s": first_screen, "1st, no answer s": unanswered,
            "first screen bytes": len(first), "bar move bytes": len(moved),
            "key latency s": latency, "idle CPU %": idle_cpu, "idle wakeups /5s": idle_wakeups,
            "peak RSS KiB": rss}


def idle_figures(pid, fd, seconds):
    """CPU (percent of one core), wake-ups per 5 seconds and bytes sent while the program waits
    `seconds` for a key."""
    cpu0, woken0, sent, end = cpu_seconds(pid), wakeups(pid), 0, time.monotonic() + seconds
    while True:
        left = end - time.monotonic()
        if left <= 0:
            break
        ready, _, _ = select.select([fd], [], [], left)
        if ready:
            try:
                chunk = os.read(fd, 65536)
            except OSError:
                break
            if not chunk:
                break
            sent += len(chunk)
    woken = (wakeups(pid) - woken0) * 5.0 / seconds
    return (cpu_seconds(pid) - cpu0) / seconds * 100.0, woken, sent


def stop(pid, fd):
    os.kill(pid, signal.SIGTERM)
    try:
        while True:
            ready, _, _ = select.select([fd], [], [], 1.0)
            if not ready or not os.read(fd, 65536):
                break
    except OSError:
        pass
    os.waitpid(pid, 0)
    os.close(fd)


def measure_picker(argv, rows, cols, term, idle):
    """zqcust with the colour picker open on the first colour, left alone for `idle` seconds."""
    pid, fd = spawn(argv, rows, cols, term)
    keys = Keys()
    read_until_settled(fd, keys)
    os.write(fd, b"c")
    page, _ = read_until_settled(fd, keys)
    os.write(fd, b"\r")
    picker, _ = read_until_settled(fd, keys)
    if "Color".encode() not in page or "012345678 abcdfghi".encode() not in picker:
        stop(pid, fd)
        sys.exit("the colour picker did not open")
    cpu, woken, sent = idle_figures(pid, fd, idle)
    stop(pid, fd)
    return {"picker idle CPU %": cpu, "picker wakeups /5s": woken, "picker idle bytes": sent}


# Keys the example holds, each set by one writer to a value it does not hold.
WRITER_SETTINGS = ["a_pf=$11", "ZQSHUTTIME=999", "[F05]=Erase;del %f", "o_wc=1", "a_gl=$1f",
                   "a_gm=$2e", "m_menu[2]=Free;chkdsk $l:", "\\[F02]=Help;more readme.txt",
                   "a_ms=$1e", "a_bm=$17", "a_be=$5f", "a_ke=$5e", "a_bp=$2f", "a_kp=$27",
                   "a_fm=$1b", "a_tr=$18"]

# The shim a writer runs under: ZQ_SHIM_HOLD_MS makes rename() wait first (the writer holds the
# lock meanwhile); ZQ_SHIM_NO_FLOCK makes flock() fail with ENOLCK, as on a file system without
# locks.
SHIM_SOURCE = r"""
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
int flock(int fd, int operation) {
    static int (*real)(int, int);
    if (getenv("ZQ_SHIM_NO_FLOCK")) { errno = ENOLCK; return -1; }
    if (!real) real = (int (*)(int, int))dlsym(RTLD_NEXT, "flock");
    return real(fd, operation);
}
int rename(const char* from, const char* to) {
    static int (*real)(const char*, const char*);
    const char* ms = getenv("ZQ_SHIM_HOLD_MS");
    if (ms) {
        long n = atol(ms);
        struct timespec t = {n / 1000, (n % 1000) * 1000000L};
        while (nanosleep(&t, &t) != 0) {}
    }
    if (!real) real = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
    return real(from, to);
}
"""


def build_shim(work):
    source = os.path.join(work, "lock_shim.c")
    shim = os.path.join(work, "lock_shim.so")
    with open(source, "w") as f:
        f.write(SHIM_SOURCE)
    subprocess.run(["cc", "-shared", "-fPIC", "-O2", "-o", shim, source, "-ldl"], check=True)
    return shim


def listed(zqcust, config):
    """The file's keys and values as --list prints them."""
    out = subprocess.run([zqcust, "--list", config], capture_output=True, check=True).stdout
    return dict(line.split(b"\t", 1) for line in out.splitlines())


def run_together(argvs, env=None):
    """Starts every command at once; the wall time of each, whether every one exited 0, and the
    largest peak resident memory among them (KiB)."""
    started, ended, ok, peak = {}, {}, True, 0
    quiet = [(os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0),
             (os.POSIX_SPAWN_OPEN, 2, os.devnull, os.O_WRONLY, 0)]
    for argv in argvs:
        # posix_spawn, not Popen: Popen reaps children of its own, which os.wait4() must see.
        pid = os.posix_spawnp(argv[0], argv, env or os.environ, file_actions=quiet)
        started[pid] = time.monotonic()
    while len(ended) < len(started):
        pid, status, usage = os.wait4(-1, 0)
        if pid in started:
            ended[pid] = time.monotonic()
            ok = ok and os.WIFEXITED(status) and os.WEXITSTATUS(status) == 0
            peak = max(peak, usage.ru_maxrss)
    return [ended[p] - started[p] for p in started], ok, peak


def median_worst(times):
    times = sorted(times)
    return times[len(times) // 2], times[-1]


def lone_set(zqcust, source, config, runs, env=None):
    """The median wall time of one --set alone (each run changes its value)."""
    shutil.copyfile(source, config)
    times = []
    for i in range(runs):
        took, _, _ = run_together([[zqcust, "--set", "ZQSHUTTIME=%d" % (100 + i % 2), config]],
                                  env)
        times += took
    return median_worst(times)[0]


def writers_table(zqcust, source, config, rounds, title, env=None, own=None):
    """2, 4, 8 and 16 writers at once, ROUNDS rounds each: updates lost, median and worst; with
    `own` (one --set's own time under the lock), the worst wait: the worst --set less that."""
    print(title)
    print("%-8s %14s %16s %16s %8s %10s%s" % ("writers", "updates lost", "median s/--set",
                                               "worst s/--set", "failed", "lock files",
                                               "  worst wait s" if own else ""))
    for n in (2, 4, 8, 16):
        settings = WRITER_SETTINGS[:n]
        shutil.copyfile(source, config)
        for setting in settings:
            subprocess.run([zqcust, "--set", setting, config], check=True)
        expected = listed(zqcust, config)
        lost, failed, times, left = 0, 0, [], 0
        for _ in range(rounds):
            shutil.copyfile(source, config)
            took, ok, _ = run_together([[zqcust, "--set", s, config] for s in settings], env)
            times += took
            failed += 0 if ok else 1
            now = listed(zqcust, config)
            lost += sum(1 for s in settings if now[s.split("=", 1)[0].encode()] !=
                        expected[s.split("=", 1)[0].encode()])
            left += len(os.listdir(os.path.dirname(config))) - 1
        median, worst = median_worst(times)
        print("%-8d %14d %16.5f %16.5f %8d %10d%s" % (n, lost, median, worst, failed, left,
                                                     "  %12.5f" % (worst - own) if own else ""))


def big_file(zqcust, source, work, megabytes):
    """--set on a file of about `megabytes` MB: its time and peak memory beside its size."""
    config = os.path.join(work, "big.cfg")
    line = b"# " + b"x" * 97 + b"\r\n"
    with open(source, "rb") as f:
        head = f.read()
    with open(config, "wb") as f:
        f.write(head)
        block = line * 10000
        for _ in range(megabytes * 1000000 // len(block)):
            f.write(block)
    size = os.path.getsize(config)

    def measured(path, value):
        """One --set: its wall time, peak memory (KiB) and whether it exited 0. Under
        /usr/bin/time where there is one: the peak a spawned child reports includes the memory
        of the process that spawned it, before its exec."""
        argv = [zqcust, "--set", "ZQSHUTTIME=%d" % value, path]
        if not os.path.exists("/usr/bin/time"):
            took, ok, peak = run_together([argv])
            return took[0], peak, ok
        start = time.monotonic()
        r = subprocess.run(["/usr/bin/time", "-f", "%M"] + argv, capture_output=True)
        took = time.monotonic() - start
        return took, int(r.stderr.split()[-1]), r.returncode == 0

    runs = sorted(measured(config, 200 + i) for i in range(3))
    took, peak, ok = runs[len(runs) // 2]
    # The program's own memory, whatever the file: a --set on the small example.
    small = os.path.join(work, "small.cfg")
    shutil.copyfile(source, small)
    _, base, _ = measured(small, 201)
    print("--set on a big file (median of 3); the program alone, on the example: %.1f MB"
          % (base * 1024 / 1e6))
    print("%-10s %10s %16s %14s %22s %8s" % ("file MB", "s/--set", "peak memory MB",
                                             "peak / size", "(peak - program) / size", "status"))
    print("%-10.1f %10.3f %16.1f %14.2f %22.2f %8s" % (
        size / 1e6, took, peak * 1024 / 1e6, peak * 1024 / size, (peak - base) * 1024 / size,
        "0" if ok else "FAILED"))
    os.remove(config)


def writers(zqcust, source, rounds, megabytes):
    work = tempfile.mkdtemp(prefix="zqcust-writers-")
    shim = build_shim(work)
    folder = os.path.join(work, "file")
    os.mkdir(folder)
    config = os.path.join(folder, "zq.cfg")
    writers_table(zqcust, source, config, rounds,
                  "concurrent zqcust --set, different keys, %d rounds each" % rounds)
    held = dict(os.environ, LD_PRELOAD=shim, ZQ_SHIM_HOLD_MS="100")
    own = lone_set(zqcust, source, config, 10, held)
    writers_table(zqcust, source, config, max(2, rounds // 20),
                  "the same, each holder keeping the lock 100 ms (one --set alone: %.3f s), "
                  "%d rounds each" % (own, max(2, rounds // 20)), held, own)
    lockless = dict(os.environ, LD_PRELOAD=shim, ZQ_SHIM_NO_FLOCK="1")
    writers_table(zqcust, source, config, rounds,
                  "the same without locks on the file system (flock fails with ENOLCK), "
                  "%d rounds each" % rounds, lockless)
    big_file(zqcust, source, work, megabytes)
    print("one writer at a time, %d runs each" % rounds)
    print("%-36s %16s %16s" % ("command", "median s", "worst s"))
    shutil.copyfile(source, config)
    zq_times = []
    for i in range(rounds):
        took, _, _ = run_together([[zqcust, "--set", "ZQSHUTTIME=%d" % (100 + i % 2), config]])
        zq_times += took
    git_config = os.path.join(work, "git.cfg")
    git_times = []
    if shutil.which("git"):
        for i in range(rounds):
            took, _, _ = run_together([["git", "config", "--file", git_config, "zq.shuttime",
                                        str(100 + i % 2)]])
            git_times += took
    print("%-36s %16.5f %16.5f" % (("zqcust --set F ZQSHUTTIME=V",) + median_worst(zq_times)))
    if git_times:
        print("%-36s %16.5f %16.5f" % (("git config --file F zq.shuttime V",) +
                                       median_worst(git_times)))
    else:
        print("git config --file F K V: no git on this machine")
    shutil.rmtree(work, ignore_errors=True)


def median_of(runs, run):
    """Each figure's median over `runs` runs (the programs alternate runs, so load spreads)."""
    results = [run() for _ in range(runs)]
    return {k: sorted(r[k] for r in results)[len(results) // 2] for k in results[0]
            if k != "name"}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    top = os.path.dirname(here)
    ap = argparse.ArgumentParser()
    ap.add_argument("--zqcust", default=os.path.join(top, "build", "zqcust"))
    ap.add_argument("--config", default=os.path.join(top, "examples", "zq.cfg"))
    ap.add_argument("--idle", type=float, default=3.0)
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--rows", type=int, default=25)
    ap.add_argument("--cols", type=int, default=80)
    ap.add_argument("--term", default="xterm-256color")
    ap.add_argument("--writers", action="store_true",
                    help="writers at once on one file, instead of the menu beside dialog")
    ap.add_argument("--rounds", type=int, default=200)
    ap.add_argument("--big-mb", type=int, default=100)
    a = ap.parse_args()
    if a.writers:
        writers(a.zqcust, a.config, a.rounds, a.big_mb)
        return
    if shutil.which("dialog") is None:
        print("installing dialog ...", file=sys.stderr)
        sudo = [] if os.geteuid() == 0 else ["sudo"]
        subprocess.run(sudo + ["apt-get", "install", "-y", "-qq", "dialog"], check=True)
    work = tempfile.mkdtemp(prefix="zqcust-bench-")
    config = os.path.join(work, "zq.cfg")
    shutil.copyfile(a.config, config)
    dialog_argv = ["dialog", "--menu", "ZQ riva", "12", "30", "6",
                   "F", "function keys", "M", "menu", "O", "options",
                   "C", "display colours", "S", "save", "Q", "quit"]
    zq = median_of(a.runs, lambda: measure("zqcust", [a.zqcust, config], a.rows, a.cols,
                                            a.term, a.idle))
    dialog = median_of(a.runs, lambda: measure("dialog", dialog_argv, a.rows, a.cols, a.term,
                                                a.idle))
    picker = median_of(a.runs, lambda: measure_picker([a.zqcust, config], a.rows, a.cols,
                                                      a.term, a.idle))
    shutil.rmtree(work, ignore_errors=True)
    keys = list(zq)
    print("medians of %d runs each, %dx%d, TERM=%s" % (a.runs, a.cols, a.rows, a.term))
    print("%-20s %14s %14s %10s" % ("figure", "zqcust", "dialog", "ratio"))
    for k in keys:
        z, d = zq[k], dialog[k]
        ratio = (z / d) if d else float("inf") if z else 1.0
        print("%-20s %14.5f %14.5f %10.3f" % (k, z, d, ratio))
    print("zqcust, colour picker open, idle for %.1f s" % a.idle)
    for k, v in picker.items():
        print("%-20s %14.5f" % (k, v))
    print("dialog asks the terminal nothing: its two first-screen figures are both its plain one")
    goals = [
        ("first screen, answered <= dialog's", zq["first screen s"] <= dialog["first screen s"]),
        ("first screen, no answer <= dialog's",
         zq["1st, no answer s"] <= dialog["1st, no answer s"]),
        ("idle wake-ups on the menu < 1 in 5 s", zq["idle wakeups /5s"] < 1),
        ("idle wake-ups in the picker < 1 in 5 s", picker["picker wakeups /5s"] < 1),
    ]
    for goal, met in goals:
        print("goal: %-40s %s" % (goal, "met" if met else "MISSED"))


if __name__ == "__main__":
    main()
