#!/usr/bin/env bash
# The README's first program, built and run in the build tree by the README's
# own commands, shows what the README says it shows.
#   readme_example.sh SOURCE_DIR BINARY_DIR WORK_DIR [VAR=value...]
# The VAR=value pairs are set for the program, not for cobc.
set -euo pipefail
src=$1 bin=$2 work=$3
shift 3
run_env=("$@")
. "$src/tests/install/readme_blocks.sh"
rm -rf "$work" && mkdir -p "$work" && cd "$work"
# The commands name the tree's folders as seen from the top of the source tree.
ln -s "$src/examples" examples
ln -s "$bin" build
readme_block "$src/README.md" 1 > hello.cob
readme_block "$src/README.md" 2 > expected
readme_block "$src/README.md" 3 > commands.sh
[ -s hello.cob ] && [ -s expected ] && [ -s commands.sh ] || { echo "README: the first program's blocks are missing"; exit 1; }
: > shown
while IFS= read -r line; do
    if [[ $line == cobc* ]]; then
        bash -ec "$line" >> cobc.log 2>&1 || { cat cobc.log; exit 1; }
    else
        env "${run_env[@]}" bash -ec "$line" >> shown 2>&1
    fi
done < commands.sh
diff -u expected shown
