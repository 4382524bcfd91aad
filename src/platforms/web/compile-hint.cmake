# Copies a script with V8's compile hint in front: Chromium then compiles all
# of its functions while it downloads, off the page's main thread, where
# they would otherwise be compiled one by one as the script runs them, in one
# long task. Other browsers read the hint as the comment it is.
# Expects SOURCE and DESTINATION.
file(READ ${SOURCE} script)
file(WRITE ${DESTINATION} "//# allFunctionsCalledOnLoad\n${script}")
