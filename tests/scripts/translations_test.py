#!/usr/bin/env python3
"""scripts/translations.py on a tree of its own: the packaging .ts files keep what was
translated and mark what left the sources, the launcher and the metainfo get the translations
that exist (and only those), and the check finds every text and help topic left untranslated."""
import importlib.util
import os
import sys
import tempfile
import textwrap
import unittest
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "scripts", "translations.py")


def load(root):
    spec = importlib.util.spec_from_file_location("translations", SCRIPT)
    t = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(t)
    t.ROOT = root
    t.PROGRAM_TS = os.path.join(root, "chirrava_{}.ts")
    t.PACKAGING_TS = os.path.join(root, "packaging_{}.ts")
    t.DESKTOP_FILE = os.path.join(root, "app.desktop")
    t.METAINFO = os.path.join(root, "app.metainfo.xml")
    t.HELP = os.path.join(root, "help")
    return t


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(textwrap.dedent(text).lstrip())


def messages(path):
    out = {}
    for ctx in ET.parse(path).getroot().iter("context"):
        for m in ctx.iter("message"):
            t = m.find("translation")
            out[(ctx.findtext("name"), m.findtext("source"))] = (t.text, t.get("type"))
    return out


class TranslationsTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = self.tmp.name
        self.t = load(self.root)
        write(self.t.DESKTOP_FILE, """
            [Desktop Entry]
            Name=Chirrava
            Comment=Plays rain & crickets
            Keywords=rain;crickets;
            Exec=chirrava %F
        """)
        write(self.t.METAINFO, """
            <?xml version="1.0" encoding="UTF-8"?>
            <component type="desktop-application">
              <name>Chirrava</name>
              <!-- the developer: <name>...</name> -->
              <summary>Plays rain</summary>
              <description>
                <p>One
                  paragraph.</p>
              </description>
              <releases><release version="1"><description><p>Notes</p></description></release></releases>
            </component>
        """)

    def tearDown(self):
        self.tmp.cleanup()

    def test_packaging_ts_keeps_translations_and_marks_what_left(self):
        path = self.t.PACKAGING_TS.format("de")
        texts = self.t.packaging_texts()
        self.assertEqual(texts, [("Launcher", "Chirrava"), ("Launcher", "Plays rain & crickets"),
                                 ("Launcher", "rain;crickets;"), ("Metainfo", "Chirrava"),
                                 ("Metainfo", "Plays rain"),
                                 ("Metainfo", "One paragraph.")])
        self.t.write_packaging_ts(path, "de", texts)
        self.assertEqual(messages(path)[("Metainfo", "Plays rain")], (None, "unfinished"))
        # A translator's work, then a source text that changes.
        tree = ET.parse(path)
        for m in tree.getroot().iter("message"):
            if m.findtext("source") == "Plays rain":
                t = m.find("translation")
                t.text = "Spielt Regen"
                del t.attrib["type"]
        tree.write(path, encoding="utf-8")
        changed = [x if x != ("Metainfo", "One paragraph.") else ("Metainfo", "Two.") for x in texts]
        self.t.write_packaging_ts(path, "de", changed)
        found = messages(path)
        self.assertEqual(found[("Metainfo", "Plays rain")], ("Spielt Regen", None))
        self.assertEqual(found[("Metainfo", "Two.")], (None, "unfinished"))
        self.assertNotIn(("Metainfo", "One paragraph."), found)  # untranslated: nothing to keep
        # A translated text that leaves is kept, marked vanished, and comes back when it does.
        self.t.write_packaging_ts(path, "de", [x for x in changed if x[1] != "Plays rain"])
        self.assertEqual(messages(path)[("Metainfo", "Plays rain")], ("Spielt Regen", "vanished"))
        self.assertEqual(self.t.unfinished(path), [
            "Launcher: 'Chirrava'", "Launcher: 'Plays rain & crickets'",
            "Launcher: 'rain;crickets;'", "Metainfo: 'Chirrava'", "Metainfo: 'Two.'"])
        self.t.write_packaging_ts(path, "de", changed)
        self.assertEqual(messages(path)[("Metainfo", "Plays rain")], ("Spielt Regen", None))

    def translate(self, lang, table):
        path = self.t.PACKAGING_TS.format(lang)
        self.t.write_packaging_ts(path, lang, self.t.packaging_texts())
        tree = ET.parse(path)
        for m in tree.getroot().iter("message"):
            if m.findtext("source") in table:
                t = m.find("translation")
                t.text = table[m.findtext("source")]
                del t.attrib["type"]
        tree.write(path, encoding="utf-8")

    def test_the_launcher_and_metainfo_carry_the_translations_made(self):
        self.translate("de", {"Plays rain & crickets": "Spielt Regen & Grillen",
                              "rain;crickets;": "Regen;Grillen;", "Plays rain": "Spielt <Regen>",
                              "One paragraph.": "Ein Absatz."})
        self.translate("fr", {})
        out = os.path.join(self.root, "out.desktop")
        self.t.desktop_file(out, ["de", "fr"])
        with open(out, encoding="utf-8") as f:
            lines = f.read().splitlines()
        self.assertEqual(lines, ["[Desktop Entry]", "Name=Chirrava",
                                 "Comment=Plays rain & crickets", "Comment[de]=Spielt Regen & Grillen",
                                 "Keywords=rain;crickets;", "Keywords[de]=Regen;Grillen;",
                                 "Exec=chirrava %F"])
        meta = os.path.join(self.root, "out.xml")
        self.t.metainfo(meta, ["de", "fr"])
        root = ET.parse(meta).getroot()
        lang = "{http://www.w3.org/XML/1998/namespace}lang"
        self.assertEqual([(e.get(lang), e.text) for e in root.iter("summary")],
                         [(None, "Plays rain"), ("de", "Spielt <Regen>")])
        self.assertEqual([e.get(lang) for e in root.iter("p")], [None, "de", None])
        with open(meta, encoding="utf-8") as f:
            self.assertIn("<!-- the developer: <name>...</name> -->", f.read())

    def test_keywords_without_their_last_semicolon_are_refused(self):
        self.translate("de", {"rain;crickets;": "Regen;Grillen"})
        with self.assertRaises(SystemExit):
            self.t.desktop_file(os.path.join(self.root, "out.desktop"), ["de"])

    def test_help_topics_missing_untranslated_or_unknown(self):
        write(os.path.join(self.t.HELP, "contents.html"), "<p>Contents</p>")
        write(os.path.join(self.t.HELP, "2001.html"), "<p>Help</p>")
        self.assertEqual(self.t.help_problems("de"), [
            "help/de/2001.html: not translated", "help/de/contents.html: not translated"])
        write(os.path.join(self.t.HELP, "de", "contents.html"), "<p>Inhalt</p>")
        write(os.path.join(self.t.HELP, "de", "2001.html"), "<p>Help</p>")
        write(os.path.join(self.t.HELP, "de", "9999.html"), "<p>?</p>")
        self.assertEqual(self.t.help_problems("de"), [
            "help/de/2001.html: the English topic, not translated",
            "help/de/9999.html: no English topic has this name"])


if __name__ == "__main__":
    unittest.main()
