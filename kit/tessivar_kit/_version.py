"""The release of tessivar this kit belongs to: the package's one version number."""

__version__ = "0.1.0"
