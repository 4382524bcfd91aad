# SPDX-License-Identifier: MIT
# The page's script: the WebAssembly host's part that the Node.js package
# shares (SHARED, src/host/wasm/asyncify.js) in front of the page's own
# (SOURCE), as one file, so that it costs the page no request of its own and
# needs none of the module loading that a page opened from a file is refused.
# Expects SHARED, SOURCE and DESTINATION.
file(READ ${SHARED} shared)
file(READ ${SOURCE} page)
# One licence line for the whole, rather than each part's own.
string(REGEX REPLACE "^// SPDX-License-Identifier: MIT\n" "" shared "${shared}")
string(REGEX REPLACE "^// SPDX-License-Identifier: MIT\n" "" page "${page}")
file(WRITE ${DESTINATION} "// Quorvane's web page. SPDX-License-Identifier: MIT (LICENSE.txt)\n${shared}${page}")
