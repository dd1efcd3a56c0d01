"""The export formats, a row each, which the command line reads (--format's choices, its help,
the options each takes, the tools each needs). A row is its module's FORMAT (see
common.Format): a new format is one module and one row here."""

from . import cms, kattis, kattis_2025_09

FORMATS = (kattis.FORMAT, kattis_2025_09.FORMAT, cms.FORMAT)
DEFAULT = "kattis"


def by_name(name):
    """The row of the format `name`, one of the rows' names."""
    return next(row for row in FORMATS if row.name == name)
