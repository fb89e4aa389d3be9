#!/usr/bin/env python3
"""The translations: one owner of how the texts are found, kept and checked.

The program's texts are found by Qt's lupdate in the sources of the desktop program and of the
layers below it (tr(), QCoreApplication::translate, QT_TRANSLATE_NOOP, and the logic's
CHV_TEXT / CHV_TRANSLATE_NOOP, which lupdate is told are QT_TRANSLATE_NOOP) and kept in
desktop/resources/translations/chirrava_<lang>.ts. The launcher's and the metainfo's texts are
found here, in packaging/, and kept in the same format (Qt Linguist opens both) in
packaging/translations/packaging_<lang>.ts; the build writes the translated launcher and
metainfo from them.

  translations.py update LUPDATE          brings every .ts file up to date with the sources
                                          (new texts unfinished, texts gone marked vanished)
  translations.py check LUPDATE           the same on copies; fails on any text of a shipped
                                          language that is not translated, and on any help
                                          topic a language does not have translated
  translations.py desktop-file OUT LANG.. the launcher with its translations, from the .ts
  translations.py metainfo OUT LANG...    the metainfo with its translations
  translations.py languages               the shipped languages, one a line
  translations.py text LANG CONTEXT TEXT  the program's TEXT as LANG shows it (the English
                                          where it is not translated)
"""
import copy
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LANGUAGES = ["de", "fr", "es"]
APP_ID = "org.chirrava.chirrava"
PROGRAM_TS = os.path.join(ROOT, "desktop/resources/translations/chirrava_{}.ts")
PACKAGING_TS = os.path.join(ROOT, "packaging/translations/packaging_{}.ts")
DESKTOP_FILE = os.path.join(ROOT, "packaging", APP_ID + ".desktop")
METAINFO = os.path.join(ROOT, "packaging", APP_ID + ".metainfo.xml")
# What the desktop program is made of: the command-line programs (cli/, tools/) speak English.
PROGRAM_SOURCES = ["platform", "settings", "engine", "schedule", "control", "desktop"]
# The help: the English topics, and each language's under its code, with the same file names.
HELP = os.path.join(ROOT, "desktop/resources/help")
LUPDATE_OPTIONS = [
    "-silent", "-locations", "none", "-no-ui-lines", "-extensions", "cpp,h",
    "-tr-function-alias", "QT_TRANSLATE_NOOP+=CHV_TRANSLATE_NOOP,QT_TRANSLATE_NOOP+=CHV_TEXT",
]
# The launcher's keys that a person reads, in the entry's groups.
DESKTOP_KEYS = ["Name", "GenericName", "Comment", "Keywords"]
# The metainfo's elements that a person reads, outside the releases.
METAINFO_TAGS = ["name", "summary", "p", "li", "caption"]


def die(message):
    print("translations.py: " + message, file=sys.stderr)
    sys.exit(1)


# --- The launcher's and the metainfo's texts -------------------------------------------------

