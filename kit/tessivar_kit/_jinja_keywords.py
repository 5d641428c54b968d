"""A Jinja extension that passes `class=` to the kit's `icon` and `.use` as `class_=`.

Jinja passes a call's keywords as one dict when any of them is a Python
keyword, and `class` then reaches `render` through its `**attrs`; as
`class_` it is an ordinary keyword argument, the fast path.

What a name refers to is only known when the template runs: a macro, an
import or a variable of the page may be called `icon`, and any object may
have a `use` method. So a call named `icon(...)` or `....use(...)` that is
given `class=` is compiled as a call through the filter `CALL_FILTER`
(`icon|CALL_FILTER(..., class=...)`), which passes `class` as `class_` to
the kit's own functions and everything else unchanged, as Jinja would have
called it. Other calls, and the heads of `{% macro %}` and `{% call %}`,
are left as they are.
"""

import types

from jinja2 import pass_context
from jinja2.ext import Extension
from jinja2.lexer import Token

TYPE_CHECKING = False
if TYPE_CHECKING:
    from collections.abc import Callable, Iterator
    from typing import Any

    import jinja2
    from jinja2.lexer import TokenStream
    from jinja2.runtime import Context

__all__ = ["CALL_FILTER", "ClassKeyword"]

CALL_FILTER = "tessivar_kit_call"
_OPENING = frozenset({"lparen", "lbracket", "lbrace"})
_CLOSING = frozenset({"rparen", "rbracket", "rbrace"})
# Tags whose head is a call's signature, not a call to rewrite; and what starts a tag.
_CALL_HEADS = frozenset({"macro", "call"})
_TAG_STARTS = frozenset({"block_begin", "linestatement_begin"})


def _kit_functions() -> "frozenset[Callable[..., Any]]":
    from tessivar_kit._render import Renderer, Sprite

    return frozenset({Renderer.render, Renderer.data_uri, Sprite.use})


class ClassKeyword(Extension):
    def __init__(self, environment: "jinja2.Environment") -> None:
        super().__init__(environment)
        kit_functions = _kit_functions()

        @pass_context
        def call(context: "Context", callee: object, /, *args: object, **kwargs: object) -> object:
            if type(callee) is types.MethodType and callee.__func__ in kit_functions:
                if "class_" in kwargs:
                    raise TypeError("'class_' is given twice (class and class_ are the same option)")
                kwargs["class_"] = kwargs.pop("class")
                return callee(*args, **kwargs)
            if context.environment.sandboxed:
                return context.environment.call(context, callee, *args, **kwargs)  # type: ignore[attr-defined]
            return context.call(callee, *args, **kwargs)  # type: ignore[arg-type]

        environment.filters[CALL_FILTER] = call

    def filter_stream(self, stream: "TokenStream") -> "Iterator[Token]":
        tokens = list(stream)
        closing: dict[int, int] = {}
        open_at: list[int] = []
        for index, token in enumerate(tokens):
            if token.type in _OPENING:
                open_at.append(index)
            elif token.type in _CLOSING and open_at:
                closing[open_at.pop()] = index
        head = ""
        depth = 0
        for index, token in enumerate(tokens):
            if token.type in _TAG_STARTS:
                head, depth = "", 0
            elif not head and token.type == "name" and index and tokens[index - 1].type in _TAG_STARTS:
                head = token.value
            if token.type in _OPENING:
                if (
                    token.type == "lparen"
                    and _names_the_kit(tokens, index)
                    and not (head in _CALL_HEADS and depth == 0)
                    and _is_rewritable(tokens, index, closing)
                ):
                    yield Token(token.lineno, "pipe", "|")
                    yield Token(token.lineno, "name", CALL_FILTER)
                depth += 1
            elif token.type in _CLOSING:
                depth -= 1
            yield token


def _names_the_kit(tokens: list[Token], index: int) -> bool:
    """Whether the bracket at `index` opens a call named `icon` (not an attribute) or `.use`."""
    if index < 1 or tokens[index - 1].type != "name":
        return False
    name = tokens[index - 1].value
    after_dot = index >= 2 and tokens[index - 2].type == "dot"
    return (name == "icon" and not after_dot) or (name == "use" and after_dot)


def _is_rewritable(tokens: list[Token], index: int, closing: dict[int, int]) -> bool:
    """Whether the call opened at `index` is given `class=`, and is not followed by what a filter cannot be."""
    end = closing.get(index)
    if end is None or (end + 1 < len(tokens) and tokens[end + 1].type in ("dot", "lbracket")):
        # Jinja reads no attribute or item after a filter: icon(...).x and icon(...)[0] stay as they are.
        return False
    position = index + 1
    while position < end:
        token = tokens[position]
        if token.type in _OPENING:
            position = closing.get(position, end)
        elif token.type == "name" and token.value == "class" and tokens[position + 1].type == "assign":
            return True
        position += 1
    return False
