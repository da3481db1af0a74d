# The deliverables as users take them up: the names a program of one's own
# links (kivpanels::kiv and so on, the same in the build tree and installed).
add_library(kivpanels::kiv ALIAS kiv)
add_library(kivpanels::dm6local ALIAS dm6local)
add_library(kivpanels::dm6cl32 ALIAS dm6cl32_library)
add_library(kivpanels::win32 ALIAS win32)
