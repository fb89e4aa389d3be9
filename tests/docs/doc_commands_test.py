#!/usr/bin/env python3
"""Runs every command the documentation shows, as a reader would type it.

usage: doc_commands_test.py SOURCE_DIR BIN_DIR MAKE_TEST_RECORDINGS

The commands are the lines of the code blocks of README.md, CONTRIBUTING.md, docs/*.md (indented
or fenced blocks; a fence labelled with a language other than a shell's, such as ```toml or
```text, holds a file or a drawing, not commands), the help topics (desktop/resources/help/*.html
and each language's help/<language>/*.html, their <pre> blocks) and the manual pages (packaging/man/*.1, their .EX/.EE and .nf/.fi blocks).
Each line is classified by the programs it runs (every command of a pipeline or a list):

- chvtool and chirrava-play run, and so does `chirrava --help` or `--version`. A line must exit
  0 and leave every file it names as an output (-o, -d, --recipe, --render, > FILE).
- chirrava-play without --render, --trace, --help or --version would play until Ctrl+C: it runs
  as a rendering of the same sound with the same options, with `--render played-N.wav --seconds
  2` appended, which finds the sound, reads every option and makes the sound it would play. The
  live outputs are the end-to-end tests' business.
- `dot` (Graphviz) runs where it is installed; a line that needs it is skipped, and says so,
  where it is not.
- make targets, sudo, apt-get and the rest of the desktop program's command line are listed as
  not run, each with its reason.
- Any other program fails the test: add it to PROGRAMS below with how to run it, or why not.

The lines of one document run in order, in a fresh folder of its own, with the build's programs
first on PATH, a private HOME and XDG folders (the sound folder ~/.local/share/chirrava/sounds/
where the players look), no system data folders, and the shipped sounds found by name as the
build's programs find them (beside their bin/). The example files the documents define are
there when a line reads one the folder lacks: a recipe (chvtool build or graph X.toml) is
docs/recipe-format.md's example recipe written as X.toml, and a recording (chvtool import
X.flac, .wav, .ogg, .opus or .mp3) is a recording of that format from the importer's test set
(make_test_recordings).
"""
import concurrent.futures
import html
import os
import re
import shlex
import shutil
import stat
import subprocess
import sys
import tempfile
import threading

RUN, PLAY, GRAPHVIZ, NOT_RUN = "run", "play", "graphviz", "not run"

# How each program a documented line may run is treated: (what, reason when it is not run).
PROGRAMS = {
    "chvtool": (RUN, ""),
    "chirrava-play": (RUN, ""),
    "dot": (GRAPHVIZ, ""),
    "cd": (RUN, ""),
    "make": (NOT_RUN, "a make target of the source tree: builds, tests, packages or installs all of it"),
    "sudo": (NOT_RUN, "changes the system as root"),
    "apt-get": (NOT_RUN, "installs packages on the system"),
    "apt": (NOT_RUN, "installs packages on the system"),
}
# The desktop program answers these without a display; anything else opens its window.
DESKTOP_ANSWERS = {"--help", "-h", "--version"}
SHELL_FENCES = {"", "sh", "shell", "bash", "console"}
OPERATORS = {"|", "||", "&&", ";"}  # "&" would leave a command running: not known
REDIRECTS = {">", ">>"}
COMMAND_TIMEOUT = 120  # seconds; a hung command fails instead of holding the suite
RECORDING_SECONDS = "6"
RECORDINGS = {".flac": "rain.flac", ".wav": "drone.wav", ".ogg": "calls.ogg",
              ".opus": "calls.opus", ".mp3": "voices.mp3"}


class Failure(Exception):
    pass


# --- Reading the blocks -------------------------------------------------------------------

