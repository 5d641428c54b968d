"""tessivar.Icon as a Python user meets it."""

import copy
import pickle
import subprocess
import sys
import weakref

import pytest

FIELD_DOCS = {
    "svg": "The SVG data.",
    "slug": "The slug to identify the icon.",
    "version": "The version of the icon.",
    "deprecated": "A flag to indicate deprecation of the icon.",
    "author": "The author of the icon.",
}

TPFLAGS = {"DISALLOW_INSTANTIATION": 1 << 7, "IMMUTABLETYPE": 1 << 8, "BASETYPE": 1 << 10, "HAVE_GC": 1 << 14}


def test_class_identity_and_doc(tessivar):
    assert tessivar.Icon.__name__ == "Icon"
    assert tessivar.Icon.__qualname__ == "Icon"
    assert tessivar.Icon.__module__ == "tessivar"
    assert tessivar.Icon.__doc__ == "A Generic structure to describe a single icon."
    assert tessivar.Icon.__bases__ == (object,)


def test_type_flags(build):
    if build.name != "native":
        pytest.skip("the type's flags are the extension's; docs/platforms.md lists what the pure-Python build shows")
    tessivar = build.module
    flags = tessivar.Icon.__flags__
    assert flags & TPFLAGS["DISALLOW_INSTANTIATION"]
    for name in ("IMMUTABLETYPE", "BASETYPE", "HAVE_GC"):
        assert not flags & TPFLAGS[name], name
    assert tessivar.Icon.__basicsize__ <= 32, "an Icon is the object header and a small record"
    assert tessivar.Icon.__itemsize__ == 0


@pytest.mark.parametrize("name, doc", FIELD_DOCS.items())
def test_attribute_descriptors(name, doc, build):
    descriptor = vars(build.module.Icon)[name]
    assert descriptor.__doc__ == doc
    assert type(descriptor).__name__ == {"native": "getset_descriptor", "pure": "property"}[build.name]


def test_field_values_and_types(tessivar):
    icon = tessivar.AB_TESTING
    assert icon.slug == "ab-testing"
    assert icon.version == "4.0.96"
    assert icon.author == "Michael Richins"
    assert icon.deprecated is False
    assert tessivar.MIDI.deprecated is True
    assert type(icon.svg) is str and type(icon.slug) is str


def test_each_read_makes_a_new_string(tessivar):
    icon = tessivar.AB_TESTING
    assert icon.svg == icon.svg
    assert icon.svg is not icon.svg
    assert icon.author is not icon.author


def test_repr_and_str(tessivar):
    assert repr(tessivar.AB_TESTING) == "< Icon object for slug ab-testing >"
    assert str(tessivar.AB_TESTING) == "< Icon object for slug ab-testing >"
    longest = max((getattr(tessivar, name) for name in tessivar.__all__ if name.isupper()), key=lambda i: len(i.slug))
    assert repr(longest) == f"< Icon object for slug {longest.slug} >"


def test_equality_and_hash_are_by_identity(tessivar):
    a, b = tessivar.AB_TESTING, tessivar.ABACUS
    assert a == a and a != b
    assert hash(a) == object.__hash__(a)


@pytest.mark.parametrize(
    "action",
    [
        pytest.param(lambda tessivar: tessivar.Icon(), id="instantiate"),
        pytest.param(lambda tessivar: type("Sub", (tessivar.Icon,), {}), id="subclass"),
        pytest.param(lambda tessivar: weakref.ref(tessivar.AB_TESTING), id="weakref"),
        pytest.param(lambda tessivar: copy.copy(tessivar.AB_TESTING), id="copy"),
        pytest.param(lambda tessivar: pickle.dumps(tessivar.AB_TESTING), id="pickle"),
        pytest.param(lambda tessivar: pickle.dumps(tessivar.AB_TESTING, 2), id="pickle-protocol-2"),
    ],
)
def test_refused_with_type_error(action, tessivar):
    with pytest.raises(TypeError):
        action(tessivar)


@pytest.mark.parametrize(
    "action",
    [
        pytest.param(lambda icon: setattr(icon, "slug", "x"), id="set-field"),
        pytest.param(lambda icon: setattr(icon, "colour", "red"), id="set-unknown"),
        pytest.param(lambda icon: delattr(icon, "svg"), id="delete-field"),
    ],
)
def test_instances_are_read_only(action, tessivar):
    icon = tessivar.AB_TESTING
    with pytest.raises(AttributeError):
        action(icon)
    assert icon.slug == "ab-testing"
    assert not hasattr(icon, "__dict__")


@pytest.mark.parametrize("protocol", [0, 1])
def test_old_pickle_protocols_write_what_cannot_be_loaded(protocol, build, monkeypatch):
    tessivar = build.module
    # Pickling names the class by its module, which has to be this build.
    monkeypatch.setitem(sys.modules, "tessivar", tessivar)
    if build.name == "pure":
        # Python code cannot make the class refuse object.__new__, so the
        # pure-Python build refuses every protocol at once.
        with pytest.raises(TypeError, match=r"cannot pickle 'tessivar\.Icon' object"):
            pickle.dumps(tessivar.AB_TESTING, protocol)
        return
    data = pickle.dumps(tessivar.AB_TESTING, protocol)
    # The interpreter's own message: 3.13.0 says "object.__new__(tessivar.Icon)
    # is not safe, use tessivar.Icon.__new__()"; later 3.13 releases (3.13.18
    # seen), 3.14 and 3.15 say what calling the class says.
    not_loadable = r"object.__new__\(tessivar.Icon\) is not safe|cannot create 'tessivar.Icon' instances"
    with pytest.raises(TypeError, match=not_loadable):
        pickle.loads(data)


def test_class_attributes_can_be_set(tessivar):
    tessivar.Icon.extra = 1
    try:
        assert tessivar.AB_TESTING.extra == 1
    finally:
        del tessivar.Icon.extra


def test_reading_attributes_leaks_nothing(tessivar):
    icon = tessivar.ZODIAC_VIRGO
    for name in FIELD_DOCS:
        getattr(icon, name)
    before = sys.getrefcount(tessivar.Icon), sys.getallocatedblocks()
    for _ in range(1000):
        for name in FIELD_DOCS:
            getattr(icon, name)
        repr(icon)
    after = sys.getrefcount(tessivar.Icon), sys.getallocatedblocks()
    assert after[0] == before[0]
    assert after[1] - before[1] < 50


def test_a_class_made_instantiable_by_python_code_gives_empty_records(build):
    # The class is deliberately not immutable, so its __new__ can be replaced
    # and deleted, which leaves object's. Such an icon holds a record of
    # zeros, which reads as empty texts.
    code = (
        "import tessivar\n"
        "tessivar.Icon.__new__ = lambda cls: object.__new__(cls)\n"
        "del tessivar.Icon.__new__\n"
        "icon = tessivar.Icon()\n"
        "print(repr(icon), [icon.svg, icon.slug, icon.version, icon.author, icon.deprecated])\n"
    )
    result = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, timeout=60, env=build.env())
    assert result.returncode == 0, result.stderr
    assert result.stdout == "< Icon object for slug  > ['', '', '', '', False]\n"
