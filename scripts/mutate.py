#!/usr/bin/env python3
"""Mutation testing of the C++ code: plants one fault at a time in the lines a change touched
(or in the files named), runs the tests that cover that file, and prints every fault the tests
let through (a survivor) with its file:line and what was changed. See docs/mutation.md.

  scripts/mutate.py [--base REV] [--copies N] [--jobs N] [--preset NAME] [--scratch DIR] [--list]
                    [PATH...]
    PATH...      every line of these files, or of the .cpp and .h files under these folders;
                 without any, the lines `git diff BASE` shows added or changed (the working
                 tree, so uncommitted changes too)
    --base REV   what the change is measured from; default the merge base with main, or HEAD~1
                 on main itself
    --copies N   scratch copies tried side by side, 1 to 8 (default 4)
    --jobs N     build jobs of each copy (default 8 / copies); its tests run two per job
    --preset NAME  the build the tests run in (default: default); the sanitize preset also kills
                 a fault that reads or writes out of bounds, at some five times the cost
    --scratch DIR  where the copies and their build folders live (default: a folder beside the
                 repository, <repository>-mutation-scratch); kept between runs, so that a later
                 run rebuilds only what changed
    --list       print the faults that would be planted, and stop

A fault is killed when a test that covers its file fails or times out, and survives when they
all pass. One that does not compile is counted apart and is no mutant. The tests that cover a
file are those whose program (or a program they are given) is built from it or from a source that
includes it, as the build's dependency graph says; a test given the whole build (the install and
package tests) covers every file. The page's modules (web/*.js) are mutated by
scripts/mutate-web.sh.
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import threading
import time
from dataclasses import dataclass
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
# Code that is mutated: sources of the library, the engine, the core and the programs, not the
# tests and tools around them.
NOT_MUTATED = ("tests/", "fuzz/", "bench/", "web/tests/")


def run(command, cwd=None, **kwargs):
    return subprocess.run(command, cwd=cwd, text=True, capture_output=True, **kwargs)


def git(*arguments):
    result = run(["git", *arguments], cwd=ROOT)
    if result.returncode != 0:
        sys.exit(f"mutate: git {' '.join(arguments)}: {result.stderr.strip()}")
    return result.stdout


# --- what to mutate ------------------------------------------------------------------------------


def is_cpp(path):
    return path.endswith((".cpp", ".h")) and not path.startswith(NOT_MUTATED)


def is_page_module(path):
    return re.fullmatch(r"web/[^/]+\.js", path) is not None and path != "web/service_worker.js"


def default_base():
    if run(["git", "rev-parse", "--verify", "-q", "main"], cwd=ROOT).returncode == 0:
        base = git("merge-base", "HEAD", "main").strip()
        if base != git("rev-parse", "HEAD").strip():
            return base
    return "HEAD~1"


def changed_lines(base):
    """{file: set of line numbers} of the C++ lines added or changed since base, and the page's
    modules' as Stryker names them (file:from-to)."""
    lines = {}
    page = []
    current = None
    for line in git("diff", "-U0", "--no-color", base, "--", "*.cpp", "*.h", "web/*.js").splitlines():
        if line.startswith("+++ "):
            current = line[6:] if line.startswith("+++ b/") else None
        elif line.startswith("@@") and current:
            start, _, count = re.match(r"@@ -\S+ \+(\d+)(,(\d+))? @@", line).groups()
            start, count = int(start), 1 if count is None else int(count)
            if is_cpp(current):
                lines.setdefault(current, set()).update(range(start, start + count))
            elif is_page_module(current) and count > 0:
                page.append(f"{current}:{start}-{start + count - 1}")
    return lines, page


def named_lines(paths):
    """{file: None} (every line) of the files named, or under the folders named, and the page's
    modules among them."""
    tracked = git("ls-files", "--", *paths).splitlines()
    return {path: None for path in tracked if is_cpp(path)}, [p for p in tracked if is_page_module(p)]


# --- the faults ----------------------------------------------------------------------------------