def markdown_blocks(text):
    """(first line number, lines, fence language) of each code block of a Markdown text."""
    blocks = []
    lines = text.split("\n")
    i = 0
    previous_blank = True
    in_list = False
    while i < len(lines):
        line = lines[i]
        fence = re.match(r"^( *)(```+|~~~+)\s*([\w+-]*)", line)
        if fence:
            marker, language, indent = fence.group(2), fence.group(3), len(fence.group(1))
            body, start = [], i + 1
            i += 1
            while i < len(lines) and not lines[i].strip().startswith(marker[:3]):
                body.append(lines[i][indent:] if lines[i][:indent].isspace() else lines[i].lstrip())
                i += 1
            blocks.append((start + 1, body, language.lower()))
            i += 1
            previous_blank = False
            continue
        if re.match(r"^\s*([-*+]|\d+\.)\s", line):
            in_list = True
        elif line.strip() and not line.startswith(" "):
            in_list = False
        # An indented block follows a blank line; inside a list, four spaces are the item's
        # own paragraphs, so its code is indented further.
        need = 6 if in_list else 4
        if previous_blank and line.startswith(" " * need) and line.strip():
            body, start = [], i
            while i < len(lines) and (lines[i].startswith(" " * need) or not lines[i].strip()):
                body.append(lines[i][need:])
                i += 1
            while body and not body[-1].strip():
                body.pop()
            blocks.append((start + 1, body, ""))
            previous_blank = True
            continue
        previous_blank = not line.strip()
        i += 1
    return blocks


def html_blocks(text):
    """(line number, lines) of each <pre> block of a help topic."""
    blocks = []
    for m in re.finditer(r"<pre[^>]*>(.*?)</pre>", text, re.S | re.I):
        body = html.unescape(re.sub(r"<[^>]+>", "", m.group(1)))
        blocks.append((text.count("\n", 0, m.start()) + 1, body.strip("\n").split("\n"), ""))
    return blocks


ROFF_ESCAPES = [(r"\-", "-"), (r"\(aq", "'"), (r"\(dq", '"'), (r"\(ti", "~"), (r"\e", "\\"),
                (r"\\", "\\"), (r"\~", " "), (r"\ ", " "), (r"\&", ""), (r"\fB", ""),
                (r"\fI", ""), (r"\fR", ""), (r"\fP", "")]


def roff_text(line, where):
    out, i = "", 0
    while i < len(line):
        if line[i] != "\\":
            out += line[i]
            i += 1
            continue
        for escape, text in ROFF_ESCAPES:
            if line.startswith(escape, i):
                out += text
                i += len(escape)
                break
        else:
            raise Failure(f"{where}: a roff escape this test cannot read: {line[i:i + 4]!r}")
    return out


def man_blocks(text, name):
    """(line number, lines) of each .EX/.EE or .nf/.fi block of a manual page."""
    blocks, body, start = [], None, 0
    for number, line in enumerate(text.split("\n"), 1):
        if line in (".EX", ".nf"):
            body, start = [], number + 1
        elif line in (".EE", ".fi") and body is not None:
            blocks.append((start, body, ""))
            body = None
        elif body is not None and not line.startswith((".", "'")):
            body.append(roff_text(line, f"{name}:{number}"))
    return blocks


def documents(source):
    """(name, [(line, lines)]) of every document, and the recipe example."""
    docs = []
    def add(path, kind):
        rel = os.path.relpath(path, source)
        with open(path, encoding="utf-8") as f:
            text = f.read()
        if kind == "md":
            blocks = [(n, b) for n, b, lang in markdown_blocks(text) if lang in SHELL_FENCES]
        elif kind == "html":
            blocks = [(n, b) for n, b, _ in html_blocks(text)]
        else:
            blocks = [(n, b) for n, b, _ in man_blocks(text, rel)]
        docs.append((rel, blocks))
    groups = [(["README.md", "CONTRIBUTING.md"], "md"), (sorted_in(source, "docs", ".md"), "md"),
              (sorted_in(source, "desktop/resources/help", ".html") + translated_help(source), "html"),
              (sorted_in(source, "packaging/man", ".1"), "man")]
    for files, kind in groups:
        if not files:
            raise Failure(f"no {kind} documents found under {source}")
        for f in files:
            add(os.path.join(source, f), kind)
    with open(os.path.join(source, "docs/recipe-format.md"), encoding="utf-8") as f:
        recipes = [b for _, b, lang in markdown_blocks(f.read()) if lang == "toml"]
    if len(recipes) != 1:
        raise Failure(f"docs/recipe-format.md has {len(recipes)} toml blocks, not the one example")
    return docs, "\n".join(recipes[0]) + "\n"


