"""Telling a misspelt option from an attribute meant as it is written.

`render` writes every keyword it does not know as an attribute, which is how
htmx's `hx-get`, Alpine's `x-data` and a page's `data-*` reach an icon. A
name a typo away from one of `render`'s options or from an attribute that
SVG, HTML or ARIA defines is refused instead: `sise=32` written into the
markup would leave the icon at its default size without a word. Loaded only
when a name not seen before reaches `render`.
"""

__all__ = ["OPTIONS", "suggestion_for"]

# `render`'s options, by the name an attribute of that spelling would take.
OPTIONS = ("size", "color", "class", "title")

# Attributes an `<svg>` element, or an element on a page, may carry: SVG's
# core, presentation and event attributes, HTML's global attributes with
# those of the elements an icon is often mistaken for, and ARIA's.
_SVG = """
    baseProfile clip clip-path clip-rule color color-interpolation color-interpolation-filters color-profile
    color-rendering cursor cx cy d direction display dominant-baseline alignment-baseline baseline-shift
    enable-background fill fill-opacity fill-rule filter flood-color flood-opacity focusable font-family font-size
    font-size-adjust font-stretch font-style font-variant font-weight glyph-orientation-horizontal
    glyph-orientation-vertical height href image-rendering kerning lengthAdjust letter-spacing lighting-color
    marker-end marker-mid marker-start mask mask-type opacity overflow paint-order pathLength pointer-events points
    preserveAspectRatio r requiredExtensions rx ry shape-rendering stop-color stop-opacity stroke stroke-dasharray
    stroke-dashoffset stroke-linecap stroke-linejoin stroke-miterlimit stroke-opacity stroke-width systemLanguage
    text-anchor text-decoration text-overflow text-rendering transform transform-box transform-origin unicode-bidi
    vector-effect version viewBox visibility white-space width word-spacing writing-mode x xml:lang xml:space xmlns
    y zoomAndPan
"""
_HTML = """
    accesskey alt autocapitalize autofocus class contenteditable dir disabled download draggable enterkeyhint
    exportparts form hidden id inert inputmode is itemid itemprop itemref itemscope itemtype lang loading name nonce
    part popover popovertarget rel role slot spellcheck src style tabindex target title translate type value
    writingsuggestions
    onabort onanimationend onanimationiteration onanimationstart onauxclick onblur onchange onclick oncontextmenu
    oncopy oncut ondblclick ondrag ondragend ondragenter ondragleave ondragover ondragstart ondrop onerror onfocus
    onfocusin onfocusout oninput onkeydown onkeypress onkeyup onload onmousedown onmouseenter onmouseleave
    onmousemove onmouseout onmouseover onmouseup onpaste onpointercancel onpointerdown onpointerenter
    onpointerleave onpointermove onpointerout onpointerover onpointerup onresize onscroll onselect onsubmit
    ontouchcancel ontouchend ontouchmove ontouchstart ontransitionend onwheel
"""
_ARIA = """
    aria-activedescendant aria-atomic aria-autocomplete aria-braillelabel aria-brailleroledescription aria-busy
    aria-checked aria-colcount aria-colindex aria-colindextext aria-colspan aria-controls aria-current
    aria-describedby aria-description aria-details aria-disabled aria-dropeffect aria-errormessage aria-expanded
    aria-flowto aria-grabbed aria-haspopup aria-hidden aria-invalid aria-keyshortcuts aria-label aria-labelledby
    aria-level aria-live aria-modal aria-multiline aria-multiselectable aria-orientation aria-owns aria-placeholder
    aria-posinset aria-pressed aria-readonly aria-relevant aria-required aria-roledescription aria-rowcount
    aria-rowindex aria-rowindextext aria-rowspan aria-selected aria-setsize aria-sort aria-valuemax aria-valuemin
    aria-valuenow aria-valuetext
"""
# Shorter names are left alone: one letter away from `x`, `r` or `id` is
# half the name, and `hx`, `up` or `ng` a framework's.
_SHORTEST_CHECKED = 4
# From this length on, two edits away is still a typo.
_TWO_EDITS_FROM = 10

# Each known name by its lower-case form, which a typo is compared with:
# HTML's parser reads attribute names in any case.
_KNOWN = {name.lower(): name for name in (_SVG + _HTML + _ARIA).split()}
# The known names of each length, with their letters: a name is compared
# only with those within as many letters of its length as it may be edits
# away.
_BY_LENGTH: dict[int, list[tuple[str, str, frozenset[str]]]] = {}
for _lowered, _name in _KNOWN.items():
    if len(_lowered) >= _SHORTEST_CHECKED:
        _BY_LENGTH.setdefault(len(_lowered), []).append((_lowered, _name, frozenset(_lowered)))


def suggestion_for(name: str, options: "tuple[str, ...]" = OPTIONS) -> str | None:
    """The option or known attribute that `name` looks like a misspelling of, or None.

    `name` is an attribute's name, `-` for `_`. None when it is an option or
    a known attribute itself (in any case), a `data-` attribute, or not a
    typo away from any: such a name is an attribute meant as written.
    """
    lowered = name.lower()
    if lowered in _KNOWN or lowered in options or lowered.startswith("data-") or len(lowered) < _SHORTEST_CHECKED:
        return None
    most = 2 if len(lowered) >= _TWO_EDITS_FROM else 1
    letters = set(lowered)
    best: str | None = None
    candidates = [(option, option, frozenset(option)) for option in options if len(option) >= _SHORTEST_CHECKED]
    for length in range(len(lowered) - most, len(lowered) + most + 1):
        candidates += _BY_LENGTH.get(length, ())
    for candidate, spelling, candidate_letters in candidates:
        # Each letter that only one of the two has takes an edit of its own.
        if abs(len(candidate) - len(lowered)) > most or len(letters ^ candidate_letters) > 2 * most:
            continue
        distance = _edits(lowered, candidate, most)
        if distance <= most:
            best, most = spelling, distance - 1
            if most < 0:
                break
    return best


def _edits(first: str, second: str, most: int) -> int:
    """How many insertions, deletions, substitutions and swaps of neighbours turn one text into the other.

    Counting stops past `most`: the answer is then `most + 1`.
    """
    before: list[int] = []
    previous = list(range(len(second) + 1))
    for row, letter in enumerate(first, 1):
        current = [row]
        for column, other in enumerate(second, 1):
            cost = min(previous[column] + 1, current[column - 1] + 1, previous[column - 1] + (letter != other))
            if row > 1 and column > 1 and letter == second[column - 2] and first[row - 2] == other:
                cost = min(cost, before[column - 2] + 1)
            current.append(cost)
        if min(current) > most:
            return most + 1
        before, previous = previous, current
    return previous[-1]
