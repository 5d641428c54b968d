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

# The first results each query must give, in order: one case for each way
# the ranking used to lose the icon meant.
FIRST_RESULTS = [
    # Words developers use that the release's aliases lack.
    ("kebab", ["dots-vertical"]),
    ("spinner", ["loading"]),
    ("x", ["close"]),
    ("cross", ["close"]),
    ("magnifying glass", ["magnify"]),
    ("thunderstorm", ["weather-lightning"]),
    ("print", ["printer"]),
    ("git", ["source-branch"]),
    ("delete user", ["account-remove", "account-remove-outline"]),
    ("new user", ["account-plus", "account-plus-outline"]),
    # An exact alias, or a whole word, before an incidental slug prefix.
    ("back", ["arrow-left"]),
    ("question", ["help-circle", "help-circle-outline"]),
    ("person", ["account", "account-outline"]),
    ("tick", ["check", "check-bold", "check-outline"]),
    ("bin", ["delete", "delete-outline"]),
    # Style twins right after their icon.
    ("heart", ["heart", "heart-outline"]),
    ("home", ["home", "home-outline"]),
    ("bell", ["bell", "bell-outline"]),
    # Corrected words keep the promotions of the words they stand for, and
    # match by prefix; the commoner word wins a tie.
    ("setings", ["cog", "cog-outline"]),
    ("serach", ["magnify"]),
    ("notifcation", ["bell", "bell-outline"]),
    ("delte", ["delete", "delete-outline"]),
    # Corrected data: outline icons under their filled icon, a family headed
    # by its plain icon, aliases inherited by style twins, general aliases.
    ("content save", ["content-save", "content-save-outline"]),
    ("weather", ["weather-partly-cloudy"]),
    ("volume", ["volume-high"]),
    ("colour palette", ["palette", "palette-outline"]),
    ("arrow", ["arrow-up"]),
    # A query that names a style finds icons in that style on their own.
    ("bold", ["format-bold", "check-bold"]),
    # One word written as two, and two as one.
    ("qr code", ["qrcode"]),
    ("key board", ["keyboard", "keyboard-outline"]),
    ("book mark", ["bookmark", "bookmark-outline"]),
    ("signin", ["login"]),
    ("eyeoff", ["eye-off", "eye-off-outline"]),
    # Words that say it is a picture, or how it is drawn, only break ties;
    # alone they are searched for.
    ("play button", ["play", "play-outline"]),
    ("warning sign", ["alert", "alert-outline"]),
    ("filled heart", ["heart", "heart-outline"]),
    ("euro symbol", ["currency-eur"]),
    ("sign in", ["login"]),
    ("arrow pointing up", ["arrow-up"]),
    # "i" names a letter, as "x" does: no filler.
    ("an i inside a circle", ["alpha-i-circle", "alpha-i-circle-outline"]),
    ("symbol", ["symbol"]),
    ("Call us now", ["phone", "phone-outline"]),
    ("Change language", ["translate"]),
    ("show notifications", ["bell", "bell-outline"]),
    ("pick a date", ["calendar", "calendar-outline"]),
    ("Start recording", ["record"]),
    ("toggle the sidebar", ["dock-left"]),
    ("Edit message", ["pencil"]),
    ("Connect wallet", ["wallet", "wallet-outline"]),
    # So do the words that say what an icon is for, and who or when for.
    ("shows that the phone is charging", ["cellphone-charging"]),
    ("used to reload the data", ["reload"]),
    ("add an item to the cart", ["cart-plus"]),
    # Without its filler words the query is tried as a whole only when they
    # tell no icons apart: "move" is in `file-move`'s slug.
    ("to move a file", ["file-move"]),
    # The start of a longer word counts towards the words an icon matches
    # only for a word that no icon matches whole: "car" is no match for
    # `card-off`, "back" none for `clipboard-list` (the vocabulary's
    # "backlog").
    ("crossed out car", ["car-off"]),
    ("back to list", ["arrow-left"]),
    # A picture's other name means its slug's word, so what the picture
    # carries finds the composite.
    ("envelope with a check mark", ["email-check", "email-check-outline"]),
    ("padlock with a clock", ["lock-clock"]),
    # A phrase of the vocabulary in a longer query is one word: the icons it
    # names, first the first of them, and the words it means.
    ("magnifying glass with a minus", ["magnify-minus", "magnify-minus-outline"]),
    ("Sign out of all devices", ["logout"]),
    ("price tag with a check", ["tag-check", "tag-check-outline"]),
    ("floppy disk with a pencil", ["content-save-edit", "content-save-edit-outline"]),
    ("start a video call", ["video"]),
    ("file with a magnifying glass", ["file-search", "file-search-outline"]),
    ("calendar with a question mark", ["calendar-question", "calendar-question-outline"]),
    # A phrase's own words are words of the query: `theme-light-dark` has
    # "dark", `weather-night` has neither.
    ("switch to dark mode", ["theme-light-dark"]),
    # Shapes and counts the catalogue names by a slug word: a square is a
    # -box, "no" and "disabled" an -off, two or many a -multiple.
    ("account in a square", ["account-box", "account-box-outline"]),
    ("no wifi", ["wifi-off"]),
    ("bell disabled", ["bell-off", "bell-off-outline"]),
    ("two people", ["account-multiple", "account-multiple-outline"]),
    ("cloud with arrows in a circle", ["cloud-sync", "cloud-sync-outline"]),
    ("file with a cross", ["file-remove", "file-remove-outline"]),
    ("locked folder", ["folder-lock", "folder-lock-outline"]),
    ("calendar with an x", ["calendar-remove", "calendar-remove-outline"]),
    ("a broken chain link", ["link-off"]),
    ("three dots", ["dots-horizontal", "dots-vertical"]),
    ("cloud with lightning", ["weather-lightning"]),
    ("battery with a lightning bolt", ["battery-charging"]),
    ("crossed arrows", ["shuffle-variant", "shuffle"]),
    ("two hands shaking", ["handshake"]),
    # A verb on a button means the badge that what it acts on carries.
    ("approve account", ["account-check", "account-check-outline"]),
    ("Confirm email", ["email-check", "email-check-outline"]),
    ("Allow notifications", ["bell-check", "bell-check-outline"]),
    ("add money", ["cash-plus"]),
    ("Apply discount", ["sale", "sale-outline"]),
    ("Disconnect wifi", ["wifi-off"]),
    ("hide cloud", ["cloud-off", "cloud-off-outline"]),
    ("Add member", ["account-plus", "account-plus-outline"]),
    ("Previous step", ["step-backward"]),
    # The words on buttons that no slug or alias has.
    ("Submit", ["send"]),
    ("Continue", ["arrow-right"]),
    ("Top up", ["wallet-plus", "wallet-plus-outline"]),
    ("Show password", ["eye", "eye-outline"]),
    ("show the password", ["eye", "eye-outline"]),
    ("Enable", ["toggle-switch", "toggle-switch-outline"]),
    ("Releases", ["tag", "tag-outline"]),
    ("Revisions", ["history"]),
    ("Edit this page", ["file-edit", "file-edit-outline"]),
    ("turn down the volume", ["volume-minus"]),
    ("Share screen", ["monitor-share"]),
    # Words of a domain that no slug or alias has.
    ("workout", ["dumbbell"]),
    ("for a wedding", ["ring"]),
    ("employees", ["badge-account", "account-tie"]),
    # A verb's -ing form that the index has as another icon's word, or
    # whose stem only composites have.
    ("searching", ["magnify"]),
    ("editing", ["pencil"]),
]

