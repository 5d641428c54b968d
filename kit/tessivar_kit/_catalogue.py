"""Finding your way around the catalogue: categories, an icon's aliases and
categories, the icon it is a variant of and its own variants."""

import tessivar
from tessivar_kit import _index

__all__ = ["aliases_of", "base_of", "categories", "categories_of", "variants_of"]


def categories() -> list[str]:
    """Every category, in alphabetical order."""
    return list(_index.load().categories)


def aliases_of(icon: tessivar.Icon | str) -> list[str]:
    """The icon's other names, such as ["person", "user"] for `account`."""
    index, rank = _find(icon)
    return [index.aliases[alias] for alias in index.icon_aliases.of(rank)]


def categories_of(icon: tessivar.Icon | str) -> list[str]:
    """The categories the icon belongs to, such as ["Account / User", "Home Automation"]."""
    index, rank = _find(icon)
    return [index.categories[number] for number in index.icon_categories.of(rank)]


def base_of(icon: tessivar.Icon | str) -> tessivar.Icon:
    """The icon this one is a variant of (`account` for `account-outline`), or the icon itself."""
    index, rank = _find(icon)
    return index.icon(index.base_of[rank])


def variants_of(icon: tessivar.Icon | str) -> list[tessivar.Icon]:
    """The icons that are variants of this one, directly or through another variant.

    They come in natural order: each variant followed by its own variants,
    by slug.
    """
    index, rank = _find(icon)
    first = index.natural_position(rank) + 1
    return [index.icon(ranked) for ranked in index.natural_order[first : first + index.variant_count[rank]]]


def _find(icon: object) -> "tuple[_index.SearchIndex, int]":
    if type(icon) is tessivar.Icon:
        slug = icon.slug
    elif isinstance(icon, str):
        slug = icon
    else:
        raise TypeError(f"icon must be a tessivar.Icon or a slug (str), not {type(icon).__name__}")
    index = _index.load()
    rank = index.rank_of.get(slug)
    if rank is None:
        from tessivar_kit._lookup import UnknownIcon

        raise UnknownIcon(slug)
    return index, rank
