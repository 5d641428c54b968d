# tessivar, built in pure Python: the same module as the extension, for the
# interpreters and platforms that have no wheel of it. The implementation and
# the catalogue are in tessivar._catalogue; this module holds exactly what the
# extension's module holds, in the same order.

# The module's documentation is the empty string, as the extension's is.
""

import sys

from tessivar import _catalogue

if _catalogue.built is None:
    # The constants' names are strings read from the catalogue, which no linter can see.
    __all__ = ["get_icon", "Icon", *_catalogue.names]  # noqa: PLE0604
    get_icon = _catalogue.get_icon
    Icon = _catalogue.Icon
    globals().update(_catalogue.constants())
    _catalogue.built = sys.modules[__name__]
else:
    # Imported anew after its removal from sys.modules: the import hands out
    # what sys.modules holds at the end, the module built before.
    sys.modules[__name__] = _catalogue.built

# Nor the name that running this code has added: the extension's module has no __builtins__.
del sys, _catalogue, __builtins__
