"""Markup read back the way a browser's HTML parser reads it."""

from __future__ import annotations

import html.parser


class ParsedHTML(html.parser.HTMLParser):
    """Every element's tag and attributes, in document order, and the text of each element named in `text_of`."""

    def __init__(self, markup: str, text_of: tuple[str, ...] = ("title",)) -> None:
        super().__init__(convert_charrefs=True)
        self.elements: list[tuple[str, dict[str, str | None]]] = []
        self.texts: dict[str, list[str]] = {tag: [] for tag in text_of}
        self._text_of: str | None = None
        self.feed(markup)
        self.close()

    @property
    def tags(self) -> list[str]:
        return [tag for tag, _ in self.elements]

    @property
    def titles(self) -> list[str]:
        return self.texts["title"]

    def handle_starttag(self, tag, attrs):
        self.elements.append((tag, dict(attrs)))
        if tag in self.texts:
            self._text_of = tag
            self.texts[tag].append("")

    def handle_startendtag(self, tag, attrs):
        self.elements.append((tag, dict(attrs)))

    def handle_endtag(self, tag):
        if tag == self._text_of:
            self._text_of = None

    def handle_data(self, data):
        if self._text_of is not None:
            self.texts[self._text_of][-1] += data