def code_only(text):
    """The text with comments, strings and character literals blanked (same length), so that an
    operator is only ever found in code."""
    out = list(text)
    at = 0
    n = len(text)

    def blank(start, end):
        for k in range(start, end):
            if out[k] != "\n":
                out[k] = " "

    while at < n:
        c = text[at]
        if text.startswith("//", at):
            end = text.find("\n", at)
            end = n if end < 0 else end
        elif text.startswith("/*", at):
            end = text.find("*/", at + 2)
            end = n if end < 0 else end + 2
        elif c == "R" and text.startswith('R"', at) and not (at and text[at - 1].isalnum()):
            delimiter = text[at + 2 : text.index("(", at)]
            end = text.index(")" + delimiter + '"', at) + len(delimiter) + 2
        elif c in "\"'":
            # A quote between digits is a digit separator (10'000), not a character literal.
            if c == "'" and at and text[at - 1].isalnum() and at + 1 < n and text[at + 1].isalnum():
                at += 1
                continue
            end = at + 1
            while end < n and text[end] != c:
                end += 2 if text[end] == "\\" else 1
            end += 1
        else:
            at += 1
            continue
        blank(at, end)
        at = end
    return "".join(out)


@dataclass
class Mutant:
    file: str
    line: int  # 1-based
    operator: str
    original: str  # the line as it is
    mutated: str  # the line with the fault

    def place(self):
        return f"{self.file}:{self.line}"

    def describe(self):
        return f"{self.place()}: {self.operator}: {self.original.strip()}  =>  {self.mutated.strip()}"


NEGATED = {"==": "!=", "!=": "==", "<": ">=", ">=": "<", ">": "<=", "<=": ">"}
MOVED = {"<": "<=", "<=": "<", ">": ">=", ">=": ">"}
# Binary operators stand between spaces in our formatting (clang-format), which tells a comparison
# from a template's brackets and a logical && from an rvalue reference.
COMPARISON = re.compile(r"(?<= )(==|!=|<=|>=|<|>)(?= )")
LOGICAL = re.compile(r"(?<= )(&&|\|\|)(?= )")
NOT = re.compile(r"!(?!=)")
ZERO_OR_ONE = re.compile(r"(?<![\w.'])([01])(?=[uUlL]{0,3}(?![\w.']))")
CONSTANT_COMPARED = [
    re.compile(r"(?<= )(?:==|!=|<=|>=|<|>) (\d+)(?=[uUlL]{0,3}(?![\w.']))"),
    re.compile(r"(?<![\w.'])(\d+)[uUlL]{0,3} (?:==|!=|<=|>=|<|>) "),
]
CALL_STATEMENT = re.compile(
    r"^\s*(static_cast<void>\()?(::)?[A-Za-z_]\w*(::\w+)*((\.|->)\w+)*(<[^;=]*>)?\(.*\)\)?;\s*$"
)
KEYWORDS = {"return", "if", "while", "for", "switch", "sizeof", "delete", "throw", "case"}
RETURN = re.compile(r"^\s*return\b.*;\s*$")
BRANCH_OPENED = re.compile(r"^\s*(\} )?(if|else)\b.*\{\s*$")


def balanced(code):
    return code.count("(") == code.count(")")