def translated_help(source):
    """Each language's help topics (help/<language>/): their commands are the reader's too."""
    help_dir = os.path.join(source, "desktop/resources/help")
    return [f for d in sorted(os.listdir(help_dir)) if os.path.isdir(os.path.join(help_dir, d))
            for f in sorted_in(source, os.path.join("desktop/resources/help", d), ".html")]


def sorted_in(source, folder, ext):
    return sorted(os.path.join(folder, f) for f in os.listdir(os.path.join(source, folder))
                  if f.endswith(ext))


# --- Reading a command line ---------------------------------------------------------------

def logical_lines(block):
    """The block's commands: continuation lines joined, blanks and comments left out."""
    out, pending, start = [], "", 0
    for offset, line in enumerate(block):
        if not pending:
            start = offset
        if line.rstrip().endswith("\\"):
            pending += line.rstrip()[:-1] + " "
            continue
        line = (pending + line).strip()
        pending = ""
        if line.startswith("$ "):
            line = line[2:]
        if line and not line.startswith("#"):
            out.append((start, line))
    return out


def without_comment(line):
    """The line up to a shell comment (a # that starts a word outside quotes)."""
    quote = None
    for i, c in enumerate(line):
        if quote:
            if c == quote:
                quote = None
        elif c in "'\"":
            quote = c
        elif c == "#" and (i == 0 or line[i - 1].isspace()):
            return line[:i].rstrip()
    return line


def simple_commands(line):
    """The simple commands of a line: lists of words, and the redirection targets."""
    lexer = shlex.shlex(line, posix=True, punctuation_chars=True)
    lexer.whitespace_split = True
    lexer.commenters = "#"
    commands, current, targets = [], [], []
    try:
        tokens = list(lexer)
    except ValueError as e:  # an unclosed quotation
        raise Failure(f"cannot read as a shell command ({e}): {line}")
    i = 0
    while i < len(tokens):
        t = tokens[i]
        if t in OPERATORS:
            commands.append(current)
            current = []
        elif t in REDIRECTS:
            if i + 1 >= len(tokens):
                raise Failure(f"a redirection without a file: {line}")
            targets.append(tokens[i + 1])
            i += 1
        elif set(t) <= set("|&;<>()"):
            raise Failure(f"shell syntax this test does not know ({t}): {line}")
        else:
            current.append(t)
        i += 1
    commands.append(current)
    return [c for c in commands if c], targets


def classify(words):
    """(what, reason) for one simple command."""
    program = words[0]
    if program == "chirrava":
        if len(words) == 2 and words[1] in DESKTOP_ANSWERS:
            return RUN, ""
        return NOT_RUN, "starts the desktop program, which needs a display (the desktop tests run it)"
    if program not in PROGRAMS:
        raise Failure(f"does not know how to run `{program}`: add it to PROGRAMS in {__file__}")
    what, reason = PROGRAMS[program]
    if program == "chirrava-play" and not {"--render", "--trace", "--help", "-h",
                                           "--version"} & set(words):
        return PLAY, ""
    return what, reason


VALUE_OPTIONS = {"-o", "-d", "--kind", "--recipe", "--render", "--seconds", "--buffers",
                 "--tempo", "--volume", "--seed", "--settings"}


def chvtool_input(words):
    """The file a chvtool command reads, or None."""
    if len(words) < 3 or words[0] != "chvtool":
        return None
    i = 2
    while i < len(words):
        if words[i] in VALUE_OPTIONS:
            i += 2
            continue
        if not words[i].startswith("-"):
            return words[i]
        i += 1
    return None