def desktop_texts():
    """(context, text) of every key a person reads, in file order."""
    texts = []
    group = None
    with open(DESKTOP_FILE, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("["):
                group = line
            elif "=" in line:
                key, value = line.split("=", 1)
                if key in DESKTOP_KEYS:
                    texts.append(("Launcher", value))
    return texts


def plain(element):
    """An element's text with its lines joined, as a software centre shows it."""
    return " ".join("".join(element.itertext()).split())


def metainfo_elements(tree):
    """The elements a person reads (not the releases' notes), in document order."""
    found = []
    def walk(e, in_releases):
        if e.tag == "releases":
            in_releases = True
        if not in_releases and e.tag in METAINFO_TAGS and "{http://www.w3.org/XML/1998/namespace}lang" not in e.attrib:
            found.append(e)
            return
        for child in e:
            walk(child, in_releases)
    walk(tree.getroot(), False)
    return found


def metainfo_texts():
    tree = ET.parse(METAINFO)
    return [("Metainfo", plain(e)) for e in metainfo_elements(tree)]


def packaging_texts():
    seen = set()
    texts = []
    for t in desktop_texts() + metainfo_texts():
        if t not in seen:
            seen.add(t)
            texts.append(t)
    return texts


# --- TS files ----------------------------------------------------------------------------------

def read_ts(path):
    return ET.parse(path) if os.path.exists(path) else None


def ts_translations(path):
    """{(context, source): translation} of the finished messages of a .ts file."""
    found = {}
    tree = read_ts(path)
    if tree is None:
        return found
    for ctx in tree.getroot().iter("context"):
        name = ctx.findtext("name")
        for m in ctx.iter("message"):
            t = m.find("translation")
            if t is None or t.get("type") in ("unfinished", "vanished", "obsolete"):
                continue
            found[(name, m.findtext("source"))] = t.text or ""
    return found


def write_packaging_ts(path, language, texts):
    """Like lupdate: every text of the sources, a translation kept where it was made, a new
    text unfinished, a text no longer in the sources marked vanished."""
    old = read_ts(path)
    kept = {}
    if old is not None:
        for ctx in old.getroot().iter("context"):
            name = ctx.findtext("name")
            for m in ctx.iter("message"):
                kept[(name, m.findtext("source"))] = m.find("translation")
    root = ET.Element("TS", version="2.1", language=language, sourcelanguage="en")
    contexts = {}
    for context, source in texts:
        if context not in contexts:
            c = ET.SubElement(root, "context")
            ET.SubElement(c, "name").text = context
            contexts[context] = c
        m = ET.SubElement(contexts[context], "message")
        ET.SubElement(m, "source").text = source
        t = kept.get((context, source))
        if t is not None and t.get("type") == "vanished":
            t = copy.deepcopy(t)
            t.attrib.pop("type")
        if t is None:
            t = ET.Element("translation", type="unfinished")
        m.append(copy.deepcopy(t))
    live = set(texts)
    for (context, source), t in kept.items():
        if (context, source) in live or t is None or not (t.text or ""):
            continue
        if context not in contexts:
            c = ET.SubElement(root, "context")
            ET.SubElement(c, "name").text = context
            contexts[context] = c
        m = ET.SubElement(contexts[context], "message")
        ET.SubElement(m, "source").text = source
        v = copy.deepcopy(t)
        v.set("type", "vanished")
        m.append(v)
    ET.indent(root)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n')
        f.write(ET.tostring(root, encoding="unicode"))
        f.write("\n")


def run_lupdate(lupdate, ts_files):
    sources = [os.path.join(ROOT, d) for d in PROGRAM_SOURCES]
    # Headers are included by their path from the root: lupdate finds the classes there.
    cmd = [lupdate] + LUPDATE_OPTIONS + ["-I", ROOT] + sources + ["-ts"] + ts_files
    result = subprocess.run(cmd, capture_output=True, text=True)
    # lupdate says what it could not read on stderr, and carries on: that is a failure here,
    # a text it did not see is a text nobody translates.
    if result.returncode != 0 or result.stderr.strip():
        die("lupdate: " + (result.stderr.strip() or "failed"))


def update(lupdate, program_ts, packaging_ts):
    run_lupdate(lupdate, program_ts)
    texts = packaging_texts()
    for lang, path in zip(LANGUAGES, packaging_ts):
        write_packaging_ts(path, lang, texts)


def unfinished(path):
    """The messages of a .ts file that a shipped build would show in English."""
    missing = []
    for ctx in ET.parse(path).getroot().iter("context"):
        name = ctx.findtext("name")
        for m in ctx.iter("message"):
            t = m.find("translation")
            kind = None if t is None else t.get("type")
            if kind in ("vanished", "obsolete"):
                continue
            if t is None or kind == "unfinished" or not (t.text or "").strip():
                missing.append("{}: {!r}".format(name, m.findtext("source")))
    return missing


def help_problems(language):
    """What a language's help lacks: a topic not translated (missing, or the English file
    itself) and a file that is no English topic."""
    english = sorted(f for f in os.listdir(HELP) if f.endswith(".html"))
    folder = os.path.join(HELP, language)
    have = sorted(f for f in os.listdir(folder) if f.endswith(".html")) if os.path.isdir(folder) else []
    problems = []
    for topic in english:
        path = os.path.join(folder, topic)
        if topic not in have:
            problems.append("help/{}/{}: not translated".format(language, topic))
            continue
        with open(path, "rb") as a, open(os.path.join(HELP, topic), "rb") as b:
            if a.read() == b.read():
                problems.append("help/{}/{}: the English topic, not translated".format(language, topic))
    for topic in have:
        if topic not in english:
            problems.append("help/{}/{}: no English topic has this name".format(language, topic))
    return problems


def check(lupdate):
    with tempfile.TemporaryDirectory() as tmp:
        program, packaging = [], []
        for lang in LANGUAGES:
            for src, out in ((PROGRAM_TS, program), (PACKAGING_TS, packaging)):
                copy_path = os.path.join(tmp, os.path.basename(src.format(lang)))
                if not os.path.exists(src.format(lang)):
                    die("no translation file " + os.path.relpath(src.format(lang), ROOT))
                shutil.copy(src.format(lang), copy_path)
                out.append(copy_path)
        update(lupdate, program, packaging)
        failures = 0
        failed_files = 0
        for path in program + packaging:
            missing = unfinished(path)
            for m in missing:
                print("{}: not translated: {}".format(os.path.basename(path), m))
            failures += len(missing)
            failed_files += 1 if missing else 0
        for lang in LANGUAGES:
            problems = help_problems(lang)
            for p in problems:
                print(p)
            failures += len(problems)
            failed_files += 1 if problems else 0
        checked = len(program + packaging) + len(LANGUAGES)
        print("{} passed, {} failed (the program's texts, the launcher's and metainfo's, and "
              "the help, of each language)".format(checked - failed_files, failed_files))
        if failures:
            die("{} texts are not translated: translate them in the .ts files and the help "
                "folders (scripts/translations.py update LUPDATE brings the .ts files up to "
                "date)".format(failures))


# --- The translated launcher and metainfo ----------------------------------------------------

def desktop_file(out, languages):
    tables = {lang: ts_translations(PACKAGING_TS.format(lang)) for lang in languages}
    lines = []
    with open(DESKTOP_FILE, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            lines.append(line)
            if "=" not in line or line.startswith("["):
                continue
            key, value = line.split("=", 1)
            if key not in DESKTOP_KEYS:
                continue
            for lang in languages:
                text = tables[lang].get(("Launcher", value))
                # Not translated yet: the launcher shows the English text in that language
                # (`check` is what fails on it).
                if not text:
                    continue
                if key == "Keywords" and not text.endswith(";"):
                    die("{}: the {} keywords must end with ';'".format(out, lang))
                lines.append("{}[{}]={}".format(key, lang, text))
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def metainfo(out, languages):
    tables = {lang: ts_translations(PACKAGING_TS.format(lang)) for lang in languages}
    with open(METAINFO, encoding="utf-8") as f:
        text = f.read()
    # Written as text, element by element, so that the file keeps its comments and layout: each
    # element a person reads is followed by its translations, indented alike.
    tree = ET.parse(METAINFO)
    sources = [plain(e) for e in metainfo_elements(tree)]
    pattern = re.compile(r"(?P<indent>[ \t]*)<(?P<tag>" + "|".join(METAINFO_TAGS) +
                         r")>(?P<body>.*?)</(?P=tag)>", re.S)
    pieces = []
    at = 0
    index = 0
    releases = text.find("<releases>")
    # A comment may show elements too (the developer's <name>, say): they are no text.
    comments = [c.span() for c in re.finditer(r"<!--.*?-->", text, re.S)]
    for m in pattern.finditer(text):
        if releases != -1 and m.start() > releases:
            break
        if any(start <= m.start() < end for start, end in comments):
            continue
        source = " ".join(m.group("body").split())
        if index >= len(sources) or source != sources[index]:
            die("{}: cannot follow the metainfo's layout at {!r}".format(out, source))
        index += 1
        pieces.append(text[at:m.end()])
        at = m.end()
        for lang in languages:
            translated = tables[lang].get(("Metainfo", source))
            if not translated:
                continue
            escaped = translated.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
            pieces.append('\n{}<{} xml:lang="{}">{}</{}>'.format(
                m.group("indent"), m.group("tag"), lang, escaped, m.group("tag")))
    pieces.append(text[at:])
    with open(out, "w", encoding="utf-8") as f:
        f.write("".join(pieces))


def main(argv):
    if len(argv) < 2:
        die(__doc__)
    command = argv[1]
    if command == "update" and len(argv) == 3:
        update(argv[2], [PROGRAM_TS.format(l) for l in LANGUAGES],
               [PACKAGING_TS.format(l) for l in LANGUAGES])
    elif command == "check" and len(argv) == 3:
        check(argv[2])
    elif command == "desktop-file" and len(argv) >= 3:
        desktop_file(argv[2], argv[3:] or LANGUAGES)
    elif command == "metainfo" and len(argv) >= 3:
        metainfo(argv[2], argv[3:] or LANGUAGES)
    elif command == "text" and len(argv) == 5:
        lang, context, source = argv[2:5]
        if lang not in LANGUAGES:
            die("no language " + lang)
        print(ts_translations(PROGRAM_TS.format(lang)).get((context, source)) or source)
    elif command == "languages":
        print("\n".join(LANGUAGES))
    else:
        die(__doc__)


if __name__ == "__main__":
    main(sys.argv)