def mutants_of_line(file, number, line, code, previous_code):
    """Every fault of the operators on one line; code is the line with comments and strings
    blanked, previous_code the last line of code before it."""
    found = []

    def replaced(start, end, new, operator):
        found.append(Mutant(file, number, operator, line, line[:start] + new + line[end:]))

    for m in COMPARISON.finditer(code):
        op = m.group(1)
        replaced(m.start(1), m.end(1), NEGATED[op], f"flip {op} to {NEGATED[op]}")
        if op in MOVED:
            replaced(m.start(1), m.end(1), MOVED[op], f"move the boundary {op} to {MOVED[op]}")
    for pattern in CONSTANT_COMPARED:
        for m in pattern.finditer(code):
            k = int(m.group(1))
            for new in (k + 1, k - 1):
                if new >= 0:
                    replaced(m.start(1), m.end(1), str(new), f"compare with {new}, not {k}")
    for m in NOT.finditer(code):
        replaced(m.start(), m.end(), "", "drop a !")
    for m in LOGICAL.finditer(code):
        other = "||" if m.group(1) == "&&" else "&&"
        replaced(m.start(1), m.end(1), other, f"swap {m.group(1)} for {other}")
    for m in ZERO_OR_ONE.finditer(code):
        other = "1" if m.group(1) == "0" else "0"
        replaced(m.start(1), m.end(1), other, f"the constant {m.group(1)} made {other}")
    statement = CALL_STATEMENT.match(code)
    first_word = re.match(r"\s*(?:static_cast<void>\()?(\w+)", code)
    if statement and balanced(code) and first_word.group(1) not in KEYWORDS:
        replaced(0, len(line), "", "delete the call")
    if RETURN.match(code) and balanced(code) and BRANCH_OPENED.match(previous_code or ""):
        replaced(0, len(line), "", "delete the early return")
    # One fault may be reached by two operators (x < 1 made x < 0): planted once.
    unique = {}
    for mutant in found:
        unique.setdefault(mutant.mutated, mutant)
    return list(unique.values())


def mutants_of_file(file, wanted):
    text = (ROOT / file).read_text()
    lines = text.split("\n")
    code_lines = code_only(text).split("\n")
    found = []
    previous_code = None
    continued = False  # inside a preprocessor line that goes on past a backslash
    for index, (line, code) in enumerate(zip(lines, code_lines)):
        directive = continued or code.lstrip().startswith("#")
        continued = directive and line.endswith("\\")
        # A static_assert holds or the code does not build: no fault in one can pass the tests.
        compile_time = code.lstrip().startswith("static_assert")
        if not directive and not compile_time and (wanted is None or index + 1 in wanted):
            found += mutants_of_line(file, index + 1, line, code, previous_code)
        if code.strip():
            previous_code = code
    return found


# --- the scratch copies --------------------------------------------------------------------------


def source_files():
    listed = git("ls-files", "-z", "--cached", "--others", "--exclude-standard").split("\0")
    return [path for path in listed if path and (ROOT / path).is_file()]


def sync(copy):
    """Makes copy's sources the working tree's: a file is written only where its content differs,
    so that the build in the copy rebuilds no more than that."""
    files = source_files()
    for path in files:
        source = ROOT / path
        target = copy / path
        content = source.read_bytes()
        if not target.is_file() or target.read_bytes() != content:
            target.parent.mkdir(parents=True, exist_ok=True)
            target.write_bytes(content)
            shutil.copymode(source, target)
    manifest = copy / ".mutate-files"
    if manifest.is_file():
        for gone in set(manifest.read_text().split("\n")) - set(files):
            if gone:
                (copy / gone).unlink(missing_ok=True)
    manifest.write_text("\n".join(files))


def build_folder(preset):
    return "build" if preset == "default" else "build-" + preset


def build(copy, preset, jobs):
    if not (copy / build_folder(preset) / "CMakeCache.txt").is_file():
        configured = run(["cmake", "--preset", preset], cwd=copy)
        if configured.returncode != 0:
            sys.exit(f"mutate: cannot configure {copy}:\n{configured.stdout}{configured.stderr}")
    return run(["cmake", "--build", build_folder(preset), "-j", str(jobs)], cwd=copy)


# --- which tests cover which file ----------------------------------------------------------------


def tests_of(copy, preset):
    shown = run(["ctest", "--test-dir", build_folder(preset), "--show-only=json-v1"], cwd=copy)
    return json.loads(shown.stdout)["tests"]


