# SPDX-License-Identifier: MIT
# The seven texts of the start-up demonstration on a store with no records,
# in order, for the scripts beside this one: BOX_TEXTS and BOX_ICONS.
rule=$'\n-------------------------------------------------\t\n'
BOX_TEXTS=(
    "The next two dialog boxes will show contents of the list using built-in debugging functions."
    ""
    "Contents of section: General${rule}"
    "Now, we're going to delete the General section and re-display it's contents."
    "Contents of section: General${rule}"
    "Now, we're going to add a new key for the general section and re-display it's contents."
    "Contents of section: General${rule}Seagull = 'tastes like chicken'"$'\t\n'
)
BOX_ICONS=(warning information information warning information warning information)
EMPTY_DOCUMENT=$'<xml>\r\n</xml>\r\n'
