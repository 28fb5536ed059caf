#!/usr/bin/env python3
"""tools/i18n reads the data as the game does: a file the game refuses stops the tool, naming the
file and the key, and leaves the catalogue as it was."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "i18n")

SCENE_WITH = """{{"objects": [
  {{"name": "Canvas", "children": [
    {{"name": "Title", "components": [{{"type": "Text", "fields": {fields}}}]}}]}}]}}
"""


class RepeatedKeys(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp()
        os.makedirs(os.path.join(self.root, "tools"))
        os.makedirs(os.path.join(self.root, "data", "scenes"))
        os.makedirs(os.path.join(self.root, "po"))
        os.makedirs(os.path.join(self.root, "app"))
        with open(os.path.join(self.root, "app", "menu.cpp"), "w", encoding="utf-8") as f:
            f.write('auto quit = tr("QUIT");\n')
        shutil.copy(TOOL, os.path.join(self.root, "tools", "i18n"))
        self.pot = os.path.join(self.root, "po", "longshot.pot")
        with open(self.pot, "w", encoding="utf-8") as f:
            f.write('msgid "KEEP ME"\nmsgstr ""\n')

    def tearDown(self):
        shutil.rmtree(self.root)

    def run_tool(self, fields, *args):
        with open(os.path.join(self.root, "data", "scenes", "menu.json"), "w") as f:
            f.write(SCENE_WITH.format(fields=fields))
        return subprocess.run([sys.executable, os.path.join(self.root, "tools", "i18n"), *args],
                              capture_output=True, text=True)

    def test_a_repeated_key_stops_the_tool_naming_file_and_key(self):
        # Nested in a component's fields, where json.load would quietly keep the second text.
        for args in ([], ["--check"]):
            with self.subTest(args=args):
                r = self.run_tool('{"text": "PLAY", "text": "QUIT"}', *args)
                self.assertEqual(r.returncode, 1, r.stderr)
                self.assertIn('data/scenes/menu.json: the key "text" is given twice in one object',
                              r.stderr)
                with open(self.pot, encoding="utf-8") as f:
                    self.assertEqual(f.read(), 'msgid "KEEP ME"\nmsgstr ""\n')

    def test_the_same_key_in_different_objects_is_not_repeated(self):
        r = self.run_tool('{"text": "PLAY", "style": {"text": 1}}', "--check")
        self.assertNotIn("given twice", r.stderr)
        self.assertIn("lacks 'PLAY'", r.stderr)

    def test_broken_json_names_file_line_and_column(self):
        r = self.run_tool('{"text": "PLAY",}')
        self.assertEqual(r.returncode, 1, r.stderr)
        self.assertIn("data/scenes/menu.json:3:", r.stderr)
        self.assertIn("not valid JSON", r.stderr)


if __name__ == "__main__":
    unittest.main()