def coverage(copy, preset, tests):
    """{test number: set of source files it covers, or None for every file}."""
    built = copy / build_folder(preset)
    ninja = ["ninja", "-C", str(built)]
    # Which objects include each header of ours.
    objects_of = {}
    current = None
    for line in run([*ninja, "-t", "deps"]).stdout.splitlines():
        if line and not line.startswith(" "):
            current = line.split(":")[0]
        elif line.strip() and current:
            header = os.path.relpath(os.path.join(built, line.strip()), copy)
            objects_of.setdefault(header, set()).add(current)
    inputs_of = {}

    def files_of(target):
        if target not in inputs_of:
            result = run([*ninja, "-t", "inputs", target])
            inputs = set(result.stdout.split()) if result.returncode == 0 else set()
            files = {os.path.relpath(p, copy) for p in inputs if p.startswith(str(copy) + "/")}
            files |= {h for h, objects in objects_of.items() if objects & inputs}
            inputs_of[target] = files
        return inputs_of[target]

    covered = {}
    for number, test in enumerate(tests, 1):
        files = set()
        for argument in test.get("command", []):
            if argument in (str(built), str(copy)) or argument.endswith("=" + str(copy)):
                files = None  # the whole build or source: the install, package and subproject tests
                break
            if argument.startswith(str(built) + "/"):
                files |= files_of(os.path.relpath(argument, built))
        covered[number] = files
    return covered


# --- running ------------------------------------------------------------------------------------


FAILED = re.compile(r"^\s*\d+ - (.+?) \(([^()]*)\)$")


PASSED = re.compile(r"Test +#(\d+): .* Passed +([\d.]+) sec")


def run_tests(copy, preset, numbers, jobs, timeout, took=None):
    """None when every test passed, else the first that failed or timed out; each passed test's
    time into took, when given."""
    command = ["ctest", "--preset", preset, "-I", "0,0,0," + ",".join(map(str, numbers)),
               "--stop-on-failure", "--timeout", str(timeout), "-j", str(2 * jobs)]
    result = run(command, cwd=copy)
    if took is not None:
        for m in PASSED.finditer(result.stdout):
            took[int(m.group(1))] = float(m.group(2))
    if result.returncode == 0:
        return None
    failures = result.stdout.partition("The following tests FAILED:")[2]
    for line in failures.splitlines():
        m = FAILED.match(line)
        if m:
            return m.group(1) + (" (timed out)" if m.group(2) == "Timeout" else "")
    return "the test run itself failed"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("paths", nargs="*")
    parser.add_argument("--base")
    parser.add_argument("--copies", type=int, default=4)
    parser.add_argument("--jobs", type=int)
    parser.add_argument("--preset", default="default")
    parser.add_argument("--scratch", type=Path, default=ROOT.parent / (ROOT.name + "-mutation-scratch"))
    parser.add_argument("--list", action="store_true")
    options = parser.parse_args()
    if not 1 <= options.copies <= 8:
        parser.error("--copies takes 1 to 8")
    wanted, page = named_lines(options.paths) if options.paths else changed_lines(options.base or default_base())
    mutants = [m for file in sorted(wanted) for m in mutants_of_file(file, wanted[file])]
    if options.list:
        for mutant in mutants:
            print(mutant.describe())
        print(f"{len(mutants)} mutants in {len(wanted)} files" + (f"; the page's {', '.join(page)} by "
              "scripts/mutate-web.sh" if page else ""))
        return 0
    status = mutate_cpp(options, wanted, mutants) if mutants else 0
    if page:
        status |= subprocess.run([str(ROOT / "scripts" / "mutate-web.sh"), *page]).returncode
    return status


