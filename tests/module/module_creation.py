"""Script text that creates the module with _imp.create_dynamic under failing allocations (it needs _testcapi)."""

import textwrap

# A creation whose allocation WARM_UP fails stops part-way through the
# constants, after the Icon type exists.
WARM_UP = 3000

FIND_SPEC = textwrap.dedent(
    """
    import _imp, importlib.util, sys, _testcapi
    spec = importlib.util.find_spec("tessivar")
    """
)

# Finds the module's spec and makes the warm-up attempt, which leaves the Icon
# type in its cell as a real import that failed part-way would.
PREPARE = FIND_SPEC + textwrap.dedent(
    f"""
    _testcapi.set_nomemory({WARM_UP}, {WARM_UP} + 1)
    try:
        _imp.create_dynamic(spec)
    except BaseException:
        pass
    _testcapi.remove_mem_hooks()
    """
)