# Queries whose whole ranking, and what the result says, the independent
# model in search_reference.py and the gallery page are held to.
RANKED_QUERIES = [
    ("user", {}),
    ("trash", {}),
    ("search", {}),
    ("car", {}),
    ("a", {}),
    ("cal", {}),
    ("ten", {}),
    ("automation", {}),
    ("weather sun", {}),
    ("sun wether", {}),
    ("acount outline", {}),
    ("calender", {}),
    ("keybaord", {}),
    ("account account", {}),
    ("10", {}),
    ("author:google arrow", {}),
    ("author:michael-richins", {}),
    ("arrow", {"category": "Arrow"}),
    ("xmpp", {"deprecated": True}),
    ("alpha", {"deprecated": True}),
    ("kebab", {}),
    ("x", {}),
    ("magnifying glass", {}),
    ("delete user", {}),
    ("back", {}),
    ("heart", {}),
    ("notifcation", {}),
    ("delte", {}),
    ("setting", {}),
    ("bold", {}),
    ("heart outline", {}),
    ("image", {}),
    ("weather", {}),
    ("photo", {}),
    ("github", {}),
    ("twitter", {}),
    ("github logo", {}),
    ("acount zzzzqq", {}),
    ("zzzzqq qqqqzz", {}),
    ("weather zzzzqq", {"category": "Weather"}),
    ("qr code", {}),
    ("check box", {}),
    ("log in", {}),
    ("signin", {}),
    ("eyeoff", {}),
    ("thumbsup", {}),
    ("sun glasses zzzzqq", {}),
    ("magnifying glass with a minus", {}),
    ("start a video call", {}),
    ("paper plane with a clok", {}),
    ("mark as read now", {}),
    ("speech bubble zzzzqq", {}),
    ("switch to dark mode", {}),
    ("finger pointing left", {}),
    ("crossed out car", {}),
    ("back to list", {}),
    ("Call us now", {}),
    ("show the forecast", {}),
    ("Change password", {}),
    ("show me the password", {}),
    ("Start recording", {}),
    ("Connect wallet", {}),
    ("to move a file", {}),
    ("Mark as done", {}),
    ("Archive chat", {}),
    ("Apply discount", {}),
    ("Leave team", {}),
    ("the a", {}),
    ("watch a lesson", {}),
    ("homework", {}),
    ("shows that the phone is charging", {}),
    ("Sign out of all devices", {}),
    ("used to reload the data", {}),
]
