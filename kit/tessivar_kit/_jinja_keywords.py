"""A Jinja extension that compiles `class=` in calls to `icon` and `.use` as `class_=`, and `colour=` as `color=`.

Jinja passes a call's keywords as one dict when any of them is a Python
keyword, and `class` then reaches `render` through its `**attrs`; as
`class_` it is an ordinary keyword argument, the fast path. Only the
call's own keywords are renamed, not those of calls nested in it. A
keyword a typo away from an option or a known attribute is an error when
the template is compiled, at its line.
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
_RENAMED = {"class": "class_", "colour": "color"}
_SAME = {"class_": " (class and class_ are the same option)", "color": " (color and colour are the same option)"}
_OPTIONS = frozenset({"size", "color", "class_", "title"})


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
                name = _RENAMED.get(token.value, token.value)
                if name in keywords:
                    same = _SAME.get(name, "")
                    raise TemplateSyntaxError(
                        f"{name!r} is given twice{same}", token.lineno, stream.name, stream.filename
                    )
                if name not in _OPTIONS:
                    _check_spelling(token, stream)
                keywords.add(name)
                token = Token(token.lineno, "name", name)
            before_last, last = last, token
            yield token


def _check_spelling(token: Token, stream: "TokenStream") -> None:
    from tessivar_kit._attributes import suggestion_for

    suggestion = suggestion_for(token.value.replace("_", "-"))
    if suggestion is not None:
        raise TemplateSyntaxError(
            f"{token.value!r} is neither an option nor a known attribute; did you mean {suggestion.replace('-', '_')!r}?",
            token.lineno,
            stream.name,
            stream.filename,
        )