def outputs(words):
    """The files (and for -d, the folder) a command names as its outputs."""
    named = []
    for i, w in enumerate(words[:-1]):
        if w in ("-o", "--recipe", "--render"):
            named.append((words[i + 1], "file"))
        elif w == "-d" and words[0] == "chvtool":
            named.append((words[i + 1], "folder"))
    return named


# --- Running ------------------------------------------------------------------------------

class Reader:
    """One document's reader: a folder, a home and the example files."""

    def __init__(self, root, name, bin_dir, recipe, recordings):
        self.bin_dir, self.recipe, self.recordings = bin_dir, recipe, recordings
        self.base = os.path.join(root, re.sub(r"[^\w.-]", "_", name))
        self.cwd = os.path.join(self.base, "work")
        self.home = os.path.join(self.base, "home")
        runtime = os.path.join(self.base, "runtime")
        for d in (self.cwd, self.home, runtime, os.path.join(self.base, "system")):
            os.makedirs(d)
        os.chmod(runtime, stat.S_IRWXU)
        keep = {k: v for k, v in os.environ.items()
                if k in ("LANG", "LC_ALL", "TERM", "TMPDIR", "ASAN_OPTIONS", "UBSAN_OPTIONS",
                         "LSAN_OPTIONS")}
        self.env = dict(keep,
                        PATH=bin_dir + os.pathsep + os.environ.get("PATH", "/usr/bin:/bin"),
                        HOME=self.home,
                        XDG_CONFIG_HOME=os.path.join(self.home, ".config"),
                        XDG_DATA_HOME=os.path.join(self.home, ".local/share"),
                        XDG_CACHE_HOME=os.path.join(self.home, ".cache"),
                        XDG_STATE_HOME=os.path.join(self.home, ".local/state"),
                        XDG_RUNTIME_DIR=runtime,
                        XDG_DATA_DIRS=os.path.join(self.base, "system"),
                        XDG_CONFIG_DIRS=os.path.join(self.base, "system"),
                        PULSE_SERVER="unix:" + os.path.join(runtime, "no-sound-server"),
                        SDL_AUDIODRIVER="dummy")
        self.plays = 0

    def path(self, word):
        if word == "~" or word.startswith("~/"):
            word = self.home + word[1:]
        return os.path.join(self.cwd, word)

    def provide(self, words, log):
        """Writes the example file a command reads when the folder lacks it."""
        name = chvtool_input(words)
        if not name or os.path.exists(self.path(name)):
            return
        ext = os.path.splitext(name)[1].lower()
        if words[1] in ("build", "graph") and ext == ".toml":
            os.makedirs(os.path.dirname(self.path(name)), exist_ok=True)
            with open(self.path(name), "w", encoding="utf-8") as f:
                f.write(self.recipe)
            log.append(f"    (wrote {name}: the example of docs/recipe-format.md)")
        elif words[1] == "import" and ext in RECORDINGS:
            os.makedirs(os.path.dirname(self.path(name)), exist_ok=True)
            shutil.copyfile(self.recordings(RECORDINGS[ext]), self.path(name))
            log.append(f"    (wrote {name}: the test set's {RECORDINGS[ext]})")

    def run(self, where, line, log):
        """Runs one documented line; returns 'ran', 'not run' or 'skipped'."""
        commands, targets = simple_commands(line)
        if not commands:
            raise Failure(f"no command in: {line}")
        kinds = [classify(c) for c in commands]
        for what, reason in kinds:
            if what == NOT_RUN:
                log.append(f"  not run  {where}: {line}\n           ({reason})")
                return NOT_RUN
        if any(what == GRAPHVIZ for what, _ in kinds) and not shutil.which("dot"):
            log.append(f"  skipped  {where}: {line}\n           (Graphviz's dot is not installed)")
            return "skipped"
        command = without_comment(line)
        named = [o for c in commands for o in outputs(c)] + [(t, "file") for t in targets]
        if any(what == PLAY for what, _ in kinds):
            if len(commands) != 1:
                raise Failure(f"a command that plays, inside a pipeline or list: {line}")
            self.plays += 1
            played = f"played-{self.plays}.wav"
            command += f" --render {played} --seconds 2"
            named.append((played, "file"))
        log.append(f"  run      {where}: {command}")
        for c in commands:
            self.provide(c, log)
        # The outputs are the command's own: none of them may be there before it runs.
        for name, kind in named:
            if os.path.exists(self.path(name)) and kind == "file" and "--force" not in line:
                raise Failure(f"{name} exists before the command that writes it: {line}")
        try:
            result = subprocess.run(["bash", "-o", "pipefail", "-c", command], cwd=self.cwd,
                                    env=self.env, stdin=subprocess.DEVNULL, capture_output=True,
                                    text=True, timeout=COMMAND_TIMEOUT)
        except subprocess.TimeoutExpired:
            raise Failure(f"did not finish in {COMMAND_TIMEOUT} s: {command}")
        if result.returncode != 0:
            raise Failure(f"exit status {result.returncode}: {command}\n"
                          f"{result.stdout}{result.stderr}")
        for name, kind in named:
            p = self.path(name)
            if kind == "folder" and not (os.path.isdir(p) and os.listdir(p)):
                raise Failure(f"{name} is not a folder with the output in it: {command}")
            if kind == "file" and not (os.path.isfile(p) and os.path.getsize(p) > 0):
                raise Failure(f"wrote no {name}: {command}")
        return "ran"