def mutate_cpp(options, wanted, mutants):
    started = time.monotonic()
    jobs = options.jobs or max(1, 8 // options.copies)
    copies = [options.scratch.resolve() / f"copy-{k}" for k in range(options.copies)]
    print(f"mutate: {len(mutants)} mutants in {len(wanted)} files; building {len(copies)} copies "
          f"in {options.scratch}", file=sys.stderr)

    unbuilt = []

    def prepare(copy):
        # A run stopped half way may have left a fault in a copy: the sync takes it out.
        copy.mkdir(parents=True, exist_ok=True)
        sync(copy)
        built = build(copy, options.preset, jobs)
        if built.returncode != 0:
            unbuilt.append(f"mutate: the unchanged code does not build in {copy}:\n{built.stdout[-3000:]}")

    threads = [threading.Thread(target=prepare, args=(copy,)) for copy in copies]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    if unbuilt:
        sys.exit(unbuilt[0])

    tests = tests_of(copies[0], options.preset)
    covered = coverage(copies[0], options.preset, tests)
    tests_for = {}
    for file in wanted:
        tests_for[file] = [n for n, files in covered.items() if files is None or file in files]
    # The tests as they stand must pass, or they tell nothing; their time sets the time-out.
    every = sorted({n for numbers in tests_for.values() for n in numbers})
    baseline_start = time.monotonic()
    broken = set()
    took = {}
    while every:
        failed = run_tests(copies[0], options.preset, every, jobs, 600, took)
        if failed is None:
            break
        number = next(n for n in every if tests[n - 1]["name"] == failed.removesuffix(" (timed out)"))
        print(f"mutate: {failed} fails on the unchanged code; left out", file=sys.stderr)
        broken.add(number)
        every.remove(number)
    baseline = time.monotonic() - baseline_start
    timeout = int(60 + 3 * baseline)
    # The quick tests first, and the slow ones only for a fault they all let through: most
    # faults are killed in seconds.
    for file in tests_for:
        kept = [n for n in tests_for[file] if n not in broken]
        quick = [n for n in kept if took.get(n, 0.0) < 1.0]
        tests_for[file] = [group for group in (quick, [n for n in kept if n not in quick]) if group]
    print(f"mutate: the unchanged code passes its {len(every)} tests in {baseline:.0f} s; "
          f"each mutant's tests time out after {timeout} s", file=sys.stderr)

    queue = list(mutants)
    lock = threading.Lock()
    results = []  # (mutant, outcome, detail)

    def work(copy):
        while True:
            with lock:
                if not queue:
                    return
                mutant = queue.pop(0)
            groups = tests_for[mutant.file]
            tried = time.monotonic()
            if not groups:
                outcome, detail = "survived", "no test covers it"
            else:
                path = copy / mutant.file
                original = path.read_text()
                lines = original.split("\n")
                lines[mutant.line - 1] = mutant.mutated
                path.write_text("\n".join(lines))
                try:
                    if build(copy, options.preset, jobs).returncode != 0:
                        outcome, detail = "not built", ""
                    else:
                        failed = None
                        for numbers in groups:
                            failed = failed or run_tests(copy, options.preset, numbers, jobs, timeout)
                        outcome, detail = ("killed", failed) if failed else ("survived", "")
                finally:
                    path.write_text(original)
            with lock:
                results.append((mutant, outcome, detail))
                print(f"[{len(results)}/{len(mutants)}, {time.monotonic() - tried:.0f} s] {outcome}: "
                      f"{mutant.describe()}" + (f" ({detail})" if detail else ""), file=sys.stderr,
                      flush=True)

    threads = [threading.Thread(target=work, args=(copy,)) for copy in copies]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()

    order = {id(m): k for k, m in enumerate(mutants)}
    results.sort(key=lambda r: order[id(r[0])])
    survivors = [(m, d) for m, outcome, d in results if outcome == "survived"]
    counted = [r for r in results if r[1] != "not built"]
    print(f"\nSurvivors ({len(survivors)}):")
    for mutant, detail in survivors:
        print("  " + mutant.describe() + (f" ({detail})" if detail else ""))
    minutes, seconds = divmod(int(time.monotonic() - started), 60)
    print(f"\n{len(counted)} mutants: {len(counted) - len(survivors)} killed, {len(survivors)} "
          f"survived; {len(results) - len(counted)} did not build; {minutes} min {seconds} s "
          f"with {len(copies)} copies")
    return 1 if survivors else 0


if __name__ == "__main__":
    sys.exit(main())
