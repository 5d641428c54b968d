"""Queries that the search and the gallery page are both held to."""

# Each expected icon among the first three results. "weather-sunny" stands
# for any icon of that family.
QUALITY = [
    ("user", "account"),
    ("gear", "cog"),
    ("trash", "delete"),
    ("house", "home"),
    ("search", "magnify"),
    ("acount", "account"),
    ("weather sun", "weather-sunny"),
    # Faults met on the way: a typo in a long word, two letters swapped, the
    # constant's spelling, an exact slug among many prefix matches, and a
    # whole word among longer words that start with it.
    ("calender", "calendar"),
    ("keybaord", "keyboard"),
    ("WEATHER_SUNNY", "weather-sunny"),
    ("arrow up", "arrow-up"),
    ("car", "car"),
    ("person", "account"),
]

RANKED_QUERIES = [
    ("user", {}), ("trash", {}), ("search", {}), ("car", {}), ("a", {}), ("cal", {}), ("ten", {}),
    ("automation", {}), ("weather sun", {}), ("sun wether", {}), ("acount outline", {}),
    ("calender", {}), ("keybaord", {}), ("account account", {}), ("10", {}),
    ("author:google arrow", {}), ("author:michael-richins", {}), ("arrow", {"category": "Arrow"}),
    ("xmpp", {"deprecated": True}), ("alpha", {"deprecated": True}),
]