def run_document(name, blocks, root, bin_dir, recipe, recordings):
    log, counts, failures = [f"{name}:"], {}, []
    reader = Reader(root, name, bin_dir, recipe, recordings)
    for first, block in blocks:
        for offset, line in logical_lines(block):
            where = f"{name}:{first + offset}"
            try:
                outcome = reader.run(where, line, log)
            except Failure as e:
                log.append(f"  FAILED   {where}: {e}")
                failures.append(f"{where}: {e}")
                outcome = "failed"
            counts[outcome] = counts.get(outcome, 0) + 1
    return log, counts, failures


def main():
    if len(sys.argv) != 4:
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    source, bin_dir, make_recordings = (os.path.abspath(a) for a in sys.argv[1:])
    for program in ("chvtool", "chirrava-play"):
        if not os.access(os.path.join(bin_dir, program), os.X_OK):
            print(f"FAIL: no {program} in {bin_dir}", file=sys.stderr)
            return 1
    root = tempfile.mkdtemp(prefix="doc-commands-")
    recording_dir = os.path.join(root, "recordings")
    recordings_made = []
    lock = threading.Lock()

    def recordings(file):
        # Made once, when a document first needs one; the documents run on threads.
        with lock:
            if not recordings_made:
                os.makedirs(recording_dir)
                subprocess.run([make_recordings, recording_dir, RECORDING_SECONDS], check=True,
                               stdout=subprocess.DEVNULL, timeout=COMMAND_TIMEOUT)
                recordings_made.append(True)
        return os.path.join(recording_dir, file)

    try:
        try:
            docs, recipe = documents(source)
        except Failure as e:
            print(f"FAIL: {e}", file=sys.stderr)
            return 1
        totals, failures = {}, []
        with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
            results = pool.map(lambda d: run_document(d[0], d[1], root, bin_dir, recipe,
                                                      recordings), docs)
            for log, counts, doc_failures in results:
                if len(log) > 1:
                    print("\n".join(log))
                for k, v in counts.items():
                    totals[k] = totals.get(k, 0) + v
                failures += doc_failures
        print("documented commands: " + ", ".join(f"{v} {k}" for k, v in sorted(totals.items())))
        # The documents show commands of ours: a reader that found none has read nothing.
        if totals.get("ran", 0) < 10:
            failures.append(f"only {totals.get('ran', 0)} commands ran; the blocks were not found")
        for f in failures:
            print(f"FAIL: {f}", file=sys.stderr)
        return 1 if failures else 0
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
