"""Write one self-contained HTML page showing every icon of the installed tessivar.

    python tools/gallery.py [OUTPUT.html]

The page (gallery.html by default) needs nothing else: the icons, their
metadata and the script are all inside it. Type to filter by slug, constant
name, author or version; click an icon to copy its constant name.
"""

from __future__ import annotations

import argparse
import json
import pathlib

import tessivar

PAGE = """<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>tessivar: __COUNT__ icons</title>
<style>
  :root { color-scheme: light dark; --fg: #1d1d1f; --muted: #6e6e73; --bg: #fbfbfd; --card: #fff;
          --line: #d2d2d7; --accent: #0b57d0; --warn: #b3261e; }
  @media (prefers-color-scheme: dark) {
    :root { --fg: #f5f5f7; --muted: #a1a1a6; --bg: #111113; --card: #1c1c1f; --line: #38383d;
            --accent: #8ab4f8; --warn: #f2b8b5; } }
  * { box-sizing: border-box; }
  body { margin: 0; font: 14px/1.4 system-ui, sans-serif; color: var(--fg); background: var(--bg); }
  header { position: sticky; top: 0; z-index: 1; display: flex; flex-wrap: wrap; gap: 12px;
           align-items: center; padding: 12px 20px; background: var(--bg);
           border-bottom: 1px solid var(--line); }
  h1 { margin: 0; font-size: 18px; }
  #search { flex: 1 1 280px; padding: 8px 12px; font-size: 15px; border: 1px solid var(--line);
            border-radius: 8px; background: var(--card); color: var(--fg); }
  #count { color: var(--muted); min-width: 8em; }
  label { color: var(--muted); user-select: none; }
  main { display: grid; grid-template-columns: repeat(auto-fill, minmax(150px, 1fr)); gap: 10px;
         padding: 16px 20px; }
  .card { content-visibility: auto; contain-intrinsic-size: auto 150px; display: flex;
          flex-direction: column; align-items: center; gap: 2px; padding: 12px 8px;
          border: 1px solid var(--line); border-radius: 10px; background: var(--card);
          color: inherit; font: inherit; text-align: center; cursor: pointer; min-width: 0; }
  .card[hidden] { display: none; }
  .card:hover, .card:focus-visible { border-color: var(--accent); outline: none; }
  .card svg { width: 40px; height: 40px; fill: currentColor; margin-bottom: 6px; }
  .card .slug { font-weight: 600; overflow-wrap: anywhere; }
  .card code { font-size: 11px; color: var(--accent); overflow-wrap: anywhere; }
  .card .meta { font-size: 11px; color: var(--muted); }
  .card.deprecated { border-style: dashed; }
  .card.deprecated svg { opacity: 0.55; }
  .badge { font-size: 10px; font-weight: 600; letter-spacing: 0.04em; text-transform: uppercase;
           color: var(--warn); }
  #empty { padding: 40px 20px; color: var(--muted); text-align: center; }
  #toast { position: fixed; bottom: 20px; left: 50%; transform: translateX(-50%); padding: 8px 16px;
           border-radius: 8px; background: var(--fg); color: var(--bg); opacity: 0;
           transition: opacity 0.2s; pointer-events: none; }
  #toast.shown { opacity: 1; }
</style>
</head>
<body>
<header>
  <h1>tessivar</h1>
  <input id="search" type="search" placeholder="Filter by slug, constant, author or version"
         autocomplete="off" autofocus aria-label="Filter icons">
  <label><input id="hide-deprecated" type="checkbox"> hide deprecated</label>
  <span id="count" aria-live="polite"></span>
</header>
<main id="grid"></main>
<p id="empty" hidden>No icon matches.</p>
<div id="toast" role="status"></div>
<script id="icons" type="application/json">__ICONS__</script>
<script>
"use strict";
const icons = JSON.parse(document.getElementById("icons").textContent);
const grid = document.getElementById("grid");
const search = document.getElementById("search");
const hideDeprecated = document.getElementById("hide-deprecated");
const count = document.getElementById("count");
const empty = document.getElementById("empty");
const toast = document.getElementById("toast");

const escape = (text) => text.replace(/[&<>"]/g, (c) => ({"&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;"})[c]);

// One string of markup, parsed once: far cheaper than 7447 separate inserts.
grid.innerHTML = icons.map((icon) => {
  const [svg, slug, name, version, author, deprecated] = icon;
  return `<button class="card${deprecated ? " deprecated" : ""}" data-name="${name}" title="Copy ${name}">` +
    svg + `<span class="slug">${slug}</span><code>${name}</code>` +
    `<span class="meta">${version} · ${escape(author)}</span>` +
    (deprecated ? `<span class="badge">deprecated</span>` : "") + `</button>`;
}).join("");
const cards = Array.from(grid.children);
const haystacks = icons.map(([, slug, name, version, author]) =>
  `${slug} ${name.toLowerCase()} ${version} ${author.toLowerCase()}`);

function applyFilter() {
  const words = search.value.toLowerCase().split(/\\s+/).filter(Boolean);
  const hiding = hideDeprecated.checked;
  let shown = 0;
  for (let i = 0; i < cards.length; i++) {
    const visible = (!hiding || !icons[i][5]) && words.every((word) => haystacks[i].includes(word));
    if (cards[i].hidden === visible) cards[i].hidden = !visible;
    if (visible) shown++;
  }
  count.textContent = `${shown} of ${icons.length} icons`;
  count.dataset.shown = shown;
  empty.hidden = shown !== 0;
}

let pending = 0;
const scheduleFilter = () => { cancelAnimationFrame(pending); pending = requestAnimationFrame(applyFilter); };
search.addEventListener("input", scheduleFilter);
hideDeprecated.addEventListener("change", scheduleFilter);

let toastTimer = 0;
function announce(text) {
  toast.textContent = text;
  toast.classList.add("shown");
  clearTimeout(toastTimer);
  toastTimer = setTimeout(() => toast.classList.remove("shown"), 1500);
}

function copy(text) {
  if (navigator.clipboard && window.isSecureContext) return navigator.clipboard.writeText(text);
  const field = document.createElement("textarea");
  field.value = text;
  field.style.position = "fixed";
  field.style.opacity = "0";
  document.body.append(field);
  field.select();
  document.execCommand("copy");
  field.remove();
  return Promise.resolve();
}

grid.addEventListener("click", (event) => {
  const card = event.target.closest(".card");
  if (!card) return;
  const name = card.dataset.name;
  copy(name).then(() => announce(`Copied ${name}`), () => announce(`Could not copy ${name}`));
});

applyFilter();
</script>
</body>
</html>
"""


def icon_rows() -> list[list]:
    """Every icon as [svg, slug, constant name, version, author, deprecated], in catalogue order."""
    rows = []
    for name in tessivar.__all__:
        icon = getattr(tessivar, name)
        if isinstance(icon, tessivar.Icon):
            rows.append([icon.svg, icon.slug, name, icon.version, icon.author, icon.deprecated])
    return rows


def render() -> str:
    rows = icon_rows()
    # "</" inside the JSON would end the script element early.
    data = json.dumps(rows, ensure_ascii=False, separators=(",", ":")).replace("</", "<\\/")
    return PAGE.replace("__COUNT__", str(len(rows))).replace("__ICONS__", data)


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("output", nargs="?", type=pathlib.Path, default=pathlib.Path("gallery.html"))
    args = parser.parse_args()
    args.output.write_text(render(), encoding="utf-8")
    print(f"wrote {args.output} ({len(tessivar.__all__) - 2} icons)")


if __name__ == "__main__":
    main()
