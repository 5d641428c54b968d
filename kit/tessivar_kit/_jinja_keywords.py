"""A Jinja extension that compiles `class=` in calls to `icon` and `.use` as `class_=`.

Jinja passes a call's keywords as one dict when any of them is a Python
keyword, and `class` then reaches `render` through its `**attrs`; as
`class_` it is an ordinary keyword argument, the fast path. Only the
call's own keywords are renamed, not those of calls nested in it.
"""

from jinja2.exceptions import TemplateSyntaxError
from jinja2.ext import Extension
from jinja2.lexer import Token

TYPE_CHECKING = False
if TYPE_CHECKING:
    from collections.abc import Iterator

    from jinja2.lexer import TokenStream

__all__ = ["ClassKeyword"]

_OPENING = frozenset({"lparen", "lbracket", "lbrace"})
_CLOSING = frozenset({"rparen", "rbracket", "rbrace"})


class ClassKeyword(Extension):
    def filter_stream(self, stream: "TokenStream") -> "Iterator[Token]":
        # One entry per open bracket: for a call to icon or .use, the
        # keywords given to it so far; None for any other bracket.
        brackets: list[set[str] | None] = []
        before_last = last = Token(0, "initial", "")
        for token in stream:
            keywords = brackets[-1] if brackets else None
            if token.type in _OPENING:
                call = (
                    token.type == "lparen"
                    and last.type == "name"
                    and (
                        (last.value == "icon" and before_last.type != "dot")
                        or (last.value == "use" and before_last.type == "dot")
                    )
                )
                brackets.append(set() if call else None)
            elif token.type in _CLOSING:
                if brackets:
                    brackets.pop()
            elif keywords is not None and token.type == "name" and stream.current.type == "assign":
                name = "class_" if token.value == "class" else token.value
                if name in keywords:
                    same = " (class and class_ are the same option)" if name == "class_" else ""
                    raise TemplateSyntaxError(
                        f"{name!r} is given twice{same}", token.lineno, stream.name, stream.filename
                    )
                keywords.add(name)
                token = Token(token.lineno, "name", name)  # noqa: PLW2901 - the token passed on is the renamed one
            before_last, last = last, token
            yield token
