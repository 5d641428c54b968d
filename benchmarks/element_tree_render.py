"""The markup helper projects write without tessivar_kit, as a benchmark baseline.

It parses the icon's SVG with xml.etree.ElementTree, drops the fixed id,
sets the same attributes as tessivar_kit.render and serialises the tree.
"""

from __future__ import annotations

import xml.etree.ElementTree as ElementTree

SVG_NAMESPACE = "http://www.w3.org/2000/svg"
ElementTree.register_namespace("", SVG_NAMESPACE)


def render(icon, *, size=24, color="currentColor", class_=None, title=None) -> str:
    root = ElementTree.fromstring(icon.svg)
    del root.attrib["id"]
    root.set("width", str(size))
    root.set("height", str(size))
    root.set("fill", color)
    if class_:
        root.set("class", class_)
    if title:
        root.set("role", "img")
        label = ElementTree.Element(f"{{{SVG_NAMESPACE}}}title")
        label.text = title
        root.insert(0, label)
    else:
        root.set("aria-hidden", "true")
        root.set("focusable", "false")
    return ElementTree.tostring(root, encoding="unicode")
