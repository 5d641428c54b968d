import pytest

from catalogue_reference import reference_catalogue


@pytest.fixture(scope="session")
def catalogue():
    return reference_catalogue()
