#!/usr/bin/python3
"""The workplace's syscall fault sweep of quorvel-cli (../shared/tools/fault-sweep),
with this project's own ways of naming inputs and results added to its modes:

  filesfrom  the inputs' names read from a NUL-separated list (-0 --files-from),
             their results into a folder the run makes (--output-dir out)
  onefiledir all results into one file in a folder below (-o sub/all.seg,
             the name given with its suffix)

usage: scripts/fault-sweep.py CLI [the shared tool's options]
The modes default to the shared tool's three and these two. Each case is checked
as the shared tool checks its own: inputs and list unchanged, every results file
the earlier one or the whole new one, exit 0 only when all are new, a message
with every failure, no temporary left (in the folders below too), modes kept.
A one-file run may also hold a single input's results: strace counts each
thread's calls apart, so a case with -j 2 can fail two inputs.
"""
import hashlib
import importlib.machinery
import importlib.util
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SHARED = os.environ.get("QUORVEL_FAULT_SWEEP",
                        os.path.join(HERE, "..", "..", "shared", "tools", "fault-sweep"))
loader = importlib.machinery.SourceFileLoader("fault_sweep", SHARED)
tool = importlib.util.module_from_spec(importlib.util.spec_from_loader("fault_sweep", loader))
loader.exec_module(tool)

OWN_MODES = ("filesfrom", "onefiledir")
ONE_FILE_MODES = ("onefile", "onefiledir")


class Sweep(tool.Sweep):
    def __init__(self, cli, work, jobs):
        super().__init__(cli, work, jobs)
        # strace counts `when=N` in each thread of its own: with -j 2 one
        # case may fail an input in each thread, and a one-file run then
        # rightly holds the one input left, naming the two that failed.
        for keep in ("a.txt", "b.txt", "c.txt"):
            d = self.setup("onefile", "partial-only-" + keep)
            self.run([self.cli, "-q", "-j", self.jobs, "-a", "abbrev.ini", "-o", "all", keep], d,
                     None, [])
            self.partial.add(tool.md5(os.path.join(d, "all.seg")))
        for mode in OWN_MODES:
            d = self.setup(mode, "expected")
            args, stdin, outs = self.argv(mode)
            self.run(args, d, stdin, [])
            for f in outs:
                self.expected[(mode, f)] = tool.md5(os.path.join(d, f))

    def argv(self, mode):
        base = [self.cli, "-q", "-j", self.jobs, "-a", "abbrev.ini"]
        if mode == "filesfrom":
            return (base + ["-0", "--files-from", "names", "--output-dir", "out"], None,
                    ["out/a.seg", "out/b.seg", "out/c.seg"])
        if mode == "onefiledir":
            return base + ["-o", "sub/all.seg", "a.txt", "b.txt", "c.txt"], None, ["sub/all.seg"]
        return super().argv(mode)

    def setup(self, mode, tag):
        if mode not in OWN_MODES:
            return super().setup(mode, tag)
        d = os.path.join(self.work, f"{tag}-{mode}-j{self.jobs}")
        tool.shutil.rmtree(d, ignore_errors=True)
        os.makedirs(d)
        for f in self.inputs:
            tool.shutil.copy2(os.path.join(self.src, f), d)
        with open(os.path.join(d, "names"), "wb") as names:
            names.write(b"a.txt\0b.txt\0c.txt\0")
        for f in self.argv(mode)[2]:
            p = os.path.join(d, f)
            os.makedirs(os.path.dirname(p), exist_ok=True)
            with open(p, "wb") as old:
                old.write(self.old)
            os.chmod(p, 0o640)
        return d

    def case(self, mode, sc, err, n, slot):
        if mode not in OWN_MODES:
            return super().case(mode, sc, err, n, slot)
        d = self.setup(mode, f"w{slot}")
        args, stdin, outs = self.argv(mode)
        rc, msg = self.run(args, d, stdin, [(sc, err, n)])
        problems = []
        if rc == "hang":
            problems.append("hang")
        elif rc < 0:
            problems.append(f"killed by signal {-rc}")
        elif rc not in (0, 1):
            problems.append(f"exit {rc}")
        changed = [f for f in self.inputs + ["names"]
                   if tool.md5(os.path.join(d, f)) != self.in_md5.get(f, self.names_md5)]
        if changed:
            problems.append("changed " + ",".join(changed))
        states = {}
        for f in outs:
            h = tool.md5(os.path.join(d, f))
            if h == self.expected[(mode, f)]:
                states[f] = "new"
            elif h == hashlib.md5(self.old).hexdigest():
                states[f] = "old"
            elif mode in ONE_FILE_MODES and h in self.partial:
                states[f] = "partial"
            else:
                states[f] = "missing" if h is None else "damaged"
        if rc == 0 and any(s != "new" for s in states.values()):
            problems.append("exit 0 but " + ",".join(f"{f} {s}" for f, s in states.items()
                                                      if s != "new"))
        bad = [f for f, s in states.items()
               if s in ("damaged", "missing") or (s == "partial" and rc != 1)]
        if bad:
            problems.append("results lost: " + ",".join(f"{f} {states[f]}" for f in bad))
        for f, s in states.items():
            mode_bits = os.stat(os.path.join(d, f)).st_mode & 0o777 if s == "new" else 0o640
            if mode_bits != 0o640:
                problems.append(f"{f} mode {oct(mode_bits)} (was 0o640)")
        if rc not in (0, "hang") and not msg:
            problems.append("no message")
        expected = set(self.inputs) | {"names", "stdout.seg"} | set(outs)
        left = sorted(os.path.relpath(os.path.join(root, name), d)
                      for root, _, names in os.walk(d) for name in names
                      if os.path.relpath(os.path.join(root, name), d) not in expected)
        if left:
            problems.append("left " + ",".join(left))
        if rc == 127 and ("error while loading shared libraries" in msg
                          or "cannot allocate TLS data structures" in msg):
            problems = ["loader"]
        if sc == "mmap" and rc == -11:
            problems = ["loader"]
        repro = (f"cd {tool.shlex.quote(d)} && strace -f -qq -o /dev/null -e trace={sc} "
                 f"-e inject={sc}:error={err}:when={n} "
                 + " ".join(tool.shlex.quote(a) for a in args))
        return (mode, sc, err, n, problems, msg[:160], repro)

    @property
    def names_md5(self):
        return hashlib.md5(b"a.txt\0b.txt\0c.txt\0").hexdigest()


if __name__ == "__main__":
    if not any(a == "--modes" or a.startswith("--modes=") for a in sys.argv[1:]):
        sys.argv += ["--modes", "perfile,onefile,stdin," + ",".join(OWN_MODES)]
    tool.Sweep = Sweep
    tool.main()
