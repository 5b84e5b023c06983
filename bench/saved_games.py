# SPDX-License-Identifier: MIT
"""Saved games the benchmarks start from, as (file name, bytes) pairs to write
into the game's folder."""

import os

# The asset file with all 62 slots empty.
EMPTY_SLOTS = (b'"","","",""\r\n' * 4 + b'""\r\n') * 62


def rich_but_short_of_cash():
    """A game saved in year 1 with a net worth over $500,000 and $1 of cash: the
    $500,000 fanfare plays at once, and every offer brings the cash warning."""
    game = b'1,1,0,0,0,0,600000,"EQUILIBRIUM",50," 8.8"," 7.6","2",0,0,0\r\n'
    game += b"0\r\n" * 20
    return [("CAPI.DAT", game), ("ASSET.DAT", EMPTY_SLOTS)]


def write_files(folder, files):
    for name, data in files:
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
